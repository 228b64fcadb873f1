/*
 * Draws with GLDebugDrawer into a 64 by 64 offscreen target and checks the pixels read back, the
 * text written to the console and the GL state left behind. The fixture sets identity matrices and
 * no lights, then binds a fresh target, so coordinates handed to the drawer are clip space and map
 * to known pixels. Tables hold the calls with their expected results, and one parameterised test
 * runs each table. The last table goes through a Bullet world, which calls the drawer itself as
 * the debug mode asks. Every test starts with the GL error flags emptied and ends by checking
 * them.
 */
#include "core/Game.h"
#include "render/GLDebugDrawer.h"
#include "render/Shader.h"
#include "render/ShaderManager.h"
#include "support/GlTest.h"
#include "support/NamedCase.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <GL/glew.h>
#include <LinearMath/btDefaultMotionState.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Rgba = std::array<int, 4>;

// Grey differs from every colour the cases draw, black included, so a surface that comes out unlit
// and black still counts as drawn.
constexpr Rgba kBackground{64, 64, 64, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kYellow{255, 255, 0, 255};
constexpr Rgba kCyan{0, 255, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// A small colour target cleared to grey; clip space maps onto it whole.
class Canvas {
 public:
  // The pixel numbers in the case tables are written for this size; another size moves every
  // expected position.
  static constexpr int kSize = 64;

  Canvas() {
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Colour is the only attachment. With no depth buffer the depth test cannot reject anything,
    // so at equal depth the later draw shows.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    glViewport(0, 0, kSize, kSize);
    glClearColor(kBackground[0] / 255.0f, kBackground[1] / 255.0f, kBackground[2] / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The clear colour is context state that outlives the canvas, so it goes back to black once
    // the grey clear is done.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  }
  ~Canvas() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &renderbuffer);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Clip coordinate of the centre of pixel row or column p.
  static float clip(int p) { return (p + 0.5f) / (kSize / 2) - 1.0f; }

  // The pixel's bytes as read back.
  Rgba pixel(int x, int y) const {
    std::array<unsigned char, 4> bytes{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
  }

  // Whether a pixel of the colour lies within one pixel of (x, y).
  bool hasNear(int x, int y, const Rgba& colour) const {
    // The neighbours are read without clamping, so x and y must lie between 1 and 62; the world
    // cases use 14 to 49.
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (pixel(x + dx, y + dy) == colour) return true;
    return false;
  }

  // How many pixels show the colour.
  int count(const Rgba& colour) const {
    std::vector<unsigned char> bytes(kSize * kSize * 4);
    // A row is 64 * 4 = 256 bytes, a multiple of every pack alignment GL allows, so the rows
    // arrive without padding and fit the vector exactly.
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    int found = 0;
    for (size_t i = 0; i < bytes.size(); i += 4)
      if (Rgba{bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]} == colour) ++found;
    return found;
  }

 private:
  GLuint framebuffer = 0;
  GLuint renderbuffer = 0;
};

// Each channel within the tolerance.
void expectColour(const Rgba& actual, const Rgba& expected, int tolerance) {
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << i;
}

// Program 0 current with identity matrices, so drawn coordinates are clip
// space, and no lights.
class DebugDrawerTest : public GlTest {
 protected:
  void SetUp() override {
    // glGetError hands out one recorded flag per call, so it is called until none is left.
    // Otherwise an error from earlier code would be blamed on this test in TearDown.
    while (glGetError() != GL_NO_ERROR) {
    }
    Shader* shader = Game::instance()->getShaderManager()->use(ProgramId::Basic);
    shader->setMatrices(glm::mat4(1.0f), glm::mat4(1.0f));
    shader->setLights({});
    canvas = std::make_unique<Canvas>();
  }
  void TearDown() override {
    // The canvas goes first, so that errors from deleting its GL objects are caught by the check
    // below as well.
    canvas.reset();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  GLDebugDrawer drawer;
  std::unique_ptr<Canvas> canvas;
};

TEST_F(DebugDrawerTest, ModeStartsAtZeroAndKeepsWhatIsSet) {
  EXPECT_EQ(drawer.getDebugMode(), 0);
  // The second value combines two flags, so the mode must be kept as a bit mask; the last one
  // checks that a set mode can be cleared again.
  const int modes[] = {btIDebugDraw::DBG_DrawWireframe,
                       btIDebugDraw::DBG_DrawWireframe | btIDebugDraw::DBG_DrawContactPoints,
                       btIDebugDraw::DBG_NoDebug};
  for (const int mode : modes) {
    drawer.setDebugMode(mode);
    EXPECT_EQ(drawer.getDebugMode(), mode);
  }
}

// What a call writes to the console and whether it draws.
struct MessageCase : testsupport::NamedCase {
  std::function<void(GLDebugDrawer&)> call;
  // The exact standard output expected, including the newline that a warning gets, even an empty
  // one. The case with percent signs shows that the text is not taken as a format string.
  std::string out;
  bool draws;
};

const MessageCase kMessageCases[] = {
    {"Warning", [](GLDebugDrawer& d) { d.reportErrorWarning("btCollisionWorld: overflow in AABB"); },
     "btCollisionWorld: overflow in AABB\n", false},
    {"EmptyWarning", [](GLDebugDrawer& d) { d.reportErrorWarning(""); }, "\n", false},
    {"WarningWithPercent", [](GLDebugDrawer& d) { d.reportErrorWarning("100% %s"); }, "100% %s\n", false},
    {"Text", [](GLDebugDrawer& d) { d.draw3dText(btVector3(0, 0, 0), "contact"); }, "", false},
    {"ContactPoint",
     [](GLDebugDrawer& d) {
       d.drawContactPoint(btVector3(0, 0, 0), btVector3(0, 0.5f, 0), 0.1f, 3, btVector3(1, 1, 0));
     },
     "", true},
};

class DebugDrawerMessageTest : public DebugDrawerTest, public testing::WithParamInterface<MessageCase> {};

TEST_P(DebugDrawerMessageTest, WritesOnlyItsOwnText) {
  const MessageCase& c = GetParam();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  c.call(drawer);
  // Both captures end before the first expectation, because GoogleTest reports failures on
  // standard output and would otherwise write into the captured text.
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, c.out);
  EXPECT_EQ(err, "");
  // Any pixel that is no longer background counts as drawing, so the comparison with the whole
  // area of 4096 pixels gives a yes or no to match the case.
  EXPECT_EQ(canvas->count(kBackground) < Canvas::kSize * Canvas::kSize, c.draws);
}

// The printed form of a case becomes part of the test's name, so names must be unique within a
// table and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DebugDrawerMessageTest, testing::ValuesIn(kMessageCases),
                         testing::PrintToStringParamName());

// Without a program, so the raster position takes the plain identity
// transform of the matrix stacks.
TEST_F(DebugDrawerTest, TextMovesTheRasterPosition) {
  glUseProgram(0);
  drawer.draw3dText(btVector3(Canvas::clip(48), Canvas::clip(16), 0), "station");
  GLint valid = GL_FALSE;
  glGetIntegerv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
  // GL marks the raster position invalid when the point is clipped, and its coordinates then mean
  // nothing, so the test stops here in that case.
  ASSERT_EQ(valid, GL_TRUE);
  std::array<float, 4> position{};
  glGetFloatv(GL_CURRENT_RASTER_POSITION, position.data());
  // clip(48) is 48.5 / 32 - 1 = 0.515625, which the viewport maps back to (0.515625 + 1) * 32 =
  // 48.5, the centre of the pixel.
  EXPECT_NEAR(position[0], 48.5f, 1e-3f);
  EXPECT_NEAR(position[1], 16.5f, 1e-3f);
}

// The overload with an alpha value is checked through its side effects: the modelview stack keeps
// its depth and its top matrix, attribute 1 holds the colour, and no pixel changes.
TEST_F(DebugDrawerTest, BoxWithAlphaOnlySetsTheColourAndKeepsTheMatrixStack) {
  glMatrixMode(GL_MODELVIEW);
  GLint depthBefore = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
  std::array<float, 16> matrixBefore{};
  glGetFloatv(GL_MODELVIEW_MATRIX, matrixBefore.data());

  drawer.drawBox(btVector3(-0.5f, -0.5f, -0.5f), btVector3(0.7f, 0.5f, 0.9f), btVector3(0.25f, 0.5f, 1.0f), 0.75f);

  GLint depthAfter = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
  std::array<float, 16> matrixAfter{};
  glGetFloatv(GL_MODELVIEW_MATRIX, matrixAfter.data());
  EXPECT_EQ(depthAfter, depthBefore);
  EXPECT_EQ(matrixAfter, matrixBefore);
  std::array<float, 4> colour{};
  glGetVertexAttribfv(1, GL_CURRENT_VERTEX_ATTRIB, colour.data());
  // Exact comparison works because all four components are sums of powers of two, which a float
  // holds without rounding.
  EXPECT_EQ(colour, (std::array<float, 4>{0.25f, 0.5f, 1.0f, 0.75f}));
  EXPECT_EQ(canvas->count(kBackground), Canvas::kSize * Canvas::kSize);
}

// A pixel and the colour it must show after the draw.
struct Probe {
  int x;
  int y;
  Rgba colour;
};

struct DrawCase : testsupport::NamedCase {
  std::function<void(GLDebugDrawer&)> draw;
  std::vector<Probe> probes;
};

// 40.5 / 32 - 1 = 0.265625, the middle of row 40. A horizontal line there stays clear of the row
// borders, so row 41 can be expected to remain background.
const float kRow40 = Canvas::clip(40);

const DrawCase kDrawCases[] = {
    {"LineInOneColour",
     [](GLDebugDrawer& d) {
       d.drawLine(btVector3(-0.75f, kRow40, 0), btVector3(0.75f, kRow40, 0), btVector3(1, 0, 0));
     },
     {{32, 40, kRed}, {12, 40, kRed}, {32, 41, kBackground}, {60, 40, kBackground}}},
    {"LineBlendingTwoColours",
     [](GLDebugDrawer& d) {
       // From centre to centre the line spans 63 pixels. Pixel 21 is a third of the way, giving
       // red 170 and blue 85; pixel 62 has 1/63 of the red left, about 4. Pixel 63 is not probed,
       // since GL may leave out a line's last pixel.
       d.drawLine(btVector3(Canvas::clip(0), kRow40, 0), btVector3(Canvas::clip(63), kRow40, 0), btVector3(1, 0, 0),
                  btVector3(0, 0, 1));
     },
     {{0, 40, kRed}, {21, 40, {170, 0, 85, 255}}, {62, 40, {4, 0, 251, 255}}}},
    {"ContactPointIsItsNormalOfLengthOne",
     [](GLDebugDrawer& d) {
       // The line runs from column 8 over one clip unit, 32 pixels, to column 40. Were the
       // distance of 0.5 used as its length it would end at column 24, and the probe at column 30
       // would fail.
       d.drawContactPoint(btVector3(Canvas::clip(8), kRow40, 0), btVector3(1, 0, 0), 0.5f, 10, btVector3(1, 1, 0));
     },
     {{8, 40, kYellow}, {30, 40, kYellow}, {4, 40, kBackground}, {44, 40, kBackground}}},
    // Normals shorter than one show the plain colour.
    {"SphereAroundItsCentre",
     [](GLDebugDrawer& d) { d.drawSphere(btVector3(Canvas::clip(44), Canvas::clip(44), 0), 0.4f, btVector3(0, 1, 0)); },
     {{44, 44, kGreen}, {44, 50, kGreen}, {38, 44, kGreen}, {44, 62, kBackground}, {20, 20, kBackground}}},
    // A unit face normal: lit, and black with no lights; alpha comes through.
    {"TriangleIsLitWithItsFaceNormal",
     [](GLDebugDrawer& d) {
       d.drawTriangle(btVector3(-0.9f, -0.9f, 0), btVector3(0.9f, -0.9f, 0), btVector3(-0.9f, 0.9f, 0),
                      btVector3(1, 0, 0), 0.5f);
     },
     {{10, 10, {0, 0, 0, 128}}, {50, 50, kBackground}}},
    // Lines show their plain colour even after a lit surface.
    {"LineAfterATriangleStaysPlain",
     [](GLDebugDrawer& d) {
       d.drawTriangle(btVector3(-0.9f, -0.9f, 0), btVector3(0.9f, -0.9f, 0), btVector3(-0.9f, 0.9f, 0),
                      btVector3(1, 0, 0), 1.0f);
       // The probe at (50, 40) lies on this line but outside the triangle. If the triangle's unit
       // normal were still in effect, the line would be lit and come out black.
       d.drawLine(btVector3(-0.75f, kRow40, 0), btVector3(0.75f, kRow40, 0), btVector3(1, 0, 0));
     },
     {{10, 10, {0, 0, 0, 255}}, {50, 40, kRed}}},
    {"InheritedBoxIsTwelveLines",
     [](GLDebugDrawer& d) {
       // Identity matrices drop the depth, so the front and back faces fall on the same square and
       // the four edges between them shrink to points at its corners. The middle stays background
       // because only edges are drawn.
       d.drawBox(btVector3(Canvas::clip(16), Canvas::clip(16), 0), btVector3(Canvas::clip(48), Canvas::clip(48), 0.5f),
                 btVector3(0, 1, 1));
     },
     {{32, 16, kCyan}, {48, 32, kCyan}, {32, 48, kCyan}, {16, 32, kCyan}, {32, 32, kBackground}}},
};

class DebugDrawerDrawTest : public DebugDrawerTest, public testing::WithParamInterface<DrawCase> {};

TEST_P(DebugDrawerDrawTest, ShowsThePlainColourWhereItDraws) {
  const DrawCase& c = GetParam();
  c.draw(drawer);
  for (const Probe& probe : c.probes) {
    SCOPED_TRACE("pixel " + std::to_string(probe.x) + ", " + std::to_string(probe.y));
    // The tolerance of 2 absorbs rounding of blended colours and of an alpha such as 0.5, which is
    // 127.5 of 255.
    expectColour(canvas->pixel(probe.x, probe.y), probe.colour, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DebugDrawerDrawTest, testing::ValuesIn(kDrawCases), testing::PrintToStringParamName());

// A physics world of its own with two touching unit boxes, the lower at the
// origin, both awake.
class BoxWorld {
 public:
  BoxWorld()
      : dispatcher(&configuration),
        world(&dispatcher, &broadphase, &solver, &configuration),
        shape(btVector3(kHalf, kHalf, kHalf)) {
    // Bullet hands the world's gravity to a body as it is added, so this comes before the boxes.
    world.setGravity(btVector3(0, 0, 0));
    addBox(btVector3(0, 0, 0));
    // The centres are 0.1 closer than the box height, so the boxes overlap by 0.1 and are sure to
    // yield contacts. The upper box reaches beyond the top of the picture.
    addBox(btVector3(0, 2 * kHalf - 0.1f, 0));
    // Finds the contacts that the contact point mode draws, without a simulation step that would
    // push the overlapping boxes apart and off the expected pixels.
    world.performDiscreteCollisionDetection();
  }
  ~BoxWorld() {
    // The world keeps plain pointers to the bodies, and the bodies are destroyed before it, so
    // they have to be taken out first.
    for (auto& body : bodies) world.removeRigidBody(body.get());
  }
  BoxWorld(const BoxWorld&) = delete;
  BoxWorld& operator=(const BoxWorld&) = delete;

  // Half the size of a box: its right edge runs through pixel column 48.
  static constexpr float kHalf = 0.515625f;

  btDiscreteDynamicsWorld& get() { return world; }

 private:
  void addBox(const btVector3& position) {
    btVector3 inertia(0, 0, 0);
    shape.calculateLocalInertia(1.0f, inertia);
    states.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), position)));
    // A mass above zero makes the box dynamic; Bullet does not by default look for contacts
    // between two static bodies. Holding bodies and motion states by pointer keeps their addresses
    // valid while the vectors grow.
    bodies.push_back(std::make_unique<btRigidBody>(1.0f, states.back().get(), &shape, inertia));
    world.addRigidBody(bodies.back().get());
  }

  // The order of the members matters: each is built after those it points to and destroyed before
  // them. The world needs the four above it, and the bodies need the shape and their motion
  // states.
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  btBoxShape shape;
  std::vector<std::unique_ptr<btDefaultMotionState>> states;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
};

