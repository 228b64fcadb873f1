#pragma once

#include "physics/PhysicalObject.h"
#include "physics/Shot.h"

class Ship;

// A laser shot: an unpowered body that flies straight on, hits the other
// ship by distance and expires after ten seconds. It flies in its owner's
// world and match.
class Projectile : public PhysicalObject {
 public:
  Projectile(const btRigidBody::btRigidBodyConstructionInfo& info, Ship* owner);

  void update(float dt) override;
  float getAge() const { return shot.getAge(); }
  Ship* getOwner() const { return shot.getOwner(); }

 private:
  Shot shot;
};

// A projectile three units ahead of the shooter's nose, flying at 50 along it.
Projectile* createProjectile(const glm::mat4& shooter, Ship* owner);
