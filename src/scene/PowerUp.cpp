/*
 * Shrinks the model once at construction, then turns it equally about three axes on every update.
 */
#include "scene/PowerUp.h"

#include "geometry/MeshManager.h"

namespace {

constexpr float kTumbleDegreesPerSecond = 20.0f;
// The model is built in large units.
constexpr float kModelScale = 0.003f;

}  // namespace

PowerUp::PowerUp(PowerUpType type) : Object(MeshId::PowerUp), type(type) {
  scale(kModelScale, kModelScale, kModelScale);
}

void PowerUp::update(float dt) {
  // A dt of 0.05 gives 20 * 0.05 = 1.
  const float angle = kTumbleDegreesPerSecond * dt;
  rotateX(angle);
  rotateY(angle);
  rotateZ(angle);
}
