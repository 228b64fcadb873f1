/*
 * Builds a Bullet world from its parts, sets it up for weightless flight and advances it in fixed
 * steps. The parts are made before the world, which keeps pointers to them, so they must outlive
 * it.
 */
#include "physics/PhysicsWorld.h"

#include "render/GLDebugDrawer.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace {

constexpr int kMaxSubSteps = 7;
constexpr float kFixedTimeStep = 1.0f / 60.0f;

}  // namespace

// Space: no gravity, no damping; bodies only move and bounce off each other.
PhysicsWorld::PhysicsWorld()
    : debugDrawer(new GLDebugDrawer()),
      collisionConfiguration(new btDefaultCollisionConfiguration(btDefaultCollisionConstructionInfo())),
      dispatcher(new btCollisionDispatcher(collisionConfiguration.get())),
      broadphase(new btDbvtBroadphase()),
      solver(new btSequentialImpulseConstraintSolver()),
      dynamicsWorld(
          new btDiscreteDynamicsWorld(dispatcher.get(), broadphase.get(), solver.get(), collisionConfiguration.get())) {
  // Box pairs take the general convex algorithm instead of the box-box one.
  dispatcher->registerCollisionCreateFunc(
      BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
      collisionConfiguration->getCollisionAlgorithmCreateFunc(CONVEX_SHAPE_PROXYTYPE, CONVEX_SHAPE_PROXYTYPE));
  dynamicsWorld->getSolverInfo().m_numIterations = 20;
  // Split impulse pushes overlapping bodies apart without adding that push to their velocities.
  dynamicsWorld->getSolverInfo().m_splitImpulse = 1;
  // Bullet's own default pulls bodies down the y axis.
  dynamicsWorld->setGravity(btVector3(0, 0, 0));
  dynamicsWorld->setDebugDrawer(debugDrawer.get());
  debugDrawer->setDebugMode(btIDebugDraw::DBG_DrawWireframe);
}

PhysicsWorld::~PhysicsWorld() = default;

// Seven steps cover about 0.117 s. A frame of 0.2 s would need twelve, so the other five are
// dropped and the bodies fall behind real time instead of the step taking ever longer.
void PhysicsWorld::step(float dt) { dynamicsWorld->stepSimulation(dt, kMaxSubSteps, kFixedTimeStep); }
