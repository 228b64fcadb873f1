#pragma once

#include <memory>

class btBroadphaseInterface;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;
class GLDebugDrawer;

// The physics of the arena: a world without gravity in which the ships,
// stations and shots move and bounce off each other, advanced in fixed
// steps. Every rigid body of the match lives in it.
class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Advances by dt seconds in at most seven fixed steps of 1/60 s; the
  // bodies' motion states are interpolated for the remainder.
  void step(float dt);

  btDiscreteDynamicsWorld* getDynamicsWorld() const { return dynamicsWorld.get(); }

 private:
  // In the order the world needs them; destroyed in reverse.
  std::unique_ptr<GLDebugDrawer> debugDrawer;
  std::unique_ptr<btDefaultCollisionConfiguration> collisionConfiguration;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btBroadphaseInterface> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamicsWorld;
};
