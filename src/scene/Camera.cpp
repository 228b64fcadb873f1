/*
 * Derives a view from the target's model matrix and the camera's own offset, recomputed at each
 * query, so the camera follows its target without an update step. A target must therefore be set
 * before any query of position, direction or view matrix. The projection is cached and rebuilt
 * when the viewport or field of view changes. The frustum planes are a snapshot that goes stale
 * when target, offset or projection changes, until updateFrustum runs again.
 */
#include "scene/Camera.h"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {

// A plane through three points, normal by the right-hand rule of (p3-p2) x
// (p1-p2), stored as d, nx, ny, nz.
void makePlane(float* plane, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3) {
  const glm::vec3 a = glm::normalize(p1 - p2);
  const glm::vec3 b = glm::normalize(p3 - p2);
  const glm::vec3 normal = glm::normalize(glm::cross(b, a));
  // With this offset, d + dot(normal, p) is zero on the plane and positive on the side the normal
  // points to.
  plane[0] = -glm::dot(normal, p2);
  plane[1] = normal.x;
  plane[2] = normal.y;
  plane[3] = normal.z;
}

}  // namespace

glm::mat4 perspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
  // Half the height of the near plane: 90 degrees and a near plane of 0.1 give 0.1, and so m[1][1]
  // = 1.
  const float range = std::tan(glm::radians(fovDegrees / 2.0f)) * nearPlane;
  const float left = -range * aspect;
  const float right = range * aspect;
  const float bottom = -range;
  const float top = range;
  glm::mat4 m(0.0f);
  m[0][0] = 2.0f * nearPlane / (right - left);
  m[1][1] = 2.0f * nearPlane / (top - bottom);
  m[2][2] = -(farPlane + nearPlane) / (farPlane - nearPlane);
  // Puts -z of eye space into clip w, so w is the depth in front of the camera.
  m[2][3] = -1.0f;
  m[3][2] = -(2.0f * farPlane * nearPlane) / (farPlane - nearPlane);
  return m;
}

Camera::Camera(int playerNumber, bool firstView)
    : Object(MeshId::None),
      playerNumber(playerNumber),
      firstView(firstView),
      projection(perspective(fieldOfView, 1.0f, nearPlane, farPlane)) {
  // Seven units behind and one above the target, looking along its +y with
  // its +z as up.
  modelMatrix =
      glm::inverse(glm::lookAt(glm::vec3(0.0f, -7.0f, 1.0f), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
}

glm::mat4 Camera::worldMatrix() const { return target->getModelMatrix() * getModelMatrix(); }

glm::vec3 Camera::getPosition() const { return glm::vec3(worldMatrix()[3]); }

glm::vec3 Camera::getUpVector() const {
  // Transforming a point and subtracting the position cancels the translation. The result isn't
  // normalized, so a scaled target would lengthen it.
  return glm::vec3(worldMatrix() * glm::vec4(0.0f, 1.0f, 0.0f, 1.0f)) - getPosition();
}

glm::vec3 Camera::getViewDirection() const {
  return glm::normalize(glm::vec3(worldMatrix() * glm::vec4(0.0f, 0.0f, -1.0f, 1.0f)) - getPosition());
}

glm::mat4 Camera::getViewProjection() const { return projection * glm::inverse(worldMatrix()); }

void Camera::setViewportSize(float width, float height) {
  viewportWidth = width;
  viewportHeight = height;
  // The height must not be zero, as it divides here.
  projection = perspective(fieldOfView, viewportWidth / viewportHeight, nearPlane, farPlane);
}

void Camera::zoom(float deltaDegrees) {
  const float candidate = fieldOfView + deltaDegrees;
  // A step that would leave the range is refused whole, not clamped: from 70, +20 gives 90 and
  // changes nothing. The negated test also rejects NaN.
  if (!(candidate > 45.0f && candidate < 90.0f)) return;
  fieldOfView = candidate;
  projection = perspective(fieldOfView, viewportWidth / viewportHeight, nearPlane, farPlane);
}

void Camera::orbit(float deltaDegrees) {
  // Multiplying from the left turns the offset itself about the target's origin; from the right it
  // would only turn the camera on the spot.
  setModelMatrix(rotation(deltaDegrees, glm::vec3(0.0f, 0.0f, 1.0f)) * getModelMatrix());
}

void Camera::updateFrustum() {
  const glm::vec3 up = getUpVector();
  const glm::vec3 dir = getViewDirection();
  const glm::vec3 pos = getPosition();
  const float aspect = viewportWidth / viewportHeight;
  const float k = std::tan(glm::radians(fieldOfView) * 0.5f);
  const float hNear = 2.0f * k * nearPlane;
  const float wNear = hNear * aspect;
  const float hFar = 2.0f * k * farPlane;
  const float wFar = hFar * aspect;
  const glm::vec3 right = glm::cross(dir, up);
  const glm::vec3 fc = pos + dir * farPlane;
  const glm::vec3 nc = pos + dir * nearPlane;

  const glm::vec3 ftl = fc + up * (hFar / 2) - right * (wFar / 2);
  const glm::vec3 ftr = fc + up * (hFar / 2) + right * (wFar / 2);
  const glm::vec3 fbl = fc - up * (hFar / 2) - right * (wFar / 2);
  const glm::vec3 fbr = fc - up * (hFar / 2) + right * (wFar / 2);
  const glm::vec3 ntl = nc + up * (hNear / 2) - right * (wNear / 2);
  const glm::vec3 ntr = nc + up * (hNear / 2) + right * (wNear / 2);
  const glm::vec3 nbl = nc - up * (hNear / 2) - right * (wNear / 2);
  const glm::vec3 nbr = nc - up * (hNear / 2) + right * (wNear / 2);

  float* planes = frustumPlanes.data();
  // The order of the corners decides which way a normal points. For the near plane, (nbr - ntr) x
  // (ntl - ntr) runs along the view direction, into the frustum; swapping the outer two would turn
  // it outwards.
  makePlane(planes + 0, ntl, nbl, fbl);
  makePlane(planes + 4, nbr, ntr, fbr);
  makePlane(planes + 8, ntr, ntl, ftl);
  makePlane(planes + 12, nbl, nbr, fbr);
  makePlane(planes + 16, ntl, ntr, nbr);
  makePlane(planes + 20, ftr, ftl, fbl);
}
