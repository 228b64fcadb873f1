#include "physics/Ship.h"

#include "audio/SoundManager.h"
#include "core/Game.h"
#include "core/PowerUpManager.h"
#include "geometry/MeshManager.h"
#include "hud/Hud.h"
#include "physics/DeadShip.h"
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

void playSound(SoundId id) {
  if (SoundManager* sounds = Game::instance()->getSoundManager()) sounds->play(id);
}

}  // namespace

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

Ship::Ship(const std::string& name)
    : SteerableObject(MeshId::Ship, new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)), 10.0f, true), name(name) {
  setCruiseSpeed(kNormalCruiseSpeed);
  setTurnDamping(0.3f);
  setSpeedGain(0.3f);
}

void Ship::fireProjectile(float dt) {
  if (!(health > 0.0f)) return;
  laserTimer += dt;
  if (!(laserTimer > kLaserInterval)) return;
  Game::instance()->addProjectile(createProjectile(getModelMatrix(), this));
  laserTimer = 0.0f;
  playSound(SoundId::Laser);
}

void Ship::fireRocket(float dt) {
  if (!(health > 0.0f) || rockets == 0) return;
  const std::list<Ship*> ships = Game::instance()->ships();
  Ship* target = ships.front() == this ? ships.back() : ships.front();
  rocketTimer += dt;
  if (!(rocketTimer > kRocketInterval)) return;
  Game::instance()->addRocket(createRocket(this, target));
  rocketTimer = 0.0f;
  playSound(SoundId::Rocket);
  --rockets;
}

void Ship::hit(float force) {
  health -= force;
  std::cout << "Ship " << name << " was hit with force " << force << ". It has now "
            << static_cast<double>(health) * 10.0 << " helthpoints" << std::endl;
  if (health < 0.0f) die();
}

void Ship::die() {
  std::cout << "Ship " << name << " is dead now.." << std::endl;
  ++deaths;
  Game::instance()->addDeadShip(new DeadShip(this, Game::instance()->getShaderManager()));
  Game::instance()->respawn(this);
}

void Ship::resetState() {
  laserTimer = 0.0f;
  rocketTimer = 0.0f;
  health = 1.0f;
}

void Ship::update(float dt) {
  wrapAroundArena(*this, Game::instance()->getLimes()->getHalfSize());
  updateBoost(dt);
  collectPowerUp();
  SteerableObject::update(dt);
}

void Ship::updateBoost(float dt) {
  if (!(health > 0.0f) || !boostActive) return;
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
  PowerUpManager* manager = PowerUpManager::instance();
  const PowerUp* powerUp = manager->current();
  if (!(glm::length(powerUp->getPosition() - getPosition()) < kPickUpDistance)) return;
  std::string message = name;
  switch (powerUp->getType()) {
    case PowerUpType::RocketPlus:
      ++rockets;
      playSound(SoundId::RocketPlus);
      message += ": RocketPlus collected";
      break;
    case PowerUpType::ArmorPlus:
      health = 1.0f;
      playSound(SoundId::ArmorPlus);
      message += ": ArmorPlus collected";
      break;
    case PowerUpType::Boost:
      boostActive = true;
      playSound(SoundId::Boost);
      message += ": Boost collected";
      break;
  }
  std::cout << message << std::endl;
  if (Hud* hud = Game::instance()->getHud()) hud->showMessage(message);
  manager->generateNewPowerUp();
}
