#pragma once

#include "scene/ParticleEffect.h"

#include <functional>

// The glowing exhaust jet behind an engine: up to 1000 particles released at
// an emitter that whoever made the jet names, stepped on the graphics card.
class OffGasBeam : public ParticleEffect {
 public:
  explicit OffGasBeam(ShaderManager* shaders);
  ~OffGasBeam() override;

  void update(float dt) override;

  // Where particles leave and with which velocity, asked at every update;
  // without one the jet sits at the origin and blows upwards.
  using EmitterSource = std::function<ParticleEmitter()>;
  void setEmitter(EmitterSource source) { emitter = std::move(source); }
  void setEnabled(bool on) { enabled = on; }
  bool isEnabled() const { return enabled; }
  // Where particles are released and with which velocity, this frame.
  glm::vec3 getEmitter() const;
  glm::vec3 getFlightVector() const;

 private:
  ParticleEmitter currentEmitter() const;

  EmitterSource emitter;
  bool enabled = true;
};
