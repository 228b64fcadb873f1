#include "core/Game.h"
#include "geometry/Mesh.h"
#include "geometry/MeshManager.h"
#include "render/DrawContext.h"
#include "compositor/Renderer.h"
#include "render/Shader.h"
#include "render/ShaderManager.h"
#include "scene/Camera.h"
#include "scene/OffGasBeam.h"
#include "support/GlTest.h"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

constexpr int kSize = 128;

// A mesh and an effect drawn with a context of the test's own and no match:
// everything they need comes down the context or from their own program
// table, none of it from the Game.
class DrawContextTest : public MatchlessGlTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Game::exists());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kSize, kSize);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    context.triangleCount = &triangles;
    context.frustumCulling = false;
    context.viewProjection = perspective(60.0f, 1.0f, 0.1f, 100.0f) *
                             glm::lookAt(glm::vec3(0, -10, 0), glm::vec3(0, 0, 0), glm::vec3(0, 0, 1));
  }

  void TearDown() override { EXPECT_FALSE(Game::exists()); }

  // Red, green and blue of the window's pixel (x, y), from the bottom left.
  static std::array<uint8_t, 3> pixel(int x, int y) {
    std::array<uint8_t, 3> rgb{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
  }

  static int litPixels() {
    std::array<uint8_t, kSize * kSize * 3> rgb{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kSize, kSize, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    int lit = 0;
    for (size_t i = 0; i < rgb.size(); i += 3) lit += rgb[i] + rgb[i + 1] + rgb[i + 2] > 0;
    return lit;
  }

  ShaderManager shaders;
  Renderer renderer{&shaders};
  unsigned triangles = 0;
  DrawContext context;
};

// The sun's sphere with the plain white program of the sun query: a disc in
// the middle of the picture, black corners, its triangles counted once per
// draw, from its buffers or from its client-side copy alike.
TEST_F(DrawContextTest, MeshDrawsWithTheContextsProgramAndCountsItsTriangles) {
  Object sun(MeshId::Sun);
  const auto sphereTriangles = static_cast<unsigned>(sun.getMesh()->getPrimitiveCount());
  ASSERT_GT(sphereTriangles, 0u);
  context.program = shaders.use(ProgramId::PixelQuery);

  for (const bool unbuffered : {false, true}) {
    SCOPED_TRACE(unbuffered ? "client-side copy" : "buffers");
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    context.unbufferedGeometry = unbuffered;
    const unsigned before = triangles;
    renderer.drawObject(&sun, context);
    EXPECT_EQ(triangles, before + sphereTriangles);
    EXPECT_EQ(pixel(kSize / 2, kSize / 2), (std::array<uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ(pixel(2, 2), (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(pixel(kSize - 3, kSize - 3), (std::array<uint8_t, 3>{0, 0, 0}));
  }
}

// Without a program in the context a mesh draws nothing and counts nothing.
TEST_F(DrawContextTest, MeshWithoutAProgramDrawsNothing) {
  Object sun(MeshId::Sun);
  renderer.drawObject(&sun, context);
  EXPECT_EQ(triangles, 0u);
  EXPECT_EQ(litPixels(), 0);
}

// A jet stepped on its own program table glows where it is drawn with the
// context's jet program; points count no triangles.
TEST_F(DrawContextTest, EffectStepsAndDrawsWithoutAMatch) {
  OffGasBeam jet(&shaders);
  for (int step = 0; step < 12; ++step) jet.update(1.0f / 12.0f);
  EXPECT_GT(jet.getParticleCount(), 10u);

  context.program = shaders.use(ProgramId::OffGas);
  context.program->setFramebufferSize(kSize, kSize);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  renderer.drawObject(&jet, context);
  glDisable(GL_BLEND);

  EXPECT_EQ(triangles, 0u);
  EXPECT_GT(litPixels(), 20);
}

}  // namespace
