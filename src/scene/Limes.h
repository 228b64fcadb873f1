#pragma once

#include "scene/Object.h"

// The visible wire boundary of the arena, and the authority on its size.
class Limes : public Object {
 public:
  // The grid mesh spans -5..5 on each axis and is drawn this much larger.
  static constexpr double kScaleFactor = 20.0;
  // Distance from the centre to each wall.
  static constexpr float kHalfSize = static_cast<float>(kScaleFactor * 5.0);

  Limes();
  float getHalfSize() const { return kHalfSize; }
};
