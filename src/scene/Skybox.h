#pragma once

#include "scene/Object.h"

class Camera;

// The sky cube around the arena, drawn first in every view.
class Skybox : public Object {
 public:
  Skybox();
  // The camera of the view about to be drawn.
  void setCamera(Camera* viewCamera) { camera = viewCamera; }
  void resetPosition() { setPosition(0.0f, 0.0f, 0.0f); }

 private:
  Camera* camera = nullptr;
};
