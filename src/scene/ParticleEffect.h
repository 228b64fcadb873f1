#pragma once

#include "render/ShaderManager.h"
#include "scene/Object.h"
#include "scene/ParticleBuffers.h"

// Where an effect releases its new particles and how fast they leave.
struct ParticleEmitter {
  glm::vec3 position;
  glm::vec3 flightVector;
};

// A particle system stepped on the graphics card with a program of its own
// (dust, exhaust jets, explosions): each update runs one simulation step,
// each draw shows the newest records with the drawing mode of the program
// the draw context holds.
class ParticleEffect : public Object {
 public:
  // countsWritten: whether the program may retire or add particles, so
  // that each step reads back how many it wrote.
  ParticleEffect(MeshId meshId, ShaderManager* shaders, ProgramId program, bool countsWritten);

  void activate(const DrawContext& context) override;

  unsigned getParticleCount() const { return particleCount; }
  const ParticleBuffers& getBuffers() const { return buffers; }

 protected:
  // One simulation step of dt seconds with the effect's program; the
  // emitter, where there is one, releases the new particles.
  void stepParticles(float dt, const ParticleEmitter* emitter);

  ShaderManager* shaders;
  ProgramId program;

 private:
  ParticleBuffers buffers;
  unsigned particleCount;
  bool countsWritten;
};
