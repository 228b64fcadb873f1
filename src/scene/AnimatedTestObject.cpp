/*
 * Moves four spheres as one rigid cross by drawing each under this object's own matrix, which is
 * itself placed under the parent's. The group has no mesh, so its draw and activate replace the
 * base versions, and each sphere is activated just before its draw.
 */
#include "scene/AnimatedTestObject.h"

#include "geometry/MeshManager.h"

namespace {

constexpr float kSpinDegreesPerSecond = 80.0f;

}  // namespace

AnimatedTestObject::AnimatedTestObject()
    : Object(MeshId::None),
      spheres{Object(MeshId::DecorationSphere), Object(MeshId::DecorationSphere), Object(MeshId::DecorationSphere),
              Object(MeshId::DecorationSphere)} {
  spheres[0].setPosition(0.0f, -1.25f, 0.0f);
  spheres[1].setPosition(0.0f, 1.25f, 0.0f);
  spheres[2].setPosition(0.0f, 0.0f, -1.25f);
  spheres[3].setPosition(0.0f, 0.0f, 1.25f);
}

void AnimatedTestObject::activate(const DrawContext&) {}

void AnimatedTestObject::draw(const DrawContext& context, const glm::mat4& parent) {
  const glm::mat4 frame = parent * getModelMatrix();
  for (Object& sphere : spheres) {
    sphere.activate(context);
    sphere.draw(context, frame);
  }
}

void AnimatedTestObject::draw(const DrawContext& context) { draw(context, glm::mat4(1.0f)); }

void AnimatedTestObject::update(float dt) {
  const float angle = kSpinDegreesPerSecond * dt;
  rotateX(angle);
  // Right-multiplied, this turns each sphere in place and keeps its offset.
  for (Object& sphere : spheres) sphere.rotateX(angle);
}
