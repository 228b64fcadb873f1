#pragma once

#include "physics/PhysicalObject.h"
#include "scene/AnimatedTestObject.h"

#include <array>

// An obstacle in the arena: a drifting body with mass that collides through
// a simpler model than the one drawn, carrying two spinning decorations.
class SpaceStation : public PhysicalObject {
 public:
  explicit SpaceStation(PhysicsWorld& world);

  void draw(const DrawContext& context) override;
  void update(float dt) override;

  const std::array<AnimatedTestObject, 2>& getAnimatedParts() const { return animatedParts; }

 private:
  std::array<AnimatedTestObject, 2> animatedParts;
};
