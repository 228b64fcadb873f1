#include "core/Game.h"
#include "render/GLDebugDrawer.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

// Space: no gravity, no damping; bodies only move and bounce off each other.
void Game::createPhysicsWorld() {
  m_collisionConfiguration = new btDefaultCollisionConfiguration(btDefaultCollisionConstructionInfo());
  m_dispatcher = new btCollisionDispatcher(m_collisionConfiguration);
  // Box pairs take the general convex algorithm instead of the box-box one.
  m_dispatcher->registerCollisionCreateFunc(
      BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
      m_collisionConfiguration->getCollisionAlgorithmCreateFunc(CONVEX_SHAPE_PROXYTYPE, CONVEX_SHAPE_PROXYTYPE));
  m_broadphase = new btDbvtBroadphase();
  m_solver = new btSequentialImpulseConstraintSolver();
  m_dynamicsWorld = new btDiscreteDynamicsWorld(m_dispatcher, m_broadphase, m_solver, m_collisionConfiguration);
  m_dynamicsWorld->getSolverInfo().m_numIterations = 20;
  m_dynamicsWorld->getSolverInfo().m_splitImpulse = 1;
  m_dynamicsWorld->setGravity(btVector3(0, 0, 0));
  auto* debugDrawer = new GLDebugDrawer();
  m_dynamicsWorld->setDebugDrawer(debugDrawer);
  debugDrawer->setDebugMode(btIDebugDraw::DBG_DrawWireframe);
}
