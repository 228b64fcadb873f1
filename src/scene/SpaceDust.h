#pragma once

#include "scene/Object.h"
#include "scene/ParticleBuffers.h"

// 200,000 faint points through the arena that show speed and depth; they
// drift on the graphics card, one transform-feedback step per frame.
class SpaceDust : public Object {
 public:
  SpaceDust();

  void activate() override;
  void update(float dt) override;

  const ParticleBuffers& getBuffers() const { return buffers; }

 private:
  ParticleBuffers buffers;
};
