#pragma once

#include "physics/Shot.h"
#include "physics/SteerableObject.h"

class Ship;

// A homing rocket: steers its velocity towards the target ship, explodes on
// it by distance and expires after ten seconds. It flies in its owner's
// world and match.
class Rocket : public SteerableObject {
 public:
  Rocket(Ship* owner, Ship* target);

  void update(float dt) override;
  float getAge() const { return shot.getAge(); }

 private:
  Shot shot;
  Ship* target;
};

// A rocket three units ahead of the owner's nose, flying at 50 along it.
Rocket* createRocket(Ship* owner, Ship* target);
