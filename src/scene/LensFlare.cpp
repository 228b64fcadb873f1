#include "scene/LensFlare.h"

#include "geometry/MeshManager.h"
#include "scene/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRadiansToDegrees = 57.29578f;
// Shorter axes than this have no usable direction.
constexpr float kMinimumAxisLength = 0.00001f;
// Cosine of the angle off the view axis where the flare has faded out.
constexpr float kFadeCosine = 0.8f;
constexpr float kFadeSlope = 5.0f;

// v scaled to unit length; zero for the zero vector.
glm::vec3 directionOf(const glm::vec3& v) {
  const float length = glm::length(v);
  return length > 0.0f ? v / length : glm::vec3(0.0f);
}

}  // namespace

LensFlare::LensFlare(float r, float g, float b, float a) : Object(MeshId::LensFlare), color(r, g, b, a) {}

// Turns the sprite row's local x axis onto the direction from the sun to
// the point of the view axis at the sun's distance, scaled so that x = -1
// sits on the sun and x = +1 on its mirror point.
void LensFlare::updatePlacement() {
  const glm::vec3 eye = camera->getPosition();
  const glm::vec3 view = camera->getViewDirection();
  const glm::vec3 toSun = target->getPosition() - eye;
  const float distance = glm::length(toSun);

  const glm::vec3 onAxis = eye + view * distance;
  const glm::vec3 span = onAxis - target->getPosition();
  const float halfLength = glm::length(span);
  const glm::vec3 direction = directionOf(span);

  glm::vec3 axis = glm::cross(glm::vec3(1.0f, 0.0f, 0.0f), direction);
  float angle;
  if (glm::length(axis) > kMinimumAxisLength) {
    angle = std::acos(std::clamp(direction.x, -1.0f, 1.0f)) * kRadiansToDegrees;
  } else {
    // Along the x axis, or no direction at all when the sun is dead centre.
    axis = rotationAxis;
    angle = direction.x > 0.0f ? 0.1f : 180.0f;
  }
  rotationAxis = axis;

  // The stored axis has no direction before the first proper placement.
  const glm::mat4 turn = axis == glm::vec3(0.0f) ? glm::mat4(1.0f) : rotation(angle, axis);
  setModelMatrix(glm::translate(glm::mat4(1.0f), onAxis) * glm::scale(glm::mat4(1.0f), glm::vec3(halfLength)) * turn);

  brightness = std::max(0.0f, (glm::dot(glm::normalize(view), directionOf(toSun)) - kFadeCosine) * kFadeSlope);
}
