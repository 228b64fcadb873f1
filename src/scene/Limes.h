#pragma once

#include "scene/Object.h"

// The visible wire boundary of the arena, and the authority on its size.
class Limes : public Object {
 public:
  Limes();
  // Distance from the centre to each wall.
  float getHalfSize() const { return static_cast<float>(scaleFactor * 5.0); }

 private:
  double scaleFactor = 20.0;
};
