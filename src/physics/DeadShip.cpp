/*
 * Runs a wreck's explosion from copies of the ship's position and flight vector, as the ship
 * itself respawns and flies on; update emits from them and adds up the age that isAlive checks.
 */
#include "physics/DeadShip.h"

#include "profiling/Profiler.h"
#include "geometry/MeshManager.h"
#include "physics/Ship.h"
#include "render/Shader.h"

DeadShip::DeadShip(Ship* ship, ShaderManager* shaders)
    : ParticleEffect(MeshId::Particles, shaders, ProgramId::Explosion, true),
      position(ship->getPosition()),
      flightVector(ship->getFlightVector()) {}

DeadShip::~DeadShip() { MeshManager::instance()->releaseParticleMesh(mesh); }

void DeadShip::update(float dt) {
  const ProfiledPhase phase("update.wrecks");
  const ParticleEmitter emitter{position, flightVector};
  stepParticles(dt, &emitter);
  Object::update(dt);
  age += dt;
}

// An age equal to the limit still counts as alive.
bool DeadShip::isAlive() const { return age <= shaders->get(program)->particleOldAge(); }
