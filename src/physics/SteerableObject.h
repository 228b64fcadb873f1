#pragma once

#include "physics/PhysicalObject.h"
#include "scene/ParticleEffect.h"

// A physical object that flies by itself: each update pulls its velocity
// towards a target velocity (its nose times its cruise speed, or an explicit
// velocity) and damps its spin. Forward is local +y, side +x, up +z.
class SteerableObject : public PhysicalObject {
 public:
  SteerableObject(PhysicsWorld& world, MeshId meshId, btCollisionShape* shape, float mass, bool ownsShape);

  void update(float dt) override;

  void setCruiseSpeed(float speed) { cruiseSpeed = speed; }
  // The forward target speed now: almost nothing while braking.
  float getCurrentSpeed() const { return brakeFrames > 0 ? 0.0001f : cruiseSpeed; }
  void setTurnDamping(float damping) { turnDamping = damping; }
  void setSpeedGain(float gain) { speedGain = 5.0f * gain; }
  // Steers towards this velocity from now on instead of the nose.
  void setTargetVelocity(const glm::vec3& velocity);
  // Brakes for the next two updates and lowers the cruise speed.
  void brake();
  // Turning impulses about the local x, y and z axes, in degrees.
  void pitch(float degrees);
  void roll(float degrees);
  void yaw(float degrees);
  // The nose direction as the model matrix carries it, times the current
  // speed.
  glm::vec3 getFlightVector() const;
  // An exhaust at offset in the object's own frame, released along the
  // flight vector.
  ParticleEmitter emitterAt(const glm::vec3& offset) const;

 private:
  void turn(int axis, float degrees);
  void dampSpin(float strength);

  float cruiseSpeed = 10.0f;
  int brakeFrames = 0;
  float turnDamping = 1.0f;
  float speedGain = 5.0f;
  glm::vec4 targetVelocity{0.0f};
  bool steerByVelocity = false;
};
