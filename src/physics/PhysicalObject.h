#pragma once

#include "scene/Object.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <memory>

class btCollisionShape;
class btDefaultMotionState;
class PhysicsWorld;

// An object with a rigid body in a physics world, which it joins when made
// and leaves when deleted; the body's motion drives the model matrix, and
// placing the object moves the body.
class PhysicalObject : public Object {
 public:
  // A body from prepared construction info; the object takes the motion
  // state named in it, and the shape too when ownsShape is set.
  PhysicalObject(PhysicsWorld& world, MeshId meshId, const btRigidBody::btRigidBodyConstructionInfo& info,
                 bool ownsShape);
  // A body at the origin with inertia from the shape; the object takes the
  // shape when ownsShape is set (shared shapes stay with their owner).
  PhysicalObject(PhysicsWorld& world, MeshId meshId, btCollisionShape* shape, float mass, bool ownsShape);
  ~PhysicalObject() override;

  // Takes the body's transform as of the last simulation step.
  void update(float dt) override;
  // Replaces the model matrix and moves the body and its motion state there
  // at once.
  void setModelMatrix(const glm::mat4& matrix) override;
  bool hasRigidBody() const override { return true; }

  // Starts a shot: places it at start at rest, then gives it its velocity.
  // Its first update, hit test and drawing are then at start, and so is its
  // motion state after a frame in which the physics takes no sub-step (the
  // world interpolates from the place set here with the speed it had then).
  void launch(const glm::mat4& start, const glm::vec3& velocity);

  btRigidBody* getRigidBody() const { return rigidBody.get(); }
  // The world the body moves in; shots fired from it join the same one.
  PhysicsWorld& getWorld() const { return world; }
  // 0 for a static body.
  float getMass() const;

 private:
  PhysicsWorld& world;
  // Declared first so that it goes last, after the body that uses it.
  std::unique_ptr<btCollisionShape> ownedShape;
  std::unique_ptr<btDefaultMotionState> motionState;
  std::unique_ptr<btRigidBody> rigidBody;
};

// Conversions between the game's matrices and the physics transforms.
btTransform toTransform(const glm::mat4& matrix);
glm::mat4 toMatrix(const btTransform& transform);
btVector3 toBullet(const glm::vec3& v);
glm::vec3 toGlm(const btVector3& v);
