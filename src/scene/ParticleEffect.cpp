/*
 * Advances a particle system one simulation step at a time, feeding the count each step returns
 * into the next, and puts the draw program into its particle mode on activation.
 */
#include "scene/ParticleEffect.h"

#include "geometry/Mesh.h"
#include "render/Shader.h"

ParticleEffect::ParticleEffect(MeshId meshId, ShaderManager* shaders, ProgramId program, bool countsWritten)
    : Object(meshId),
      shaders(shaders),
      program(program),
      buffers(mesh),
      particleCount(static_cast<unsigned>(mesh->getPrimitiveCount())),
      countsWritten(countsWritten) {}

void ParticleEffect::activate(const DrawContext& context) {
  Object::activate(context);
  if (context.program) setParticleDrawingMode(*context.program);
}

void ParticleEffect::stepParticles(float dt, const ParticleEmitter* emitter) {
  Shader* simulation = shaders->use(program);
  simulation->setTime(dt);
  if (emitter) simulation->setShipVectors(emitter->position, emitter->flightVector);
  // With countsWritten false the step returns the count it was given, so particleCount keeps its
  // initial value.
  particleCount = buffers.step(simulation, particleCount, countsWritten);
}
