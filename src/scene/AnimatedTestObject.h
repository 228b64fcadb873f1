#pragma once

#include "scene/Object.h"

#include <array>

// A spinning decoration: four spheres in a cross that turns about its x
// axis, drawn in the frame of whatever carries it.
class AnimatedTestObject : public Object {
 public:
  AnimatedTestObject();

  void activate(const DrawContext& context) override;
  void draw(const DrawContext& context, const glm::mat4& parent) override;
  void draw(const DrawContext& context) override;
  void update(float dt) override;

  const std::array<Object, 4>& getSpheres() const { return spheres; }

 private:
  std::array<Object, 4> spheres;
};
