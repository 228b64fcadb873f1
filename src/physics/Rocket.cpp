#include "physics/Rocket.h"

#include "core/Game.h"
#include "geometry/MeshManager.h"
#include "physics/Ship.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <glm/gtc/matrix_transform.hpp>

namespace {

constexpr float kLifetime = 10.0f;
constexpr float kHitDistanceSquared = 10.0f;
constexpr float kDamage = 0.3f;
constexpr float kSpeed = 50.0f;

}  // namespace

Rocket* createRocket(Ship* owner, Ship* target) {
  const glm::mat4 m = owner->getModelMatrix();
  const glm::mat4 start = glm::translate(m, glm::vec3(0.0f, 3.0f, 0.0f));
  auto* rocket = new Rocket(owner, target);
  const glm::vec3 velocity = glm::vec3(m * glm::vec4(0.0f, kSpeed, 0.0f, 1.0f)) - glm::vec3(m * glm::vec4(0, 0, 0, 1));
  rocket->launch(start, velocity);
  return rocket;
}

Rocket::Rocket(Ship* owner, Ship* target)
    : SteerableObject(MeshId::Rocket, new btBoxShape(btVector3(0.1f, 0.5f, 0.1f)), 10.0f, true),
      owner(owner),
      target(target) {
  setSpeedGain(0.5f);
}

void Rocket::update(float dt) {
  age += dt;
  if (age > kLifetime) {
    Game::instance()->expireRocket(this);
    return;
  }
  for (Ship* ship : Game::instance()->ships()) {
    if (ship == owner) continue;
    const glm::vec3 d = ship->getPosition() - getPosition();
    if (glm::dot(d, d) < kHitDistanceSquared) {
      ship->hit(kDamage);
      Game::instance()->expireRocket(this);
      return;
    }
  }
  const glm::vec3 toTarget = target->getPosition() - getPosition();
  setTargetVelocity(kSpeed * (toTarget * (1.0f / glm::length(toTarget))));
  SteerableObject::update(dt);
}
