/*
 * Samples the emitter source once per enabled update and hands that position and velocity to the
 * shared particle step. While disabled, no step is made here.
 */
#include "scene/OffGasBeam.h"

#include "profiling/Profiler.h"
#include "geometry/MeshManager.h"

OffGasBeam::OffGasBeam(ShaderManager* shaders) : ParticleEffect(MeshId::Particles, shaders, ProgramId::OffGas, true) {}

OffGasBeam::~OffGasBeam() { MeshManager::instance()->releaseParticleMesh(mesh); }

ParticleEmitter OffGasBeam::currentEmitter() const {
  if (emitter) return emitter();
  return {glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f)};
}

glm::vec3 OffGasBeam::getEmitter() const { return currentEmitter().position; }

glm::vec3 OffGasBeam::getFlightVector() const { return currentEmitter().flightVector; }

void OffGasBeam::update(float dt) {
  if (!enabled) return;
  const ProfiledPhase phase("update.jets");
  const ParticleEmitter now = currentEmitter();
  // The emitter is passed by address and lives only until this update returns.
  stepParticles(dt, &now);
}
