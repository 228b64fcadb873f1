/*
 * Ties a game object to a Bullet rigid body. Construction adds the body to the world; after that
 * each update copies the motion state, which the world's step writes, into the model matrix.
 * Placing the object goes the other way, from matrix to body and motion state, so both sides agree
 * before the next step.
 */
#include "physics/PhysicalObject.h"

#include "physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <LinearMath/btDefaultMotionState.h>
#include <glm/gtc/type_ptr.hpp>

#include <iostream>

// Both libraries use OpenGL's column-major layout here, so the 16 floats pass over without
// transposing.
btTransform toTransform(const glm::mat4& matrix) {
  btTransform transform;
  transform.setFromOpenGLMatrix(glm::value_ptr(matrix));
  return transform;
}

glm::mat4 toMatrix(const btTransform& transform) {
  glm::mat4 matrix;
  transform.getOpenGLMatrix(glm::value_ptr(matrix));
  return matrix;
}

btVector3 toBullet(const glm::vec3& v) { return {v.x, v.y, v.z}; }

glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// The cast is unchecked: info must carry a btDefaultMotionState made with new, which this object
// deletes. Without ownsShape the shape must outlive the body.
PhysicalObject::PhysicalObject(PhysicsWorld& world, MeshId meshId, const btRigidBody::btRigidBodyConstructionInfo& info,
                               bool ownsShape)
    : Object(meshId),
      world(world),
      ownedShape(ownsShape ? info.m_collisionShape : nullptr),
      motionState(static_cast<btDefaultMotionState*>(info.m_motionState)),
      rigidBody(std::make_unique<btRigidBody>(info)) {
  world.getDynamicsWorld()->addRigidBody(rigidBody.get());
}

namespace {

btRigidBody::btRigidBodyConstructionInfo bodyInfo(btCollisionShape* shape, float mass) {
  btVector3 inertia(0, 0, 0);
  // A static body, with mass 0, keeps zero inertia.
  if (mass != 0.0f) shape->calculateLocalInertia(mass, inertia);
  auto* motionState = new btDefaultMotionState(btTransform::getIdentity(), btTransform::getIdentity());
  return {mass, motionState, shape, inertia};
}

}  // namespace

PhysicalObject::PhysicalObject(PhysicsWorld& world, MeshId meshId, btCollisionShape* shape, float mass, bool ownsShape)
    : PhysicalObject(world, meshId, bodyInfo(shape, mass), ownsShape) {}

// The world holds a bare pointer, so the body must leave it before the members are destroyed.
PhysicalObject::~PhysicalObject() { world.getDynamicsWorld()->removeRigidBody(rigidBody.get()); }

void PhysicalObject::update(float dt) {
  Object::update(dt);
  btTransform transform;
  motionState->getWorldTransform(transform);
  Object::setModelMatrix(toMatrix(transform));
}

void PhysicalObject::setModelMatrix(const glm::mat4& matrix) {
  Object::setModelMatrix(matrix);
  const btTransform transform = toTransform(matrix);
  rigidBody->setCenterOfMassTransform(transform);
  // The next update reads the motion state; without this, an object placed
  // before the world's next step would be drawn for one frame where the
  // motion state last was (the first frame shows both ships at the origin).
  motionState->setWorldTransform(transform);
}

void PhysicalObject::launch(const glm::mat4& start, const glm::vec3& velocity) {
  setModelMatrix(start);
  rigidBody->setLinearVelocity(toBullet(velocity));
}

float PhysicalObject::getMass() const {
  // The inverse is 0 for a static body, so that case is taken before dividing; a mass of 10 is
  // held as 0.1.
  const btScalar inverse = rigidBody->getInvMass();
  return inverse == 0 ? 0.0f : 1.0f / inverse;
}
