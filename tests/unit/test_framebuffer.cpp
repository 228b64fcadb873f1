#include "render/Framebuffer.h"
#include "support/NamedCase.h"
#include "support/GlTest.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

namespace {

using Rgba = std::array<unsigned char, 4>;

constexpr Rgba kBlack = {0, 0, 0, 255};
constexpr Rgba kRed = {255, 0, 0, 255};
constexpr Rgba kGreen = {0, 255, 0, 255};
constexpr Rgba kBlue = {0, 0, 255, 255};

// 24-bit depth comes back within this of what was cleared.
constexpr float kDepthTolerance = 1e-4f;

class FramebufferTest : public GlTest {
 protected:
  // Starts without errors left by earlier GL work in this process.
  void SetUp() override {
    while (glGetError() != GL_NO_ERROR) {
    }
  }

  // Nothing a test did may have raised a GL error.
  void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

  // A sized framebuffer with a rectangle colour texture and the given depth
  // or, without one, its own.
  static Framebuffer* withColourTexture(int width, int height, Framebuffer::Pixelbuffer* depth = nullptr) {
    auto* framebuffer = new Framebuffer(new Framebuffer::Texture(GL_TEXTURE_RECTANGLE, 10, 10), depth);
    framebuffer->resize(width, height);
    return framebuffer;
  }

