/*
 * Makes laser bolts and moves them. Each update ages the bolt first, then damages ships near its
 * current place, and only then takes the new transform from the body.
 */
#include "physics/Projectile.h"

#include "geometry/MeshManager.h"
#include "physics/Match.h"
#include "physics/Ship.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <LinearMath/btDefaultMotionState.h>

namespace {

constexpr float kHitDistanceSquared = 1.0f;
constexpr float kMass = 10.0f;

}  // namespace

Projectile* createProjectile(const glm::mat4& shooter, Ship* owner) {
  auto* shape = new btBoxShape(btVector3(0.1f, 0.1f, 0.1f));
  btVector3 inertia(0, 0, 0);
  shape->calculateLocalInertia(kMass, inertia);
  auto* motionState = new btDefaultMotionState(btTransform::getIdentity(), btTransform::getIdentity());
  // The projectile takes over the shape and motion state made above.
  auto* projectile = new Projectile({kMass, motionState, shape, inertia}, owner);
  launchFromNose(*projectile, shooter);
  return projectile;
}

Projectile::Projectile(const btRigidBody::btRigidBodyConstructionInfo& info, Ship* owner)
    : PhysicalObject(owner->getWorld(), MeshId::Projectile, info, true), shot(owner) {}

// A bolt that hits flies on, and hits again while it stays that close.
void Projectile::update(float dt) {
  if (shot.expiresAfter(dt)) {
    shot.getOwner()->getMatch().expired(this);
    return;
  }
  // Damage follows speed: at the launch speed of 50 a hit takes 0.1 of a ship's full health of 1.
  const float speed = getRigidBody()->getLinearVelocity().length();
  for (Ship* ship : shot.shipsInReach(getPosition(), kHitDistanceSquared)) ship->hit(speed / 500.0f);
  PhysicalObject::update(dt);
}
