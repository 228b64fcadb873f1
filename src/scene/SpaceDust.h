#pragma once

#include "scene/ParticleEffect.h"

// 200,000 faint points through the arena that show speed and depth; they
// drift on the graphics card, one transform-feedback step per frame.
class SpaceDust : public ParticleEffect {
 public:
  explicit SpaceDust(ShaderManager* shaders);

  void update(float dt) override;
};