  // Clears a rectangle of the draw framebuffer to the colour.
  static void fillColour(int x, int y, int width, int height, const Rgba& colour) {
    glClearColor(colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, colour[3] / 255.0f);
    clearRect(x, y, width, height, GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  }

  // Clears a rectangle of the draw framebuffer's depth to the value.
  static void fillDepth(int x, int y, int width, int height, float depth) {
    glClearDepth(depth);
    clearRect(x, y, width, height, GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
  }

  // Every pixel of the framebuffer, row by row from the bottom.
  static std::vector<Rgba> readColour(Framebuffer& framebuffer) {
    std::vector<Rgba> pixels(framebuffer.getWidth() * framebuffer.getHeight());
    framebuffer.bindForReading();
    glReadPixels(0, 0, framebuffer.getWidth(), framebuffer.getHeight(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

  static float readDepth(Framebuffer& framebuffer, int x, int y) {
    float depth = -1.0f;
    framebuffer.bindForReading();
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
  }

  static GLint renderbufferParameter(const Framebuffer::Pixelbuffer* buffer, GLenum parameter) {
    GLint value = -1;
    glBindRenderbuffer(GL_RENDERBUFFER, buffer->glName);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, parameter, &value);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return value;
  }

  static GLint binding(GLenum target) {
    GLint name = -1;
    glGetIntegerv(target, &name);
    return name;
  }

 private:
  static void clearRect(int x, int y, int width, int height, GLbitfield mask) {
    glScissor(x, y, width, height);
    glEnable(GL_SCISSOR_TEST);
    glClear(mask);
    glDisable(GL_SCISSOR_TEST);
  }
};

struct AttachmentCase : testsupport::NamedCase {
  bool colourTexture;  // else no colour is given
  bool multisampled;
};

class FramebufferAttachmentTest : public FramebufferTest, public testing::WithParamInterface<AttachmentCase> {};

TEST_P(FramebufferAttachmentTest, MissingAttachmentsAreRenderbuffersOfTheResizedSize) {
  const AttachmentCase& c = GetParam();
  Framebuffer framebuffer(c.colourTexture ? new Framebuffer::Texture(GL_TEXTURE_2D, 10, 10) : nullptr, nullptr);
  EXPECT_EQ(binding(GL_DRAW_FRAMEBUFFER_BINDING), 0);
  EXPECT_EQ(binding(GL_READ_FRAMEBUFFER_BINDING), static_cast<GLint>(framebuffer.getName()));
  framebuffer.resize(64, 32);

  const Framebuffer::Pixelbuffer* depth = framebuffer.getDepth();
  ASSERT_TRUE(glIsRenderbuffer(depth->glName));
  EXPECT_EQ(renderbufferParameter(depth, GL_RENDERBUFFER_INTERNAL_FORMAT), GL_DEPTH_COMPONENT24);
  EXPECT_EQ(renderbufferParameter(depth, GL_RENDERBUFFER_DEPTH_SIZE), 24);
  EXPECT_EQ(renderbufferParameter(depth, GL_RENDERBUFFER_WIDTH), 64);
  EXPECT_EQ(renderbufferParameter(depth, GL_RENDERBUFFER_HEIGHT), 32);
  // GL may give more samples than the two asked for.
  EXPECT_EQ(renderbufferParameter(depth, GL_RENDERBUFFER_SAMPLES) >= 2, c.multisampled);

  const Framebuffer::Pixelbuffer* colour = framebuffer.getColour();
  if (c.colourTexture) {
    GLint width = -1;
    GLint height = -1;
    glBindTexture(GL_TEXTURE_2D, colour->glName);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);
  } else {
    EXPECT_EQ(renderbufferParameter(colour, GL_RENDERBUFFER_INTERNAL_FORMAT), GL_RGBA8);
    EXPECT_EQ(renderbufferParameter(colour, GL_RENDERBUFFER_WIDTH), 64);
    EXPECT_EQ(renderbufferParameter(colour, GL_RENDERBUFFER_SAMPLES) >= 2, c.multisampled);
  }

  framebuffer.bind();
  EXPECT_EQ(glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

INSTANTIATE_TEST_SUITE_P(Given, FramebufferAttachmentTest,
                         testing::Values(AttachmentCase{"nothing", false, true},
                                         AttachmentCase{"colourTexture", true, false}),
                         testing::PrintToStringParamName());

TEST_F(FramebufferTest, BlitScalesColourAndDepthWithNearestFiltering) {
  Framebuffer* const source = withColourTexture(4, 2);
  Framebuffer* const destination = withColourTexture(8, 4);
  source->bind();
  fillColour(0, 0, 2, 2, kRed);
  fillColour(2, 0, 2, 2, kGreen);
  fillDepth(0, 0, 2, 2, 0.25f);
  fillDepth(2, 0, 2, 2, 0.75f);
  destination->bind();
  fillColour(0, 0, 8, 4, kBlue);
  fillDepth(0, 0, 8, 4, 1.0f);

  source->blitTo(*destination);

  const std::vector<Rgba> pixels = readColour(*destination);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(pixels[y * 8 + x], x < 4 ? kRed : kGreen) << "at " << x << ", " << y;
    }
  }
  EXPECT_NEAR(readDepth(*destination, 3, 3), 0.25f, kDepthTolerance);
  EXPECT_NEAR(readDepth(*destination, 4, 0), 0.75f, kDepthTolerance);
  delete source;
  delete destination;
}

TEST_F(FramebufferTest, MultisampledImageIsResolvedByTheBlit) {
  Framebuffer* const multisampled = new Framebuffer(nullptr, nullptr);
  multisampled->resize(16, 16);
  Framebuffer* const resolved = withColourTexture(16, 16);
  multisampled->bind();
  glViewport(0, 0, 16, 16);
  fillColour(0, 0, 16, 16, kBlack);
  // A white triangle over the lower left half: its slanted edge covers
  // some samples of the pixels it crosses.
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
  glColor3f(1.0f, 1.0f, 1.0f);
  glBegin(GL_TRIANGLES);
  glVertex2f(-1.0f, -1.0f);
  glVertex2f(1.0f, -1.0f);
  glVertex2f(-1.0f, 1.0f);
  glEnd();
  glEnable(GL_DEPTH_TEST);

  multisampled->blitTo(*resolved);

  const std::vector<Rgba> pixels = readColour(*resolved);
  EXPECT_EQ(pixels.front(), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(pixels.back(), kBlack);
  int partlyCovered = 0;
  for (const Rgba& pixel : pixels) {
    if (pixel[0] > 0 && pixel[0] < 255) ++partlyCovered;
  }
  EXPECT_GT(partlyCovered, 0);
  delete multisampled;
  delete resolved;
}

// The second framebuffer is larger and resized last, so the shared depth is
// its size; a depth blit would scale the depth onto itself.
TEST_F(FramebufferTest, SharedDepthIsNotBlittedAndOutlivesTheFirstFramebuffer) {
  Framebuffer* const first = withColourTexture(4, 4);
  Framebuffer::Pixelbuffer* const depth = first->getDepth();
  Framebuffer* const second = withColourTexture(8, 8, depth);
  const GLuint depthName = depth->glName;
  const GLuint firstColourName = first->getColour()->glName;
  EXPECT_EQ(depth->refCount, 2);
  EXPECT_EQ(renderbufferParameter(depth, GL_RENDERBUFFER_WIDTH), 8);

  first->bind();
  fillColour(0, 0, 4, 4, kRed);
  second->bind();
  fillColour(0, 0, 8, 8, kBlack);
  fillDepth(0, 0, 8, 8, 0.75f);
  fillDepth(2, 0, 2, 8, 0.25f);

  first->blitTo(*second);

  for (const Rgba& pixel : readColour(*second)) EXPECT_EQ(pixel, kRed);
  EXPECT_NEAR(readDepth(*second, 5, 1), 0.75f, kDepthTolerance);
  EXPECT_NEAR(readDepth(*second, 3, 1), 0.25f, kDepthTolerance);

  delete first;
  EXPECT_FALSE(glIsTexture(firstColourName));
  ASSERT_TRUE(glIsRenderbuffer(depthName));
  EXPECT_EQ(depth->refCount, 1);
  second->bind();
  fillDepth(0, 0, 8, 8, 0.5f);
  EXPECT_NEAR(readDepth(*second, 5, 5), 0.5f, kDepthTolerance);

  delete second;
  EXPECT_FALSE(glIsRenderbuffer(depthName));
}

TEST_F(FramebufferTest, BindKeepsTheViewportAndTheReadTarget) {
  Framebuffer framebuffer(nullptr, nullptr);
  framebuffer.resize(40, 30);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(1, 2, 3, 4);

  framebuffer.bind();

  EXPECT_EQ(binding(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(framebuffer.getName()));
  EXPECT_EQ(binding(GL_READ_FRAMEBUFFER_BINDING), 0);
  std::array<GLint, 4> viewport{};
  glGetIntegerv(GL_VIEWPORT, viewport.data());
  EXPECT_EQ(viewport, (std::array<GLint, 4>{1, 2, 3, 4}));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(FramebufferTest, BindWholeGivesTheViewportTheWholeFramebuffer) {
  Framebuffer framebuffer(nullptr, nullptr);
  framebuffer.resize(40, 30);
  glViewport(1, 2, 3, 4);

  framebuffer.bindWhole();

  std::array<GLint, 4> viewport{};
  glGetIntegerv(GL_VIEWPORT, viewport.data());
  EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, 40, 30}));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace

namespace {

struct ClampCase : testsupport::NamedCase {
  int driverMost;
  int samples;
};

class SampleClamp : public testing::TestWithParam<ClampCase> {};

// Two samples where the driver offers them, fewer where it offers fewer,
// and single-sampled storage where it offers no multisampling (a limit of
// one, as softpipe and some virtual machines report, or none at all).
TEST_P(SampleClamp, AsksForTwoWithinTheDriversLimit) {
  EXPECT_EQ(Framebuffer::clampSamples(2, GetParam().driverMost), GetParam().samples);
}

INSTANTIATE_TEST_SUITE_P(Driver, SampleClamp,
                         testing::Values(ClampCase{"None", 0, 0}, ClampCase{"One", 1, 0}, ClampCase{"Two", 2, 2},
                                         ClampCase{"Four", 4, 2}, ClampCase{"Sixteen", 16, 2}),
                         testing::PrintToStringParamName());

// Restores the driver's own choice however a test ends.
class SingleSampledDriver : public FramebufferTest {
 protected:
  void SetUp() override {
    FramebufferTest::SetUp();
    Framebuffer::useSamples(2, 1);
  }
  void TearDown() override {
    Framebuffer::useSamples(2, Framebuffer::driverMostSamples());
    FramebufferTest::TearDown();
  }
};

// Where the driver offers no multisampling the views are still complete,
// drawable and copied like any other target.
TEST_F(SingleSampledDriver, ViewTargetsAreSingleSampledAndComplete) {
  Framebuffer view(nullptr, nullptr);
  view.resize(16, 8);
  EXPECT_EQ(view.incompleteness("view"), "");
  EXPECT_EQ(renderbufferParameter(view.getColour(), GL_RENDERBUFFER_SAMPLES), 0);
  EXPECT_EQ(renderbufferParameter(view.getDepth(), GL_RENDERBUFFER_SAMPLES), 0);

  view.bind();
  fillColour(0, 0, 16, 8, kGreen);
  Framebuffer* const copy = withColourTexture(16, 8);
  view.blitTo(*copy);
  for (const Rgba& pixel : readColour(*copy)) EXPECT_EQ(pixel, kGreen);
  delete copy;
}

// A multisampled colour with a single-sampled depth is a framebuffer GL
// cannot draw into; the check names it and says why.
TEST_F(FramebufferTest, IncompletenessNamesTheTargetAndGlsReason) {
  if (Framebuffer::driverMostSamples() <= 1) GTEST_SKIP() << "needs a driver that multisamples";
  Framebuffer complete(nullptr, nullptr);
  complete.resize(40, 30);
  EXPECT_EQ(complete.incompleteness("viewTargetFirst"), "");

  Framebuffer mixed(new Framebuffer::Renderbuffer(true, GL_RGBA8, GL_COLOR_ATTACHMENT0),
                    new Framebuffer::Renderbuffer(false, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT));
  mixed.resize(40, 30);
  EXPECT_EQ(mixed.incompleteness("viewTargetSecond"),
            "Render target viewTargetSecond (40 x 30) is incomplete: GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE");
  EXPECT_EQ(binding(GL_DRAW_FRAMEBUFFER_BINDING), 0);
}

}  // namespace
