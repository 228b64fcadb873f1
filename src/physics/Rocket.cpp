/*
 * Makes homing rockets and steers them. Each update ends at the first case that applies: expiry, a
 * hit on a nearby ship, or a new target velocity of 50 towards the target.
 */
#include "physics/Rocket.h"

#include "geometry/MeshManager.h"
#include "physics/Match.h"
#include "physics/Ship.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

namespace {

constexpr float kHitDistanceSquared = 10.0f;
constexpr float kDamage = 0.3f;
constexpr float kHomingSpeed = 50.0f;

}  // namespace

Rocket* createRocket(Ship* owner, Ship* target) {
  auto* rocket = new Rocket(owner, target);
  launchFromNose(*rocket, owner->getModelMatrix());
  return rocket;
}

// The box is longest along y, the axis the rocket is launched along.
Rocket::Rocket(Ship* owner, Ship* target)
    : SteerableObject(owner->getWorld(), MeshId::Rocket, new btBoxShape(btVector3(0.1f, 0.5f, 0.1f)), 10.0f, true),
      shot(owner),
      target(target) {
  setSpeedGain(0.5f);
}

// A rocket that hits explodes at once: no further ship, no steering step.
void Rocket::update(float dt) {
  if (shot.expiresAfter(dt)) {
    shot.getOwner()->getMatch().expired(this);
    return;
  }
  const std::vector<Ship*> hits = shot.shipsInReach(getPosition(), kHitDistanceSquared);
  if (!hits.empty()) {
    hits.front()->hit(kDamage);
    shot.getOwner()->getMatch().expired(this);
    return;
  }
  // A target among the other ships is at least 3.16 units away here, since a closer one was hit
  // above, so the length is not zero.
  const glm::vec3 toTarget = target->getPosition() - getPosition();
  setTargetVelocity(kHomingSpeed * (toTarget * (1.0f / glm::length(toTarget))));
  SteerableObject::update(dt);
}
