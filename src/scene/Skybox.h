#pragma once

#include "scene/Object.h"

// The sky cube around the arena, drawn first in every view.
class Skybox : public Object {
 public:
  Skybox();
  void resetPosition() { setPosition(0.0f, 0.0f, 0.0f); }
};