// What the world draws through the drawer in one debug mode.
struct WorldCase : testsupport::NamedCase {
  int mode;
  // A pixel a line of the colour must pass close to; none for no drawing.
  std::vector<Probe> lines;
};

// White is Bullet's default colour for an awake body, red for bounding boxes and yellow for
// contacts. The wireframe runs through columns 15 and 48, while the bounding box is expected one
// pixel further out, at 14 and 49, as Bullet draws it slightly enlarged.
const WorldCase kWorldCases[] = {
    {"NoDebugDrawsNothing", btIDebugDraw::DBG_NoDebug, {}},
    {"WireframeOutlinesTheBoxes",
     btIDebugDraw::DBG_DrawWireframe,
     {{48, 20, kWhite}, {15, 20, kWhite}, {32, 15, kWhite}}},
    {"AabbFramesTheBoxes", btIDebugDraw::DBG_DrawAabb, {{49, 20, kRed}, {14, 20, kRed}}},
    {"ContactPointsShowWhereTheBoxesTouch", btIDebugDraw::DBG_DrawContactPoints, {}},
};

class DebugDrawerWorldTest : public DebugDrawerTest, public testing::WithParamInterface<WorldCase> {};

TEST_P(DebugDrawerWorldTest, DrawsWhatTheModeAsksFor) {
  const WorldCase& c = GetParam();
  BoxWorld world;
  // The world only borrows the drawer, which belongs to the fixture and outlives this local world.
  world.get().setDebugDrawer(&drawer);
  drawer.setDebugMode(c.mode);
  world.get().debugDrawWorld();

  for (const Probe& probe : c.lines) {
    SCOPED_TRACE("pixel " + std::to_string(probe.x) + ", " + std::to_string(probe.y));
    EXPECT_TRUE(canvas->hasNear(probe.x, probe.y, probe.colour));
  }
  // Inside the lower box, away from every edge and contact.
  EXPECT_EQ(canvas->pixel(32, 20), kBackground);
  const int drawn = Canvas::kSize * Canvas::kSize - canvas->count(kBackground);
  if (c.mode == btIDebugDraw::DBG_NoDebug) {
    EXPECT_EQ(drawn, 0);
  } else {
    EXPECT_GT(drawn, 0);
  }
  // Which contact points Bullet keeps is its own choice, so this case names no pixels and only
  // asks for some yellow in the picture.
  if (c.mode == btIDebugDraw::DBG_DrawContactPoints) {
    EXPECT_GT(canvas->count(kYellow), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DebugDrawerWorldTest, testing::ValuesIn(kWorldCases),
                         testing::PrintToStringParamName());

}  // namespace
