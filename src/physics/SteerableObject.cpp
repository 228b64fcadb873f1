#include "physics/SteerableObject.h"

#include <algorithm>

SteerableObject::SteerableObject(PhysicsWorld& world, MeshId meshId, btCollisionShape* shape, float mass,
                                 bool ownsShape)
    : PhysicalObject(world, meshId, shape, mass, ownsShape) {}

void SteerableObject::setTargetVelocity(const glm::vec3& velocity) {
  targetVelocity = glm::vec4(velocity, 0.0f);
  steerByVelocity = true;
}

void SteerableObject::brake() {
  brakeFrames = 2;
  cruiseSpeed = 5.0f;
}

void SteerableObject::update(float dt) {
  btRigidBody* body = getRigidBody();
  const btVector3 velocity = body->getLinearVelocity();
  btVector3 target;
  if (steerByVelocity) {
    target = btVector3(targetVelocity.x, targetVelocity.y, targetVelocity.z);
  } else {
    target = body->getWorldTransform().getBasis().getColumn(1) * getCurrentSpeed();
  }
  const float mass = getMass();
  body->applyCentralImpulse(speedGain * mass * dt * (target - velocity));
  dampSpin(turnDamping * mass * dt);
  PhysicalObject::update(dt);
  --brakeFrames;
}

// Applies the torque impulse strength × (−spin), axis by principal axis.
// About an axis where that impulse would more than stop the spin (a rocket
// about its slender long axis, whose inertia is far below its mass) it
// stops the spin instead: the full impulse would reverse it, larger, every
// frame, until the physics drops the body as out of bounds.
void SteerableObject::dampSpin(float strength) {
  btRigidBody* body = getRigidBody();
  const btMatrix3x3& basis = body->getWorldTransform().getBasis();
  const btVector3 localSpin = body->getAngularVelocity() * basis;
  const btVector3& inverseInertia = body->getInvInertiaDiagLocal();
  btVector3 localImpulse(0, 0, 0);
  for (int axis = 0; axis < 3; ++axis) {
    if (inverseInertia[axis] <= 0) continue;
    const btScalar share = std::min<btScalar>(strength * inverseInertia[axis], 1);
    localImpulse[axis] = -share * localSpin[axis] / inverseInertia[axis];
  }
  body->applyTorqueImpulse(basis * localImpulse);
}

void SteerableObject::turn(int axis, float degrees) {
  btRigidBody* body = getRigidBody();
  const float radians = glm::radians(degrees);
  body->applyTorqueImpulse(getMass() * radians * body->getWorldTransform().getBasis().getColumn(axis));
}

void SteerableObject::pitch(float degrees) { turn(0, degrees); }

void SteerableObject::roll(float degrees) { turn(1, degrees); }

void SteerableObject::yaw(float degrees) { turn(2, degrees); }

glm::vec3 SteerableObject::getFlightVector() const {
  const glm::vec3 nose = glm::vec3(getModelMatrix() * glm::vec4(0.0f, 1.0f, 0.0f, 1.0f)) - getPosition();
  return nose * getCurrentSpeed();
}

ParticleEmitter SteerableObject::emitterAt(const glm::vec3& offset) const {
  return {glm::vec3(getModelMatrix() * glm::vec4(offset, 1.0f)), getFlightVector()};
}
