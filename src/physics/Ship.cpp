/*
 * Runs a ship's weapons, damage, boost and pick-ups, and reports each outcome to the match. Firing
 * builds a shot and hands it over; shots call hit from their own updates, and a fatal one goes
 * through die, which has the match leave a wreck and respawn the ship. The flight itself is left
 * to SteerableObject.
 */
#include "physics/Ship.h"

#include "geometry/MeshManager.h"
#include "physics/Match.h"
#include "physics/Projectile.h"
#include "physics/Rocket.h"
#include "scene/Limes.h"
#include "scene/PowerUp.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <iostream>

namespace {

constexpr float kNormalCruiseSpeed = 7.0f;
constexpr float kBoostedCruiseSpeed = 28.0f;
constexpr float kBoostDuration = 10.0f;
constexpr double kLaserInterval = 0.15;
constexpr float kRocketInterval = 1.0f;
constexpr float kPickUpDistance = 10.0f;

}  // namespace

// With halfSize 100, (101, 20, -5) becomes (-100, -20, 5). The object lands exactly on the
// opposite face, which the strict comparisons still count as inside.
void wrapAroundArena(Object& object, float halfSize) {
  const glm::vec3 p = object.getPosition();
  const float l = halfSize;
  if (p.x > l) object.setPosition(-l, -p.y, -p.z);
  if (p.x < -l) object.setPosition(l, -p.y, -p.z);
  if (p.y > l) object.setPosition(-p.x, -l, -p.z);
  if (p.y < -l) object.setPosition(-p.x, l, -p.z);
  if (p.z > l) object.setPosition(-p.x, -p.y, -l);
  if (p.z < -l) object.setPosition(-p.x, -p.y, l);
}

Ship::Ship(PhysicsWorld& world, Match& match, const std::string& name)
    : SteerableObject(world, MeshId::Ship, new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)), 10.0f, true),
      match(match),
      name(name) {
  setCruiseSpeed(kNormalCruiseSpeed);
  setTurnDamping(0.3f);
  setSpeedGain(0.3f);
}

void Ship::fireProjectile(float dt) {
  if (!(health > 0.0f)) return;
  // Time counts only while the ship is asked to fire: with dt 0.02 the eighth call reaches 0.16
  // and fires.
  laserTimer += dt;
  if (!(laserTimer > kLaserInterval)) return;
  match.fired(createProjectile(getModelMatrix(), this));
  laserTimer = 0.0f;
}

void Ship::fireRocket(float dt) {
  if (!(health > 0.0f) || rockets == 0) return;
  const std::list<Ship*>& ships = match.ships();
  // With two ships this picks the other one, whichever comes first in the list.
  Ship* target = ships.front() == this ? ships.back() : ships.front();
  rocketTimer += dt;
  if (!(rocketTimer > kRocketInterval)) return;
  match.fired(createRocket(this, target));
  rocketTimer = 0.0f;
  --rockets;
}

void Ship::hit(float force) {
  health -= force;
  std::cout << "Ship " << name << " was hit with force " << force << ". It has now "
            << static_cast<double>(health) * 10.0 << " helthpoints" << std::endl;
  // Three rocket hits of 0.3 leave about 0.1 of full health, and the fourth kills.
  if (health < 0.0f) die();
}

void Ship::die() {
  std::cout << "Ship " << name << " is dead now.." << std::endl;
  ++deaths;
  // The wreck copies the ship's position, so this must come before the ship is moved.
  match.died(this);
  match.respawn(this);
}

// The rocket stock, the death count and a running boost are kept.
void Ship::resetState() {
  laserTimer = 0.0f;
  rocketTimer = 0.0f;
  health = 1.0f;
}

void Ship::update(float dt) {
  wrapAroundArena(*this, Limes::kHalfSize);
  updateBoost(dt);
  collectPowerUp();
  SteerableObject::update(dt);
}

void Ship::updateBoost(float dt) {
  if (!(health > 0.0f) || !boostActive) return;
  // A second boost taken meanwhile does not restart the ten seconds.
  if (boostTime < kBoostDuration) {
    setCruiseSpeed(kBoostedCruiseSpeed);
    boostTime += dt;
    return;
  }
  boostTime = 0.0f;
  boostActive = false;
  setCruiseSpeed(kNormalCruiseSpeed);
  std::cout << name << ": " << dt << " Boost expired" << std::endl;
}

void Ship::collectPowerUp() {
  const PowerUp* powerUp = match.powerUp();
  if (!powerUp || !(glm::length(powerUp->getPosition() - getPosition()) < kPickUpDistance)) return;
  const PowerUpType type = powerUp->getType();
  switch (type) {
    case PowerUpType::RocketPlus: ++rockets; break;
    case PowerUpType::ArmorPlus: health = 1.0f; break;
    case PowerUpType::Boost: boostActive = true; break;
  }
  match.collected(this, type);
}
