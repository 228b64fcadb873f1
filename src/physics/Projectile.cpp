#include "physics/Projectile.h"

#include "core/Game.h"
#include "geometry/MeshManager.h"
#include "physics/Ship.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <LinearMath/btDefaultMotionState.h>
#include <glm/gtc/matrix_transform.hpp>

namespace {

constexpr float kLifetime = 10.0f;
constexpr float kHitDistanceSquared = 1.0f;
constexpr float kMass = 10.0f;
constexpr float kSpeed = 50.0f;

}  // namespace

Projectile* createProjectile(const glm::mat4& shooter, Ship* owner) {
  auto* shape = new btBoxShape(btVector3(0.1f, 0.1f, 0.1f));
  btVector3 inertia(0, 0, 0);
  shape->calculateLocalInertia(kMass, inertia);
  const glm::mat4 start = glm::translate(shooter, glm::vec3(0.0f, 3.0f, 0.0f));
  auto* motionState = new btDefaultMotionState(btTransform::getIdentity(), btTransform::getIdentity());
  auto* projectile = new Projectile({kMass, motionState, shape, inertia}, owner);
  const glm::vec3 velocity =
      glm::vec3(shooter * glm::vec4(0.0f, kSpeed, 0.0f, 1.0f)) - glm::vec3(shooter * glm::vec4(0, 0, 0, 1));
  projectile->launch(start, velocity);
  return projectile;
}

Projectile::Projectile(const btRigidBody::btRigidBodyConstructionInfo& info, Ship* owner)
    : PhysicalObject(MeshId::Projectile, info, true), owner(owner) {}

void Projectile::update(float dt) {
  age += dt;
  if (age > kLifetime) {
    Game::instance()->expireProjectile(this);
    return;
  }
  const float speed = getRigidBody()->getLinearVelocity().length();
  for (Ship* ship : Game::instance()->ships()) {
    if (ship == owner) continue;
    const glm::vec3 d = ship->getPosition() - getPosition();
    if (glm::dot(d, d) < kHitDistanceSquared) ship->hit(speed / 500.0f);
  }
  PhysicalObject::update(dt);
}
