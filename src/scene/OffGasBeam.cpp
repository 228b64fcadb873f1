#include "scene/OffGasBeam.h"

#include "core/Game.h"
#include "core/Profiler.h"
#include "geometry/Mesh.h"
#include "geometry/MeshManager.h"
#include "physics/SteerableObject.h"
#include "render/Shader.h"
#include "render/ShaderManager.h"

OffGasBeam::OffGasBeam()
    : Object(meshid::Particles), buffers(mesh), particleCount(static_cast<unsigned>(mesh->getPrimitiveCount())) {}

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

void OffGasBeam::activate() {
  Object::activate();
  setParticleDrawingMode();
}

void OffGasBeam::update(float dt) {
  if (!enabled) return;
  const ProfiledPhase phase("update.jets");
  Shader* program = Game::instance()->getShaderManager()->get(program::OffGas);
  program->setTime(dt);
  program->setShipVectors(getEmitter(), getFlightVector());
  particleCount = buffers.step(program, particleCount, true);
}
