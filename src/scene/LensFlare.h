#pragma once

#include "scene/Object.h"

class Camera;

// The row of flare sprites that lies on the line from the sun through the
// centre of view; placed anew for each view, with a brightness that fades
// as the sun leaves the centre.
class LensFlare : public Object {
 public:
  LensFlare(float r, float g, float b, float a);

  // The view the next placement is made for.
  void setCamera(const Camera* camera) { this->camera = camera; }
  // The light source the flare belongs to.
  void setTarget(Object* target) { this->target = target; }
  Object* getTarget() const { return target; }

  // Lays the sprites from the target to its mirror point through the view
  // axis and recomputes the brightness; camera and target must be set.
  void updatePlacement();

  float getBrightness() const { return brightness; }
  glm::vec4 getColor() const { return color; }

 private:
  float brightness = 0.0f;
  glm::vec4 color;
  // Last axis used; a placement whose own axis degenerates reuses it.
  glm::vec3 rotationAxis{0.0f};
  const Camera* camera = nullptr;
  Object* target = nullptr;
};
