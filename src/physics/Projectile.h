#pragma once

#include "physics/PhysicalObject.h"

class Ship;

// A laser shot: an unpowered body that flies straight on, hits the other
// ship by distance and expires after ten seconds.
class Projectile : public PhysicalObject {
 public:
  Projectile(const btRigidBody::btRigidBodyConstructionInfo& info, Ship* owner);

  void update(float dt) override;
  float getAge() const { return age; }
  Ship* getOwner() const { return owner; }

 private:
  float age = 0.0f;
  Ship* owner;
};

// A projectile three units ahead of the shooter's nose, flying at 50 along it.
Projectile* createProjectile(const glm::mat4& shooter, Ship* owner);
