#pragma once

#include "scene/ParticleEffect.h"

// 200,000 faint points through the arena that show speed and depth. Every
// frame the whole field drifts one step on the graphics card, each grain
// along its own direction and in again through the opposite wall, whether or
// not a view shows it; nothing of it goes to or comes from the processor
// after the start. Each view draws every grain; those beyond the fade
// distance are dropped before they reach the rasteriser.
class SpaceDust : public ParticleEffect {
 public:
  explicit SpaceDust(ShaderManager* shaders);

  void update(float dt) override;
};
