#include "core/Game.h"
#include "geometry/Mesh.h"
#include "geometry/MeshManager.h"
#include "physics/DeadShip.h"
#include "physics/Ship.h"
#include "physics/SteerableObject.h"
#include "render/ShaderManager.h"
#include "render/Vertex.h"
#include "scene/OffGasBeam.h"
#include "scene/SpaceDust.h"
#include "support/MatchTest.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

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
  SteerableObject owner(*Game::instance()->getPhysicsWorld(), MeshId::None, new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)),
                        10.0f, true);
  owner.rotateZ(90.0f);
  owner.setPosition(10.0f, 20.0f, 30.0f);
  owner.setCruiseSpeed(7.0f);
  OffGasBeam jet(Game::instance()->getShaderManager());
  jet.setEmitter([&owner] { return owner.emitterAt({1.2f, 0.0f, 0.0f}); });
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

// Two wrecks burning at once each have their own mesh and buffers: stepping
// one leaves the other's particles as they were.
TEST_F(Wrecks, EachWreckHasItsOwnParticles) {
  ShaderManager* shaders = Game::instance()->getShaderManager();
  DeadShip first(Game::instance()->getShip1(), shaders);
  DeadShip second(Game::instance()->getShip2(), shaders);
  EXPECT_NE(first.getMesh(), second.getMesh());
  for (const GLuint buffer : {first.getBuffers().getReadBuffer(), first.getBuffers().getWriteBuffer()}) {
    EXPECT_NE(buffer, second.getBuffers().getReadBuffer());
    EXPECT_NE(buffer, second.getBuffers().getWriteBuffer());
  }
  for (int i = 0; i < 10; ++i) first.update(0.1f);
  EXPECT_EQ(second.getParticleCount(), 10u);
  EXPECT_EQ(second.getMesh()->getPrimitiveCount(), 10);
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

// ---------------------------------------------------------------------------
// Space dust

// The records a particle buffer holds, read back; the game itself never
// reads the dust back.
std::vector<ParticleVertex> recordsIn(GLuint buffer, size_t count) {
  std::vector<ParticleVertex> records(count);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(ParticleVertex)), records.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return records;
}

// How far apart two points of the arena are along one axis, through the
// walls: a grain that leaves at +100 comes in again at -100.
float wrappedGap(float a, float b) {
  const float gap = a - b;
  return std::abs(gap - 200.0f * std::round(gap / 200.0f));
}

constexpr size_t kGrains = 200000;

class Dust : public MatchTest {};

// Every grain moves along its own direction at 0.3 units a second on the
// graphics card, through the walls, while nothing draws the dust; the rest
// of each record stays as it was.
TEST_F(Dust, EveryGrainDriftsOnTheCardWhileNothingDrawsIt) {
  SpaceDust* dust = Game::instance()->getSpaceDust();
  const std::vector<ParticleVertex> before = recordsIn(dust->getBuffers().getReadBuffer(), kGrains);
  const float steps[] = {0.5f, 2.0f, 0.25f, 40.0f};
  for (const float dt : steps) dust->update(dt);
  const std::vector<ParticleVertex> after = recordsIn(dust->getBuffers().getReadBuffer(), kGrains);

  size_t throughAWall = 0;
  for (size_t i = 0; i < kGrains; ++i) {
    const ParticleVertex& was = before[i];
    const ParticleVertex& now = after[i];
    const glm::vec3 unwrapped = glm::vec3(was.position) + was.normal * 0.3f * 42.75f;
    for (int axis = 0; axis < 3; ++axis) {
      ASSERT_LT(wrappedGap(now.position[axis], unwrapped[axis]), 1e-3f) << "grain " << i << " axis " << axis;
      ASSERT_LE(std::abs(now.position[axis]), 100.0f) << "grain " << i;
      throughAWall += std::abs(unwrapped[axis]) > 100.0f;
    }
    ASSERT_EQ(now.position.w, 1.0f);
    ASSERT_EQ(now.color, was.color);
    ASSERT_EQ(now.normal, was.normal);
    ASSERT_EQ(now.texCoord, was.texCoord);
  }
  EXPECT_GT(throughAWall, 100u);
}

// One step is one transform-feedback pass over all 200,000 records, into
// the other buffer, which the dust then draws from.
TEST_F(Dust, EachStepFeedsEveryRecordIntoTheOtherBuffer) {
  SpaceDust* dust = Game::instance()->getSpaceDust();
  const GLuint read = dust->getBuffers().getReadBuffer();
  const GLuint write = dust->getBuffers().getWriteBuffer();
  GLuint query = 0;
  glGenQueries(1, &query);
  glBeginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, query);
  dust->update(1.0f / 60.0f);
  glEndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
  GLuint written = 0;
  glGetQueryObjectuiv(query, GL_QUERY_RESULT, &written);
  glDeleteQueries(1, &query);

  EXPECT_EQ(written, kGrains);
  EXPECT_EQ(dust->getBuffers().getReadBuffer(), write);
  EXPECT_EQ(dust->getBuffers().getWriteBuffer(), read);
  EXPECT_EQ(drawnBuffer(dust->getMesh()), write);
  EXPECT_EQ(static_cast<size_t>(dust->getMesh()->getPrimitiveCount()), kGrains);
}

// A frame of the match steps the dust, and two steps, even of no time,
// give the buffers back their first roles.
TEST_F(Dust, EveryFrameStepsItAndTwoStepsRestoreTheBufferPair) {
  SpaceDust* dust = Game::instance()->getSpaceDust();
  const GLuint read = dust->getBuffers().getReadBuffer();
  playFrame(0.02f);
  EXPECT_NE(dust->getBuffers().getReadBuffer(), read);
  dust->update(0.0f);
  EXPECT_EQ(dust->getBuffers().getReadBuffer(), read);
  EXPECT_EQ(drawnBuffer(dust->getMesh()), read);
}

}  // namespace
