#pragma once

#include "scene/Object.h"

#include <array>

// A player's camera: rides rigidly behind and above its target ship, in the
// target's frame, and gives the matrices and frustum of that player's view.
class Camera : public Object {
 public:
  Camera(int playerNumber, bool firstView);

  void setTarget(Object* target) { this->target = target; }
  Object* getTarget() const { return target; }

  glm::vec3 getPosition() const override;
  glm::vec3 getUpVector() const;
  glm::vec3 getViewDirection() const;
  glm::mat4 getViewProjection() const;
  glm::mat4 getProjection() const { return projection; }

  // The picture's size, which sets the aspect ratio; where the picture
  // sits in the window is the renderer's business.
  void setViewportSize(float width, float height);
  float getViewportWidth() const { return viewportWidth; }
  float getViewportHeight() const { return viewportHeight; }

  // Changes the field of view, kept strictly between 45 and 90 degrees.
  void zoom(float deltaDegrees);
  float getFieldOfView() const { return fieldOfView; }
  // Swings the camera about the target's up axis.
  void orbit(float deltaDegrees);

  // Recomputes the six frustum planes from the current position.
  void updateFrustum();
  // Left, right, top, bottom, near, far; each d, nx, ny, nz with normals
  // pointing inwards.
  const float* getFrustumPlanes() const { return frustumPlanes.data(); }

  int getPlayerNumber() const { return playerNumber; }
  bool isFirstView() const { return firstView; }

 private:
  glm::mat4 worldMatrix() const;

  float viewportWidth = 1.0f;
  float viewportHeight = 1.0f;
  float nearPlane = 0.1f;
  float farPlane = 1000.0f;
  float fieldOfView = 70.0f;
  int playerNumber;
  bool firstView;
  std::array<float, 24> frustumPlanes{};
  glm::mat4 projection;
  Object* target = nullptr;
};

// perspective(fov, aspect, near, far) of the game's conventions, fov in
// degrees.
glm::mat4 perspective(float fovDegrees, float aspect, float nearPlane, float farPlane);
