#include "core/Game.h"
#include "geometry/Mesh.h"
#include "geometry/MeshManager.h"
#include "physics/DeadShip.h"
#include "physics/Ship.h"
#include "physics/SteerableObject.h"
#include "render/ShaderManager.h"
#include "scene/OffGasBeam.h"
#include "support/MatchTest.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The buffer a mesh's vertex array reads its positions from.
GLuint drawnBuffer(const Mesh* mesh) {
  GLint buffer = 0;
  glBindVertexArray(mesh->getVertexArray());
  glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
  glBindVertexArray(0);
  return static_cast<GLuint>(buffer);
}

class Jets : public MatchTest {};

TEST_F(Jets, WithoutOwnerEmitAtTheOriginUpwards) {
  OffGasBeam jet(Game::instance()->getShaderManager());
  EXPECT_EQ(jet.getEmitter(), glm::vec3(0.0f));
  EXPECT_EQ(jet.getFlightVector(), glm::vec3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(jet.getParticleCount(), 10u);
}

TEST_F(Jets, FollowTheOwnersFrameAndSpeed) {
  SteerableObject owner(MeshId::None, new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)), 10.0f, true);
  owner.rotateZ(90.0f);
  owner.setPosition(10.0f, 20.0f, 30.0f);
  owner.setCruiseSpeed(7.0f);
  OffGasBeam jet(Game::instance()->getShaderManager());
  jet.setOwner(&owner, 1.2f, 0.0f, 0.0f);
  expectNear(jet.getEmitter(), {10.0f, 21.2f, 30.0f});
  expectNear(jet.getFlightVector(), {-7.0f, 0.0f, 0.0f});
  owner.setCruiseSpeed(0.0f);
  expectNear(jet.getFlightVector(), glm::vec3(0.0f));
}

TEST_F(Jets, StepCountsLiveParticlesAndDrawsTheNewestRecords) {
  OffGasBeam jet(Game::instance()->getShaderManager());
  const GLuint read = jet.getBuffers().getReadBuffer();
  const GLuint write = jet.getBuffers().getWriteBuffer();
  jet.update(0.1f);
  EXPECT_GT(jet.getParticleCount(), 0u);
  EXPECT_LE(jet.getParticleCount(), 1000u);
  EXPECT_EQ(static_cast<unsigned>(jet.getMesh()->getPrimitiveCount()), jet.getParticleCount());
  EXPECT_EQ(jet.getBuffers().getReadBuffer(), write);
  EXPECT_EQ(drawnBuffer(jet.getMesh()), write);
  jet.update(0.1f);
  EXPECT_EQ(jet.getBuffers().getReadBuffer(), read);
  EXPECT_EQ(jet.getBuffers().getWriteBuffer(), write);
  EXPECT_EQ(drawnBuffer(jet.getMesh()), read);
}

TEST_F(Jets, DisabledJetStandsStill) {
  OffGasBeam jet(Game::instance()->getShaderManager());
  jet.update(0.1f);
  const unsigned count = jet.getParticleCount();
  const GLuint read = jet.getBuffers().getReadBuffer();
  jet.setEnabled(false);
  for (int i = 0; i < 3; ++i) jet.update(0.1f);
  EXPECT_EQ(jet.getParticleCount(), count);
  EXPECT_EQ(jet.getBuffers().getReadBuffer(), read);
}

TEST_F(Jets, DeletedEffectsGiveBackTheirMeshAndBuffers) {
  MeshManager* meshes = MeshManager::instance();
  const size_t before = meshes->getParticleMeshCount();
  auto jet = std::make_unique<OffGasBeam>(Game::instance()->getShaderManager());
  jet->update(0.1f);
  const GLuint own = jet->getBuffers().getReadBuffer();
  const GLuint meshBuffer = jet->getMesh()->getVertexBuffer();
  EXPECT_EQ(meshes->getParticleMeshCount(), before + 1);
  jet.reset();
  EXPECT_EQ(meshes->getParticleMeshCount(), before);
  EXPECT_FALSE(glIsBuffer(own));
  EXPECT_FALSE(glIsBuffer(meshBuffer));
}

class Wrecks : public MatchTest {};

TEST_F(Wrecks, BurnOutAndStayEmpty) {
  DeadShip wreck(Game::instance()->getShip1(), Game::instance()->getShaderManager());
  wreck.update(0.1f);
  EXPECT_GT(wreck.getParticleCount(), 10u);
  for (int i = 0; i < 70; ++i) wreck.update(0.1f);
  EXPECT_EQ(wreck.getParticleCount(), 0u);
  wreck.update(0.1f);
  EXPECT_EQ(wreck.getParticleCount(), 0u);
  EXPECT_EQ(wreck.getMesh()->getPrimitiveCount(), 0);
}

TEST_F(Wrecks, BrakingShipLeavesANearlyStillFlightVector) {
  Ship* ship = Game::instance()->getShip2();
  ship->brake();
  const DeadShip wreck(ship, Game::instance()->getShaderManager());
  EXPECT_NEAR(glm::length(wreck.getFlightVector()), 0.0001f, 1e-7f);
}

// The lifetime comes from the explosion program itself, whichever program
// was made current last, and even when a reload has just dropped them all.
TEST_F(Wrecks, LifetimeComesFromTheExplosionProgram) {
  ShaderManager* shaders = Game::instance()->getShaderManager();
  DeadShip wreck(Game::instance()->getShip1(), shaders);
  for (const bool reloaded : {false, true}) {
    SCOPED_TRACE(reloaded ? "after a reload" : "another program current");
    if (reloaded)
      shaders->reloadAll();
    else
      shaders->use(ProgramId::PixelQuery);
    EXPECT_TRUE(wreck.isAlive());
  }
  for (int i = 0; i < 50; ++i) wreck.update(0.1f);
  EXPECT_FALSE(wreck.isAlive());
}

}  // namespace
