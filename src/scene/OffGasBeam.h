#pragma once

#include "scene/ParticleEffect.h"

// The glowing exhaust jet behind an engine: up to 1000 particles released at
// an emitter point fixed in the owner's frame, stepped on the graphics card.
class OffGasBeam : public ParticleEffect {
 public:
  explicit OffGasBeam(ShaderManager* shaders);
  ~OffGasBeam() override;

  void update(float dt) override;

  // The owner is a steerable object, or null for a jet at the origin.
  void setOwner(Object* owner, float x, float y, float z);
  void setEnabled(bool on) { enabled = on; }
  bool isEnabled() const { return enabled; }
  // Where particles are released and with which velocity, this frame.
  glm::vec3 getEmitter() const;
  glm::vec3 getFlightVector() const;

 private:
  Object* owner = nullptr;
  glm::vec4 offset{0.0f};
  bool enabled = true;
};
