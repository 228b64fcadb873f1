#include "scene/OffGasBeam.h"

#include "profiling/Profiler.h"
#include "geometry/MeshManager.h"
#include "physics/SteerableObject.h"

OffGasBeam::OffGasBeam(ShaderManager* shaders) : ParticleEffect(MeshId::Particles, shaders, ProgramId::OffGas, true) {}

OffGasBeam::~OffGasBeam() { MeshManager::instance()->releaseParticleMesh(mesh); }

void OffGasBeam::setOwner(Object* newOwner, float x, float y, float z) {
  owner = newOwner;
  offset = glm::vec4(x, y, z, 1.0f);
}

glm::vec3 OffGasBeam::getEmitter() const {
  if (!owner) return glm::vec3(0.0f);
  return glm::vec3(owner->getModelMatrix() * offset);
}

glm::vec3 OffGasBeam::getFlightVector() const {
  if (!owner) return glm::vec3(0.0f, 0.0f, 1.0f);
  const glm::vec3 forward =
      glm::vec3(owner->getModelMatrix() * glm::vec4(0.0f, 1.0f, 0.0f, 1.0f)) - owner->getPosition();
  return forward * static_cast<const SteerableObject*>(owner)->getCurrentSpeed();
}

void OffGasBeam::update(float dt) {
  if (!enabled) return;
  const ProfiledPhase phase("update.jets");
  const ParticleEmitter emitter{getEmitter(), getFlightVector()};
  stepParticles(dt, &emitter);
}
