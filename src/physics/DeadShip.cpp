#include "physics/DeadShip.h"

#include "core/Game.h"
#include "core/Profiler.h"
#include "geometry/Mesh.h"
#include "geometry/MeshManager.h"
#include "physics/Ship.h"
#include "render/Shader.h"
#include "render/ShaderManager.h"

DeadShip::DeadShip(Ship* ship)
    : Object(meshid::Particles),
      buffers(mesh),
      particleCount(static_cast<unsigned>(mesh->getPrimitiveCount())),
      position(ship->getPosition()),
      flightVector(ship->getFlightVector()) {}

DeadShip::~DeadShip() { MeshManager::instance()->releaseParticleMesh(mesh); }

void DeadShip::activate() {
  Object::activate();
  setParticleDrawingMode();
}

void DeadShip::update(float dt) {
  const ProfiledPhase phase("update.wrecks");
  Shader* program = Game::instance()->getShaderManager()->get(program::Explosion);
  program->setTime(dt);
  program->setShipVectors(position, flightVector);
  particleCount = buffers.step(program, particleCount, true);
  Object::update(dt);
  age += dt;
}

bool DeadShip::isAlive() const {
  const double t = Game::instance()->getShaderManager()->current()->getTimeBetweenGeneratingVertices();
  const auto limit = static_cast<float>(1000.0 / (10.0 / t) - 2.0 * t);
  return age <= limit;
}
