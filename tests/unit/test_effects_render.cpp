#include "core/Game.h"
#include "core/PowerUpManager.h"
#include "scene/PowerUp.h"
#include "window/Glfw2.h"
#include "geometry/Mesh.h"
#include "physics/DeadShip.h"
#include "physics/Projectile.h"
#include "physics/Rocket.h"
#include "physics/Ship.h"
#include "physics/SpaceStation.h"
#include "physics/SteerableObject.h"
#include "profiling/Profiler.h"
#include "render/Framebuffer.h"
#include "compositor/Renderer.h"
#include "render/Shader.h"
#include "render/ShaderManager.h"
#include "render/Vertex.h"
#include "scene/AnimatedTestObject.h"
#include "scene/Camera.h"
#include "scene/LensFlare.h"
#include "scene/Light.h"
#include "scene/OffGasBeam.h"
#include "scene/Skybox.h"
#include "scene/SpaceDust.h"
#include "support/MatchTest.h"
#include "support/NamedCase.h"
#include "support/TemporaryDataTree.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kViewWidth = 400;
constexpr int kViewHeight = 600;

// An RGB picture read back from GL; row 0 is the bottom row.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;

  const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
  int brightness(int x, int y) const { return (at(x, y)[0] + at(x, y)[1] + at(x, y)[2]) / 3; }
  // The sum of every pixel's brightness.
  double light() const {
    double sum = 0.0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) sum += brightness(x, y);
    return sum;
  }
  int litPixels() const {
    int count = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) count += brightness(x, y) > 0;
    return count;
  }
  int brightest() const {
    int most = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) most = std::max(most, brightness(x, y));
    return most;
  }
};

// A single-sampled target to draw into and read back, cleared to black.
class Canvas {
 public:
  Canvas(int width, int height) : target(new Framebuffer::Texture(GL_TEXTURE_2D, width, height), nullptr) {
    target.resize(width, height);
    target.bind();
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  Picture read() {
    Picture picture{target.getWidth(), target.getHeight(), {}};
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    target.bindForReading();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, picture.width, picture.height, GL_RGB, GL_UNSIGNED_BYTE, picture.rgb.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return picture;
  }

  Framebuffer target;
};

// The finished image of a player's view, as presented in its half of the
// window.
Picture readView(bool firstView) {
  Renderer* renderer = Game::instance()->getRenderer();
  renderer->present();
  Canvas canvas(kViewWidth, kViewHeight);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  const int left = firstView ? 0 : renderer->getWidth() - kViewWidth;
  glBlitFramebuffer(left, 0, left + kViewWidth, kViewHeight, 0, 0, kViewWidth, kViewHeight, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  return canvas.read();
}

// Draws player 1's view exactly as a frame does.
Picture drawFirstView() {
  Game* game = Game::instance();
  Camera* camera = game->getCamera1();
  camera->updateFrustum();
  game->getRenderer()->beginCamera(camera);
  game->drawScene(camera);
  return readView(true);
}

// A model matrix at position with the nose (+y) along heading and +z up.
glm::mat4 facing(const glm::vec3& position, const glm::vec3& heading) {
  const glm::vec3 forward = glm::normalize(heading);
  const glm::vec3 side = glm::normalize(glm::cross(forward, glm::vec3(0, 0, 1)));
  glm::mat4 m(1.0f);
  m[0] = glm::vec4(side, 0.0f);
  m[1] = glm::vec4(forward, 0.0f);
  m[2] = glm::vec4(glm::cross(side, forward), 0.0f);
  m[3] = glm::vec4(position, 1.0f);
  return m;
}

// A camera's view-projection for a picture of the given size.
glm::mat4 looking(const glm::vec3& eye, const glm::vec3& centre, int width, int height) {
  return perspective(70.0f, static_cast<float>(width) / height, 0.1f, 1000.0f) *
         glm::lookAt(eye, centre, glm::vec3(0, 0, 1));
}

// Where a world point lands in a picture, in pixels from the bottom left.
glm::vec2 projected(const glm::mat4& viewProjection, const glm::vec3& point, int width, int height) {
  const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
  return {(clip.x / clip.w + 1.0f) * 0.5f * width, (clip.y / clip.w + 1.0f) * 0.5f * height};
}

// The particle group's GL state of the scene pass with transparency on.
class EffectBlending {
 public:
  EffectBlending() {
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  ~EffectBlending() {
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
};

// Draws a particle effect with a program as a view of the given size does.
void drawEffect(Object* effect, Shader* program, const glm::mat4& viewProjection, int width, int height) {
  DrawContext context;
  context.program = program;
  program->use();
  context.viewProjection = viewProjection;
  context.program->setFramebufferSize(width, height);
  const EffectBlending blending;
  effect->activate(context);
  effect->draw(context);
}

void drawEffect(Object* effect, ProgramId programId, const glm::mat4& viewProjection, int width, int height) {
  drawEffect(effect, Game::instance()->getShaderManager()->get(programId), viewProjection, width, height);
}

// How many primitives a draw lets through clipping to the rasteriser.
template <typename Draw>
GLuint64 rasterisedPrimitives(Draw draw) {
  GLuint query = 0;
  glGenQueries(1, &query);
  glBeginQuery(GL_CLIPPING_OUTPUT_PRIMITIVES_ARB, query);
  draw();
  glEndQuery(GL_CLIPPING_OUTPUT_PRIMITIVES_ARB);
  GLuint64 count = 0;
  glGetQueryObjectui64v(query, GL_QUERY_RESULT, &count);
  glDeleteQueries(1, &query);
  return count;
}

// ---------------------------------------------------------------------------
// Space dust

// Grains in front of the camera with a view depth in [nearest, farthest].
size_t grainsInView(const std::vector<ParticleVertex>& grains, const glm::mat4& viewProjection, float nearest,
                    float farthest) {
  size_t count = 0;
  for (const ParticleVertex& grain : grains) {
    const glm::vec4 clip = viewProjection * glm::vec4(glm::vec3(grain.position), 1.0f);
    const bool inside = std::abs(clip.x) <= clip.w && std::abs(clip.y) <= clip.w && std::abs(clip.z) <= clip.w;
    count += inside && clip.w >= nearest && clip.w <= farthest;
  }
  return count;
}

// Every grain of the field where the steps so far have taken it, read back
// from the buffer the dust draws from (the game itself never reads it).
std::vector<ParticleVertex> currentField(const SpaceDust* dust) {
  const Mesh* mesh = dust->getMesh();
  std::vector<ParticleVertex> grains(static_cast<size_t>(mesh->getPrimitiveCount()));
  glBindBuffer(GL_ARRAY_BUFFER, dust->getBuffers().getReadBuffer());
  glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(grains.size() * sizeof(ParticleVertex)),
                     grains.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return grains;
}

class DustDrawing : public MatchTest {};

TEST_F(DustDrawing, OnlyGrainsNearTheCameraReachTheRasteriser) {
  if (!GLEW_ARB_pipeline_statistics_query) GTEST_SKIP() << "no pipeline statistics on this GL";
  Game* game = Game::instance();
  game->getShip1()->setModelMatrix(facing({-60, -60, -50}, {1, 1, 1}));
  Camera* camera = game->getCamera1();
  camera->updateFrustum();
  SpaceDust* dust = game->getSpaceDust();

  game->getRenderer()->beginCamera(camera);
  DrawContext context = game->viewContext(camera);
  context.program = game->getShaderManager()->use(ProgramId::SpaceDust);
  context.program->setFramebufferSize(kViewWidth, kViewHeight);
  const GLuint64 drawn = rasterisedPrimitives([&] { game->getRenderer()->drawObject(dust, context); });

  const std::vector<ParticleVertex> grains = currentField(dust);
  const glm::mat4 viewProjection = camera->getViewProjection();
  // Every grain a player sees clearly goes through; nothing beyond the fade.
  const size_t clear = grainsInView(grains, viewProjection, 2.0f, 30.0f);
  EXPECT_GT(clear, 100u);
  EXPECT_GE(drawn, clear);
  EXPECT_LE(drawn, grainsInView(grains, viewProjection, 0.0f, 60.0f));
  EXPECT_LT(drawn, grains.size() / 40) << "of " << grains.size();
}

// The dust's program as the game builds it, but from sources in which no
// grain is dropped early: every grain then goes through the whole transform
// and the far and faint ones fade out in the fragment stage alone.
std::unique_ptr<Shader> everyGrainDustProgram() {
  const std::string vertex(readTextFile("../data/shader/SpaceDustShader.vert").get());
  const std::string fragment(readTextFile("../data/shader/SpaceDustShader.frag").get());
  const std::string drop = "!(alpha >= faintest)";
  const size_t at = vertex.find(drop);
  if (at == std::string::npos) {
    ADD_FAILURE() << "the dust program no longer drops faint grains in its vertex stage";
    return nullptr;
  }
  const TemporaryDataTree tree("every-grain");
  std::filesystem::create_directories(tree.data() / "shader");
  std::ofstream(tree.data() / "shader" / "SpaceDustShader.vert")
      << std::string(vertex).replace(at, drop.size(), "false");
  std::ofstream(tree.data() / "shader" / "SpaceDustShader.frag") << fragment;
  auto program = std::make_unique<Shader>("SpaceDustShader");
  program->setAttributeMask(attribute::All);
  program->setUniformMask(uniform::ModelMatrix | uniform::NormalMatrix | uniform::ModelViewProjection |
                          uniform::ColorMaps | uniform::Time | uniform::RandomNumbers);
  program->setOptions(shaderOption::TransformFeedback);
  program->build();
  return program;
}

// Where a view of the dust stands and looks.
struct DustViewCase : testsupport::NamedCase {
  glm::vec3 eye, centre;
};

class DustView : public MatchTest, public testing::WithParamInterface<DustViewCase> {};

// Dropping the grains beyond the fade, at the lens and too faint to keep a
// fragment in the vertex stage changes no pixel of the view: they would
// have been drawn invisible.
TEST_P(DustView, DroppingFarGrainsEarlyLeavesThePictureAsItIs) {
  SpaceDust* dust = Game::instance()->getSpaceDust();
  const std::unique_ptr<Shader> everyGrain = everyGrainDustProgram();
  ASSERT_TRUE(everyGrain);
  const glm::mat4 view = looking(GetParam().eye, GetParam().centre, kViewWidth, kViewHeight);
  Canvas dropped(kViewWidth, kViewHeight);
  drawEffect(dust, ProgramId::SpaceDust, view, kViewWidth, kViewHeight);
  const Picture early = dropped.read();
  Canvas kept(kViewWidth, kViewHeight);
  drawEffect(dust, everyGrain.get(), view, kViewWidth, kViewHeight);
  const Picture late = kept.read();

  EXPECT_GT(early.litPixels(), 500) << "the view shows dust";
  EXPECT_EQ(early.rgb, late.rgb);
}

INSTANTIATE_TEST_SUITE_P(Places, DustView,
                         testing::Values(DustViewCase{"FromTheCentre", {0, 0, 0}, {0, 1, 0}},
                                         DustViewCase{"OutThroughAWall", {0, 90, 5}, {10, 150, 0}},
                                         DustViewCase{"FromACornerAcross", {-90, -90, -90}, {0, 0, 0}}),
                         testing::PrintToStringParamName());

// Dust records of one grain each in a vertex array of their own.
class Grains {
 public:
  explicit Grains(const std::vector<glm::vec3>& positions) : count(static_cast<GLsizei>(positions.size())) {
    std::vector<ParticleVertex> records(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
      records[i].position = glm::vec4(positions[i], 1.0f);
      records[i].color = glm::vec4(0.8f, 0.8f, 0.8f, 0.7f);
      records[i].normal = glm::vec3(0.5f, -0.5f, 0.2f);
      records[i].texCoord = glm::vec4(5.0f, 0.5f, 0.0f, 0.0f);
    }
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(records.size() * sizeof(ParticleVertex)), records.data(),
                 GL_STATIC_DRAW);
    setParticleVertexLayout();
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  ~Grains() {
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(1, &buffer);
  }
  Grains(const Grains&) = delete;
  Grains& operator=(const Grains&) = delete;

  // Draws the grains with the dust program in its drawing mode and the
  // dust's texture, into a view of the given size seen from the origin
  // along +y.
  Picture draw(int width, int height) const {
    Canvas canvas(width, height);
    Shader* program = Game::instance()->getShaderManager()->use(ProgramId::SpaceDust);
    program->setShaderModeSwitch(1);
    program->setFramebufferSize(width, height);
    program->setMatrices(glm::mat4(1.0f), looking(glm::vec3(0.0f), glm::vec3(0, 1, 0), width, height));
    program->bindColorMaps(Game::instance()->getSpaceDust()->getMesh()->getTextures());
    const EffectBlending blending;
    glBindVertexArray(vertexArray);
    program->enableAttribArrays();
    glDrawArrays(GL_POINTS, 0, count);
    program->disableAttribArrays();
    glBindVertexArray(0);
    return canvas.read();
  }

 private:
  GLsizei count;
  GLuint vertexArray = 0;
  GLuint buffer = 0;
};

// One grain straight ahead of the camera.
Picture grainAt(float depth) { return Grains({{0.0f, depth, 0.0f}}).draw(kViewWidth, kViewHeight); }

// A grain at a view depth, and whether a player may see it there.
struct GrainCase : testsupport::NamedCase {
  float depth;
  bool seen;
};

class DustGrain : public MatchTest, public testing::WithParamInterface<GrainCase> {};

TEST_P(DustGrain, ShowsOnlyWithinTheFadeDistance) {
  const Picture picture = grainAt(GetParam().depth);
  if (GetParam().seen) {
    EXPECT_GT(picture.litPixels(), 0);
    // Small and see-through: it never hides what lies behind it.
    EXPECT_LE(picture.litPixels(), 64);
    EXPECT_LT(picture.brightest(), 200);
  } else {
    EXPECT_EQ(picture.litPixels(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, DustGrain,
                         testing::Values(GrainCase{"AtTheLens", 0.2f, false}, GrainCase{"Close", 3.0f, true},
                                         GrainCase{"Near", 10.0f, true}, GrainCase{"Middle", 25.0f, true},
                                         GrainCase{"Far", 40.0f, true}, GrainCase{"BeyondTheFade", 55.0f, false},
                                         GrainCase{"AcrossTheArena", 150.0f, false}),
                         testing::PrintToStringParamName());

TEST_F(DustDrawing, GrainsShineBrighterTheCloserTheyAre) {
  double previous = grainAt(3.0f).light();
  for (float depth : {10.0f, 20.0f, 30.0f, 40.0f}) {
    const double light = grainAt(depth).light();
    EXPECT_LT(light, previous) << "at depth " << depth;
    previous = light;
  }
}

// ---------------------------------------------------------------------------
// Exhaust jets

// Warm light: red well above blue, as fire is.
bool isFire(const uint8_t* pixel) { return pixel[0] > 60 && pixel[0] > pixel[2] + 40; }

// Fire light in the columns [x0, x1) of a picture.
double fireLight(const Picture& picture, int x0, int x1) {
  double sum = 0.0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, picture.width); ++x)
      if (isFire(picture.at(x, y))) sum += picture.brightness(x, y);
  return sum;
}

class JetDrawing : public MatchTest {};

TEST_F(JetDrawing, GlowsAndTrailsBehindTheEngine) {
  SteerableObject owner(*Game::instance()->getPhysicsWorld(), MeshId::None, new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)),
                        10.0f, true);
  owner.setCruiseSpeed(7.0f);
  OffGasBeam jet(Game::instance()->getShaderManager());
  jet.setEmitter([&owner] { return owner.emitterAt(glm::vec3(0.0f)); });
  // One second of flight along +y at 12 frames a second; as in the match,
  // the jet steps before the ship moves on.
  const float dt = 1.0f / 12.0f;
  for (int frame = 0; frame < 12; ++frame) {
    jet.update(dt);
    owner.setPosition(owner.getPosition() + owner.getFlightVector() * dt);
  }
  ASSERT_GT(jet.getParticleCount(), 10u);

  // Seen from the side, with the flight pointing to the right.
  constexpr int kWidth = 300;
  constexpr int kHeight = 200;
  const glm::vec3 engine = jet.getEmitter();
  const glm::mat4 viewProjection = looking(engine + glm::vec3(10, 0, 0), engine, kWidth, kHeight);
  Canvas canvas(kWidth, kHeight);
  drawEffect(&jet, ProgramId::OffGas, viewProjection, kWidth, kHeight);
  const Picture picture = canvas.read();

  const int nozzle = static_cast<int>(projected(viewProjection, engine, kWidth, kHeight).x);
  const int unit = nozzle - static_cast<int>(projected(viewProjection, engine - glm::vec3(0, 1, 0), kWidth, kHeight).x);
  const double behind = fireLight(picture, 0, nozzle - unit / 2);
  const double ahead = fireLight(picture, nozzle + unit, kWidth);
  EXPECT_GT(behind, 1000.0);
  EXPECT_LT(ahead, behind * 0.05);
  // A trail at least two units long, white-hot at the nozzle.
  EXPECT_GT(fireLight(picture, 0, nozzle - 2 * unit), 0.0);
  EXPECT_GT(picture.brightest(), 200);
}

TEST_F(JetDrawing, EmittersAloneReachNoRasteriser) {
  if (!GLEW_ARB_pipeline_statistics_query) GTEST_SKIP() << "no pipeline statistics on this GL";
  OffGasBeam jet(Game::instance()->getShaderManager());
  DeadShip wreck(Game::instance()->getShip1(), Game::instance()->getShaderManager());
  const glm::mat4 viewProjection = looking(jet.getEmitter() - glm::vec3(0, 5, 0), jet.getEmitter(), 100, 100);
  Canvas canvas(100, 100);
  EXPECT_EQ(jet.getParticleCount(), 10u);
  EXPECT_EQ(rasterisedPrimitives([&] { drawEffect(&jet, ProgramId::OffGas, viewProjection, 100, 100); }), 0u);
  EXPECT_EQ(rasterisedPrimitives([&] { drawEffect(&wreck, ProgramId::Explosion, viewProjection, 100, 100); }), 0u);
}

// ---------------------------------------------------------------------------
// Explosions

// The light-weighted centre of a picture and the light's spread around it.
struct LightSpread {
  glm::vec2 centre{0.0f};
  float radius = 0.0f;
};

// Where a picture's light sits and how far it reaches.
LightSpread spreadOf(const Picture& picture) {
  double total = 0.0;
  glm::dvec2 sum(0.0);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const double b = picture.brightness(x, y);
      total += b;
      sum += b * glm::dvec2(x + 0.5, y + 0.5);
    }
  LightSpread spread;
  if (total == 0.0) return spread;
  const glm::dvec2 centre = sum / total;
  double squares = 0.0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const glm::dvec2 d = glm::dvec2(x + 0.5, y + 0.5) - centre;
      squares += picture.brightness(x, y) * glm::dot(d, d);
    }
  spread.centre = glm::vec2(centre);
  spread.radius = static_cast<float>(std::sqrt(squares / total));
  return spread;
}

// A wreck left by player 2's ship, watched from 30 units behind its flight.
class WreckExplosion : public MatchTest {
 protected:
  static constexpr int kSize = 200;

  WreckExplosion() {
    Ship* ship = Game::instance()->getShip2();
    ship->setModelMatrix(facing(kWreckPosition, {0, 1, 0}));
    wreck = std::make_unique<DeadShip>(ship, Game::instance()->getShaderManager());
  }

  // Steps the wreck on in tenths of a second until it is seconds old.
  void ageTo(float seconds) {
    while (wreck->getAge() < seconds - 0.05f) wreck->update(0.1f);
  }

  Picture look() const {
    Canvas canvas(kSize, kSize);
    drawEffect(wreck.get(), ProgramId::Explosion, viewProjection, kSize, kSize);
    return canvas.read();
  }

  const glm::vec3 kWreckPosition{-30.0f, -40.0f, 20.0f};
  const glm::mat4 viewProjection = looking(kWreckPosition - glm::vec3(0, 30, 0), kWreckPosition, kSize, kSize);
  std::unique_ptr<DeadShip> wreck;
};

TEST_F(WreckExplosion, FlashesAtTheWreckThenSpreadsAndFades) {
  const glm::vec2 wreckOnScreen = projected(viewProjection, kWreckPosition, kSize, kSize);
  ageTo(0.1f);
  const Picture flash = look();
  EXPECT_GT(flash.brightness(static_cast<int>(wreckOnScreen.x), static_cast<int>(wreckOnScreen.y)), 180);

  ageTo(0.5f);
  const Picture fireball = look();
  const LightSpread early = spreadOf(fireball);
  EXPECT_LT(glm::distance(early.centre, wreckOnScreen), kSize * 0.05f);
  EXPECT_GT(fireLight(fireball, 0, kSize), 0.8 * fireball.light()) << "the fireball burns orange";

  ageTo(1.5f);
  // The fire's directions are random draws, and the generator is seeded from
  // the clock; over a hundred seeds the light spread 1.29 to 1.48 times as far.
  const Picture burning = look();
  EXPECT_GT(spreadOf(burning).radius, early.radius * 1.2f);

  ageTo(3.0f);
  EXPECT_LT(look().light(), 0.5 * burning.light());
}

TEST_F(WreckExplosion, IsGoneAfterFiveSeconds) {
  ageTo(5.0f);
  EXPECT_FALSE(wreck->isAlive());
  EXPECT_EQ(wreck->getParticleCount(), 0u);
  EXPECT_EQ(look().litPixels(), 0);
}

// ---------------------------------------------------------------------------
// Stations

// A station drawn as a view draws it, with the program and lights given,
// from a camera fixed in the station's own frame: 12 units behind it and 4
// above, looking at its centre. Drawn whole, or its own model alone.
constexpr int kStationPictureSize = 200;

Picture stationPicture(SpaceStation& station, bool whole, ProgramId program, const std::vector<LightValues>& lights) {
  const glm::mat4 frame = station.getModelMatrix();
  const glm::vec3 eye(frame * glm::vec4(0.0f, -12.0f, 4.0f, 1.0f));
  Canvas canvas(kStationPictureSize, kStationPictureSize);
  DrawContext context;
  context.viewProjection = perspective(70.0f, 1.0f, 0.1f, 1000.0f) *
                           glm::lookAt(eye, glm::vec3(frame[3]), glm::vec3(frame * glm::vec4(0, 0, 1, 0)));
  context.program = Game::instance()->getShaderManager()->use(program);
  context.program->setLights(lights);
  context.program->setCameraPosition(eye);
  station.activate(context);
  if (whole)
    station.draw(context);
  else
    station.Object::draw(context);
  return canvas.read();
}

std::vector<LightValues> gameLights() {
  std::vector<LightValues> lights;
  for (const Light* light : Game::instance()->getLights()) lights.push_back(light->values());
  return lights;
}

// Which pixels a station covers, lit by the game's light.
std::vector<bool> stationCoverage(SpaceStation& station, bool whole) {
  const Picture picture = stationPicture(station, whole, ProgramId::Textured, gameLights());
  std::vector<bool> covered;
  for (int y = 0; y < kStationPictureSize; ++y)
    for (int x = 0; x < kStationPictureSize; ++x) covered.push_back(picture.brightness(x, y) > 0);
  return covered;
}

int differingPixels(const std::vector<bool>& a, const std::vector<bool>& b) {
  int count = 0;
  for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
  return count;
}

class StationDrawing : public MatchTest {};

// The arena has one light, but every lit program takes up to four: each
// further light, a dim one at the camera, makes a station brighter in each
// of them.
TEST_F(StationDrawing, EveryLitProgramAddsTheLightOfFurtherLights) {
  SpaceStation station(*Game::instance()->getPhysicsWorld());
  station.setModelMatrix(glm::mat4(1.0f));
  LightValues extra;
  extra.position = glm::vec3(0.0f, -12.0f, 4.0f);
  extra.attenuation = glm::vec3(1.0f, 0.0f, 0.0f);
  extra.ambient = extra.diffuse = glm::vec3(0.15f);
  for (const ProgramId program : {ProgramId::Basic, ProgramId::Textured, ProgramId::EnvMapTextured}) {
    SCOPED_TRACE(static_cast<int>(program));
    std::vector<LightValues> lights = gameLights();
    double before = stationPicture(station, false, program, lights).light();
    EXPECT_GT(before, 0.0);
    while (lights.size() < 4) {
      lights.push_back(extra);
      const double now = stationPicture(station, false, program, lights).light();
      EXPECT_GT(now, 1.03 * before) << lights.size() << " lights";
      before = now;
    }
  }
}

// The decorations are drawn in the station's frame: seen from the same
// place in that frame, a moved and turned station covers the same pixels,
// decorations and all.
TEST_F(StationDrawing, DecorationsFollowTheStation) {
  SpaceStation station(*Game::instance()->getPhysicsWorld());
  const glm::mat4 poses[] = {glm::translate(glm::mat4(1.0f), glm::vec3(-60.0f, -50.0f, -40.0f)),
                             glm::rotate(glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(40.0f, -70.0f, 30.0f)),
                                                     glm::radians(90.0f), glm::vec3(0, 0, 1)),
                                         glm::radians(30.0f), glm::vec3(1, 0, 0))};
  std::vector<std::vector<bool>> seen;
  for (const glm::mat4& pose : poses) {
    SCOPED_TRACE(seen.size());
    station.setModelMatrix(pose);
    seen.push_back(stationCoverage(station, true));
    EXPECT_GT(differingPixels(seen.back(), stationCoverage(station, false)), 100) << "no decorations drawn";
  }
  EXPECT_LT(differingPixels(seen[0], seen[1]), 20);
}

// A decoration drawn on its own, with nothing carrying it, stands in the
// world's frame: the same picture as drawn in a frame that does not move it.
TEST_F(StationDrawing, DecorationOnItsOwnIsDrawnInTheWorldFrame) {
  AnimatedTestObject decoration;
  decoration.rotateX(30.0f);
  const auto picture = [&decoration](bool onItsOwn) {
    const glm::vec3 eye(0.0f, -6.0f, 2.0f);
    Canvas canvas(kStationPictureSize, kStationPictureSize);
    DrawContext context;
    context.viewProjection =
        perspective(70.0f, 1.0f, 0.1f, 1000.0f) * glm::lookAt(eye, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    context.program = Game::instance()->getShaderManager()->use(ProgramId::Textured);
    context.program->setLights(gameLights());
    context.program->setCameraPosition(eye);
    Object& object = decoration;
    object.activate(context);
    if (onItsOwn)
      object.draw(context);
    else
      object.draw(context, glm::mat4(1.0f));
    return canvas.read();
  };
  const Picture own = picture(true);
  EXPECT_GT(own.litPixels(), 200);
  EXPECT_EQ(own.rgb, picture(false).rgb);
}

// ---------------------------------------------------------------------------
// Culling in a frame

// The window as a composed frame left it, both views side by side, between
// the display's top row (60 pixels) and its counters (the bottom 60).
Picture readWindowViews() {
  Renderer* renderer = Game::instance()->getRenderer();
  Picture picture{renderer->getWidth(), renderer->getHeight() - 120, {}};
  picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 60, picture.width, picture.height, GL_RGB, GL_UNSIGNED_BYTE, picture.rgb.data());
  return picture;
}

class FrameCulling : public MatchTest {};

// Every frame culls with the frustum of where each camera is in that frame:
// whichever way the ships turn, both views show with culling on what they
// show with it off, and culling leaves out what lies outside them.
TEST_F(FrameCulling, EveryFrameCullsWithItsCamerasFrustum) {
  Game* game = Game::instance();
  Renderer* renderer = game->getRenderer();
  ASSERT_TRUE(renderer->isFrustumCullingEnabled());
  for (const float turn : {0.0f, 180.0f}) {
    SCOPED_TRACE(turn);
    for (Ship* ship : {game->getShip1(), game->getShip2()})
      ship->setModelMatrix(glm::rotate(ship->getModelMatrix(), glm::radians(turn), glm::vec3(0.0f, 0.0f, 1.0f)));
    game->composeFrame();
    const unsigned culled = game->getTriangleCount();
    const Picture withCulling = readWindowViews();
    renderer->toggleFrustumCulling();
    game->composeFrame();
    const unsigned all = game->getTriangleCount();
    const Picture withoutCulling = readWindowViews();
    renderer->toggleFrustumCulling();
    EXPECT_LT(culled, all);
    EXPECT_EQ(withCulling.rgb, withoutCulling.rgb);
  }
}

// ---------------------------------------------------------------------------
// Sky

class SkyDrawing : public MatchTest {};

// Each view draws the sky cube around the origin, wherever it was left, so
// the sky looks the same from the same place; and it leaves back faces
// culled for what is drawn after it.
TEST_F(SkyDrawing, StandsAroundTheOriginAndLeavesCullingOn) {
  Skybox* sky = Game::instance()->getSkybox();
  const Picture asPlaced = drawFirstView();
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  sky->setPosition(300.0f, -200.0f, 100.0f);
  const Picture afterAMove = drawFirstView();
  EXPECT_EQ(asPlaced.rgb, afterAMove.rgb);
  EXPECT_EQ(sky->getPosition(), glm::vec3(0.0f));
}

// ---------------------------------------------------------------------------
// Shots and explosions at a distance

// Pixels with a channel brighter than 0.6 in after that have none in before.
int newBrightPixels(const Picture& before, const Picture& after) {
  constexpr int kBright = 153;
  int count = 0;
  for (int y = 0; y < after.height; ++y)
    for (int x = 0; x < after.width; ++x) {
      const uint8_t* a = after.at(x, y);
      const uint8_t* b = before.at(x, y);
      count += std::max({a[0], a[1], a[2]}) > kBright && std::max({b[0], b[1], b[2]}) <= kBright;
    }
  return count;
}

// Player 1 looks from near one wall of the arena across it, past the
// stations, with the sun out of sight; the parameter says whether bloom is
// on. What a shot or an explosion adds to the finished view is all that
// changes between two pictures.
class DistantEffect : public MatchTest, public testing::WithParamInterface<bool> {
 protected:
  DistantEffect() {
    Game::instance()->getShip1()->setModelMatrix(facing({-40.0f, 85.0f, -60.0f}, kHeading));
    if (Game::instance()->getRenderer()->isBloomEnabled() != GetParam()) Game::instance()->getRenderer()->toggleBloom();
  }
  ~DistantEffect() override {
    if (!Game::instance()->getRenderer()->isBloomEnabled()) Game::instance()->getRenderer()->toggleBloom();
  }

  // A point straight ahead of player 1's camera at a distance.
  glm::vec3 ahead(float distance) const {
    Camera* camera = Game::instance()->getCamera1();
    return camera->getPosition() + camera->getViewDirection() * distance;
  }

  const glm::vec3 kHeading{0.0f, -1.0f, 0.0f};
};

// A laser bolt 20 units from the camera, flying along a heading: away from
// the camera as its shooter sees it, or across the view as its target does.
struct BoltCase {
  const char* name;
  glm::vec3 flight;
};

TEST_P(DistantEffect, BoltAtTwentyUnitsShinesOverTwentyPixels) {
  Game* game = Game::instance();
  for (const BoltCase& c : {BoltCase{"SeenFromBehind", kHeading}, BoltCase{"SeenFromTheSide", {1, 0, 0}}}) {
    SCOPED_TRACE(c.name);
    const Picture before = drawFirstView();
    // A shot starts three units ahead of its shooter.
    Projectile* bolt = createProjectile(facing(ahead(20.0f) - 3.0f * c.flight, c.flight), game->getShip2());
    game->addProjectile(bolt);
    bolt->update(0.0f);
    const Picture after = drawFirstView();
    game->expired(bolt);
    game->update(0.0f);
    EXPECT_GE(newBrightPixels(before, after), 20);
  }
}

TEST_P(DistantEffect, ExplosionAtAHundredUnitsFlashesAndFills) {
  Game* game = Game::instance();
  Ship* ship = game->getShip2();
  const glm::mat4 place = ship->getModelMatrix();
  ship->setModelMatrix(facing(ahead(100.0f), {1, 0, 0}));
  auto* wreck = new DeadShip(ship, game->getShaderManager());
  ship->setModelMatrix(place);
  const Picture before = drawFirstView();
  game->addDeadShip(wreck);
  for (const float age : {0.2f, 0.6f, 1.2f}) {
    SCOPED_TRACE(age);
    while (wreck->getAge() < age - 0.05f) wreck->update(0.1f);
    EXPECT_GE(newBrightPixels(before, drawFirstView()), 200);
  }
  // The finished wreck leaves the match at the next update.
  while (wreck->isAlive()) wreck->update(0.1f);
  game->update(0.0f);
}

INSTANTIATE_TEST_SUITE_P(Bloom, DistantEffect, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
  return std::string(info.param ? "BloomOn" : "BloomOff");
});

// ---------------------------------------------------------------------------
// Lens flare and bloom

// Player 1's ship at a fixed place, turned off the direction of the sun by
// the given angles (degrees) sideways and down.
void turnFromTheSun(float sideways, float down) {
  Game* game = Game::instance();
  const glm::vec3 place(0.0f, -60.0f, -20.0f);
  const glm::vec3 toSun = glm::normalize(game->getSun()->getPosition() - place);
  const glm::vec3 side = glm::normalize(glm::cross(toSun, glm::vec3(0, 0, 1)));
  const glm::vec3 up = glm::cross(side, toSun);
  const float s = glm::radians(sideways);
  const float d = glm::radians(down);
  const glm::vec3 heading = std::cos(d) * (std::cos(s) * toSun + std::sin(s) * side) - std::sin(d) * up;
  game->getShip1()->setModelMatrix(facing(place, heading));
}

// How b differs from a: the most any channel got darker, and the light
// added per channel on average.
struct Change {
  int darkened = 0;
  double meanAdded = 0.0;
};

Change changeBetween(const Picture& a, const Picture& b) {
  Change change;
  double added = 0.0;
  for (size_t i = 0; i < a.rgb.size(); ++i) {
    const int d = b.rgb[i] - a.rgb[i];
    change.darkened = std::max(change.darkened, -d);
    added += d;
  }
  change.meanAdded = added / static_cast<double>(a.rgb.size());
  return change;
}

// Mean brightness of a picture between two radii around a point.
double ringBrightness(const Picture& picture, const glm::vec2& centre, float inner, float outer) {
  double sum = 0.0;
  int count = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const float r = glm::distance(glm::vec2(x + 0.5f, y + 0.5f), centre);
      if (r < inner || r >= outer) continue;
      sum += picture.brightness(x, y);
      ++count;
    }
  return count ? sum / count : 0.0;
}

// A heading of player 1's ship relative to the sun, and whether the sun is
// then in view.
struct SunCase : testsupport::NamedCase {
  float sideways;
  float down;
  bool sunSeen;
};

class SunView : public MatchTest, public testing::WithParamInterface<SunCase> {};

TEST_P(SunView, FlareSpritesAddLightOnlyWhenTheSunIsSeen) {
  Renderer* renderer = Game::instance()->getRenderer();
  ASSERT_TRUE(renderer->isLensFlaresEnabled());
  turnFromTheSun(GetParam().sideways, GetParam().down);
  const Picture withFlare = drawFirstView();
  const float visibility = renderer->getLightVisibility();
  const float intensity = renderer->getFlareIntensity();
  renderer->toggleLensFlares();
  const Picture withoutFlare = drawFirstView();
  renderer->toggleLensFlares();

  const Change change = changeBetween(withoutFlare, withFlare);
  if (GetParam().sunSeen) {
    EXPECT_GT(visibility, 0.5f);
    EXPECT_GT(intensity, 0.0f);
    EXPECT_LE(change.darkened, 2);
    EXPECT_GT(change.meanAdded, 0.2);
  } else {
    EXPECT_EQ(visibility, 0.0f);
    EXPECT_EQ(intensity, 0.0f);
    EXPECT_EQ(change.darkened, 0);
    EXPECT_EQ(change.meanAdded, 0.0);
  }
}

// The view's own target as the scene pass and the flare sprites left it,
// before the bloom or the flare pass finish the view into the window.
Picture readViewTarget(bool firstView) {
  Canvas canvas(kViewWidth, kViewHeight);
  Game::instance()->getRenderer()->getViewTarget(firstView)->blitTo(canvas.target);
  return canvas.read();
}

// The light a finishing pass added to the pixel that a tenth of all pixels
// got less than: a veil over the whole view shows there, a glow around
// bright parts does not.
double lowerTenthAdded(const Picture& before, const Picture& after) {
  std::vector<int> added(before.rgb.size());
  for (size_t i = 0; i < added.size(); ++i) added[i] = after.rgb[i] - before.rgb[i];
  std::nth_element(added.begin(), added.begin() + added.size() / 10, added.end());
  return added[added.size() / 10];
}

// Looking into the sun dazzles the finished view, bloom on or off: a veil
// lifts even its darkest parts, by as much as the flare's intensity, and
// nothing darkens. With bloom off the flare's screen pass alone finishes the
// view, and with the sun out of sight the view is the scene pass's image as
// it is.
TEST_P(SunView, TheSunDazzlesTheFinishedViewWithBloomOnOrOff) {
  Renderer* renderer = Game::instance()->getRenderer();
  turnFromTheSun(GetParam().sideways, GetParam().down);
  for (const bool bloom : {false, true}) {
    SCOPED_TRACE(bloom ? "bloom on" : "bloom off");
    if (renderer->isBloomEnabled() != bloom) renderer->toggleBloom();
    const Picture finished = drawFirstView();
    const Picture scene = readViewTarget(true);
    const float intensity = renderer->getFlareIntensity();
    const Change change = changeBetween(scene, finished);
    EXPECT_LE(change.darkened, 2);
    if (GetParam().sunSeen) {
      ASSERT_GT(intensity, 0.1f);
      // At intensity 1 the veil is 0.14 of full white over black.
      EXPECT_GT(lowerTenthAdded(scene, finished), 0.14 * 255.0 * intensity * 0.5);
    } else {
      EXPECT_EQ(intensity, 0.0f);
      EXPECT_LE(lowerTenthAdded(scene, finished), 1.0);
      if (!bloom) {
        EXPECT_EQ(finished.rgb, scene.rgb);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Headings, SunView,
                         testing::Values(SunCase{"SunAboveTheShip", 0.0f, 12.0f, true},
                                         SunCase{"SunOffToTheSide", 20.0f, 10.0f, true},
                                         SunCase{"SunBehind", 180.0f, 0.0f, false}),
                         testing::PrintToStringParamName());

// The flare's intensity is the share of the sun in sight times the flare's
// brightness for where the sun stands in the view. Both are well below 1
// here: the sun high in the view, and off to the side, partly past its edge.
TEST_F(SunView, FlareIntensityIsTheSunsSeenShareTimesItsBrightness) {
  Renderer* renderer = Game::instance()->getRenderer();
  for (const float sideways : {0.0f, 30.0f}) {
    SCOPED_TRACE(testing::Message() << sideways << " degrees sideways");
    turnFromTheSun(sideways, 10.0f);
    drawFirstView();
    const float visibility = renderer->getLightVisibility();
    const float brightness = renderer->getLensFlare()->getBrightness();
    ASSERT_GT(visibility, 0.1f);
    ASSERT_LT(visibility, 0.9f);
    ASSERT_GT(brightness, 0.1f);
    ASSERT_LT(brightness, 0.95f);
    EXPECT_FLOAT_EQ(renderer->getFlareIntensity(), visibility * brightness);
  }
}

TEST_F(SunView, BloomOnlyAddsAGlowAroundBrightParts) {
  Game* game = Game::instance();
  Renderer* renderer = game->getRenderer();
  ASSERT_TRUE(renderer->isBloomEnabled());
  turnFromTheSun(20.0f, 10.0f);
  const Picture withBloom = drawFirstView();
  renderer->toggleBloom();
  const Picture withoutBloom = drawFirstView();
  renderer->toggleBloom();

  const glm::vec2 sun =
      projected(game->getCamera1()->getViewProjection(), game->getSun()->getPosition(), kViewWidth, kViewHeight);
  ASSERT_GT(sun.x, 60.0f);
  ASSERT_LT(sun.x, kViewWidth - 60.0f);
  const Change change = changeBetween(withoutBloom, withBloom);
  EXPECT_LE(change.darkened, 2);
  EXPECT_GT(change.meanAdded, 1.0);
  EXPECT_LT(change.meanAdded, 25.0) << "the view itself stays";
  const double nearGlow = ringBrightness(withBloom, sun, 20, 40) - ringBrightness(withoutBloom, sun, 20, 40);
  const double farGlow = ringBrightness(withBloom, sun, 150, 200) - ringBrightness(withoutBloom, sun, 150, 200);
  EXPECT_GT(nearGlow, 10.0);
  EXPECT_GT(nearGlow, 2.0 * farGlow);
}

// Player 1 looks across the arena at the wall farthest from the sun, the
// grid of the whole wall in view.
void faceTheWallAwayFromTheSun() {
  Game* game = Game::instance();
  const glm::vec3 toSun = glm::normalize(game->getSun()->getPosition());
  glm::vec3 axis(0.0f);
  int most = 0;
  for (int i = 1; i < 3; ++i) most = std::abs(toSun[i]) > std::abs(toSun[most]) ? i : most;
  axis[most] = toSun[most] > 0.0f ? -1.0f : 1.0f;
  game->getShip1()->setModelMatrix(facing(-60.0f * axis, axis + glm::vec3(0.01f, 0.02f, 0.0f)));
}

// The arena grid's own pixels in a picture: bright, pure green lines.
bool isGridPixel(const Picture& picture, int x, int y) {
  const uint8_t* p = picture.at(x, y);
  return p[1] > 150 && p[1] > p[0] + 60 && p[1] > p[2] + 60;
}

// Each pixel's distance to the nearest grid pixel, counted in steps to a
// neighbour (diagonals included), up to a most.
std::vector<int> distanceToTheGrid(const Picture& picture, int most) {
  std::vector<int> distance(static_cast<size_t>(picture.width) * picture.height, most);
  std::vector<int> front;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      if (isGridPixel(picture, x, y)) {
        distance[static_cast<size_t>(y) * picture.width + x] = 0;
        front.push_back(y * picture.width + x);
      }
  for (int step = 1; step < most && !front.empty(); ++step) {
    std::vector<int> next;
    for (const int at : front)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int x = at % picture.width + dx;
          const int y = at / picture.width + dy;
          if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
          int& d = distance[static_cast<size_t>(y) * picture.width + x];
          if (d <= step) continue;
          d = step;
          next.push_back(y * picture.width + x);
        }
    front.swap(next);
  }
  return distance;
}

// The green that bloom adds, on average, to the pixels of one quarter of the
// view at a distance from the grid's lines within [nearest, farthest].
double greenAdded(const Picture& without, const Picture& with, const std::vector<int>& distance, int quarter,
                  int nearest, int farthest) {
  const int x0 = quarter % 2 * without.width / 2;
  const int y0 = quarter / 2 * without.height / 2;
  double sum = 0.0;
  int count = 0;
  for (int y = y0; y < y0 + without.height / 2; ++y)
    for (int x = x0; x < x0 + without.width / 2; ++x) {
      const int d = distance[static_cast<size_t>(y) * without.width + x];
      if (d < nearest || d > farthest) continue;
      sum += with.at(x, y)[1] - without.at(x, y)[1];
      ++count;
    }
  return count ? sum / count : 0.0;
}

// Bloom draws the arena's boundary once more into its small copy of the
// view, so the grid's thin lines glow, in every part of the view and along
// the lines themselves: next to a line the glow is bright, well away from
// every line it is faint.
TEST_F(SunView, ArenaGridGlowsAlongItsLines) {
  Game* game = Game::instance();
  Renderer* renderer = game->getRenderer();
  faceTheWallAwayFromTheSun();
  const Picture withBloom = drawFirstView();
  ASSERT_EQ(renderer->getLightVisibility(), 0.0f);
  renderer->toggleBloom();
  const Picture withoutBloom = drawFirstView();
  renderer->toggleBloom();

  const std::vector<int> distance = distanceToTheGrid(withoutBloom, 20);
  for (int quarter = 0; quarter < 4; ++quarter) {
    SCOPED_TRACE(quarter);
    // Without the second drawing the glow is what survives of the lines in
    // the small copy: about 5 next to them and as much away from them.
    const double near = greenAdded(withoutBloom, withBloom, distance, quarter, 1, 4);
    const double far = greenAdded(withoutBloom, withBloom, distance, quarter, 12, 20);
    EXPECT_GT(near, 12.0);
    EXPECT_GT(near, 1.3 * far);
  }
}

// Drawn as wire frames, the pass that finishes a view paints only the edges
// of its screen quad, but into the view itself: with bloom on, the view
// differs from the one without any finishing pass (bloom off, the sun out of
// sight) along the quad's diagonal, where the grid's glow shows, and nowhere
// off the quad's edges.
TEST_F(SunView, WireFrameViewsCarryTheFinishingQuadsEdges) {
  Game* game = Game::instance();
  Renderer* renderer = game->getRenderer();
  faceTheWallAwayFromTheSun();
  game->toggleWireFrame();
  const Picture finished = drawFirstView();
  ASSERT_EQ(renderer->getLightVisibility(), 0.0f);
  renderer->toggleBloom();
  const Picture unfinished = drawFirstView();
  renderer->toggleBloom();
  game->toggleWireFrame();

  // The pixels the finishing changed, and how many of them lie off the
  // quad's edges, taking its sides and either diagonal, two pixels wide.
  std::vector<glm::ivec2> changed;
  for (int y = 0; y < finished.height; ++y)
    for (int x = 0; x < finished.width; ++x)
      if (!std::equal(finished.at(x, y), finished.at(x, y) + 3, unfinished.at(x, y))) changed.emplace_back(x, y);
  int offTheEdges[2] = {0, 0};
  for (const bool rising : {false, true})
    for (const glm::ivec2& p : changed) {
      const float diagonalX = (rising ? p.y + 0.5f : finished.height - p.y - 0.5f) * finished.width / finished.height;
      const bool onASide = p.x < 2 || p.y < 2 || p.x >= finished.width - 2 || p.y >= finished.height - 2;
      offTheEdges[rising] += !onASide && std::abs(p.x + 0.5f - diagonalX) > 2.5f;
    }
  EXPECT_GT(changed.size(), 1000u);
  EXPECT_EQ(std::min(offTheEdges[0], offTheEdges[1]), 0);
}

class ModelLighting : public MatchTest {
 protected:
  // Pixels inside the object's outline in the view (the pixel and every one
  // within two of it covered when the object is drawn alone with the view's
  // matrices, lights and eye), and how many of them differ by more than 8.
  static std::pair<int, int> insideAndDiffering(const Picture& view, Object* object, ProgramId program) {
    Game* game = Game::instance();
    Camera* camera = game->getCamera1();
    Canvas canvas(kViewWidth, kViewHeight);
    DrawContext context;
    context.viewProjection = camera->getViewProjection();
    context.program = game->getShaderManager()->use(program);
    context.program->setLights(gameLights());
    context.program->setCameraPosition(camera->getPosition());
    object->activate(context);
    object->draw(context);
    const Picture alone = canvas.read();
    int inside = 0;
    int differing = 0;
    for (int y = 2; y < kViewHeight - 2; ++y)
      for (int x = 2; x < kViewWidth - 2; ++x) {
        bool covered = true;
        for (int dy = -2; dy <= 2 && covered; ++dy)
          for (int dx = -2; dx <= 2 && covered; ++dx) covered = alone.brightness(x + dx, y + dy) > 0;
        if (!covered) continue;
        ++inside;
        for (int c = 0; c < 3; ++c) {
          if (std::abs(view.at(x, y)[c] - alone.at(x, y)[c]) > 8) {
            ++differing;
            break;
          }
        }
      }
    return {inside, differing};
  }
};

// A view draws its models lit and mirrored as seen from its own camera:
// player 1's ship, the stations in sight, the power-up and shots, in the
// finished view (bloom off, the sun out of sight, so the view is the scene
// pass's image), look as each drawn alone with the view's matrices, lights
// and eye, inside their outlines.
TEST_F(ModelLighting, ModelsAreLitAndMirroredAsSeenFromTheViewsCamera) {
  Game* game = Game::instance();
  Renderer* renderer = game->getRenderer();
  faceTheWallAwayFromTheSun();
  Camera* camera = game->getCamera1();
  const glm::vec3 ahead = camera->getPosition() + 9.0f * camera->getViewDirection();
  const glm::vec3 side = glm::normalize(glm::cross(camera->getViewDirection(), camera->getUpVector()));
  Object* powerUp = PowerUpManager::instance()->current();
  // Below the ship, in front of nothing else; a laser bolt and a rocket of
  // player 1's beside it.
  powerUp->setPosition(ahead - 5.0f * camera->getUpVector());
  Projectile* bolt = createProjectile(game->getShip1()->getModelMatrix(), game->getShip1());
  game->addProjectile(bolt);
  bolt->setPosition(ahead - 3.0f * camera->getUpVector() - 2.0f * side);
  Rocket* rocket = createRocket(game->getShip1(), game->getShip2());
  game->addRocket(rocket);
  rocket->setPosition(camera->getPosition() + 4.0f * camera->getViewDirection() - 1.2f * camera->getUpVector() + 1.0f * side);
  renderer->toggleBloom();
  const Picture view = drawFirstView();
  ASSERT_EQ(renderer->getLightVisibility(), 0.0f);
  renderer->toggleBloom();

  // Here about 9 % of the ship's pixels differ by more than 8 (the grains of
  // dust in front of it, and the samples of the view's outline), and about
  // 40 % when it is lit and mirrored as if seen from elsewhere.
  const auto [shipInside, shipDiffering] = insideAndDiffering(view, game->getShip1(), ProgramId::EnvMapTextured);
  ASSERT_GT(shipInside, 2000);
  EXPECT_LT(shipDiffering, shipInside / 5);
  // The stations in sight are drawn as well.
  int stationsSeen = 0;
  for (SpaceStation* station : game->getStations()) {
    const auto [inside, differing] = insideAndDiffering(view, station, ProgramId::EnvMapTextured);
    if (inside < 500) continue;
    ++stationsSeen;
    EXPECT_LT(differing, inside / 5);
  }
  EXPECT_GE(stationsSeen, 1);
  // The power-up below the ship, drawn by the plain program: about 6 % of
  // its pixels differ here, all of them unlit without the view's lights, and
  // about 26 % with its highlights as seen from elsewhere.
  const auto [powerUpInside, powerUpDiffering] = insideAndDiffering(view, powerUp, ProgramId::Basic);
  ASSERT_GT(powerUpInside, 2000);
  EXPECT_LT(powerUpDiffering, powerUpInside / 8);
  // The shots, by the same program: the bolt matches all but a pixel or so
  // here, the rocket about 82 % (its jet glows over its tail).
  for (Object* shot : std::initializer_list<Object*>{bolt, rocket}) {
    const auto [inside, differing] = insideAndDiffering(view, shot, ProgramId::Basic);
    ASSERT_GT(inside, 150);
    EXPECT_LT(differing, inside / 3) << (shot == bolt ? "laser bolt" : "rocket");
  }
}

// A rocket's jet shines in the view at the rocket's tail: stepping only the
// jet of a rocket standing in sight adds fire light to player 1's view, and
// that light is centred within a few pixels of where the rocket's emitter
// lands in the view.
TEST_F(JetDrawing, RocketsJetShinesInTheViewAtItsTail) {
  Game* game = Game::instance();
  Renderer* renderer = game->getRenderer();
  faceTheWallAwayFromTheSun();
  Camera* camera = game->getCamera1();
  const glm::vec3 side = glm::normalize(glm::cross(camera->getViewDirection(), camera->getUpVector()));
  Rocket* rocket = createRocket(game->getShip1(), game->getShip2());
  game->addRocket(rocket);
  rocket->setPosition(camera->getPosition() + 8.0f * camera->getViewDirection() - 1.5f * camera->getUpVector() +
                      2.0f * side);
  ASSERT_EQ(game->getRocketBeams().size(), 1u);
  OffGasBeam* jet = *game->getRocketBeams().begin();
  renderer->toggleBloom();
  const Picture unlit = drawFirstView();
  for (int frame = 0; frame < 12; ++frame) jet->update(1.0f / 12.0f);
  const Picture lit = drawFirstView();
  renderer->toggleBloom();

  double added = 0.0;
  glm::dvec2 weighted(0.0);
  for (int y = 0; y < kViewHeight; ++y)
    for (int x = 0; x < kViewWidth; ++x) {
      const int gain = lit.brightness(x, y) - unlit.brightness(x, y);
      if (gain <= 0) continue;
      added += gain;
      weighted += static_cast<double>(gain) * glm::dvec2(x + 0.5, y + 0.5);
    }
  // About 65000 here, centred about 5 pixels from the emitter.
  ASSERT_GT(added, 20000.0) << "the jet adds no light";
  const glm::vec2 tail = projected(camera->getViewProjection(), jet->getEmitter(), kViewWidth, kViewHeight);
  EXPECT_LT(glm::distance(glm::vec2(weighted / added), tail), 20.0f);
  game->expired(rocket);
  game->update(0.0f);
}

class DebugDrawing : public MatchTest {};

// With physics debug drawing switched on, a view shows the collision
// shapes as lines over its scene, where the world's debug drawing puts them
// on its own with the view's matrices; switched off, none.
TEST_F(DebugDrawing, LinesTheCollisionShapesOverTheViewWhileSwitchedOn) {
  Game* game = Game::instance();
  Renderer* renderer = game->getRenderer();
  faceTheWallAwayFromTheSun();
  renderer->toggleBloom();
  const Picture plain = drawFirstView();
  game->toggleBulletDebugDrawing();
  const Picture lined = drawFirstView();
  game->toggleBulletDebugDrawing();
  const Picture plainAgain = drawFirstView();
  renderer->toggleBloom();

  Camera* camera = game->getCamera1();
  Canvas canvas(kViewWidth, kViewHeight);
  Shader* program = game->getShaderManager()->use(ProgramId::Basic);
  program->setMatrices(glm::mat4(1.0f), camera->getViewProjection());
  game->getDynamicsWorld()->debugDrawWorld();
  const Picture lines = canvas.read();

  // The pixels the lines changed, and how many of them lie on or next to
  // the lines drawn alone (the view's edge samples blur them by one).
  int changed = 0;
  int onTheLines = 0;
  for (int y = 1; y < kViewHeight - 1; ++y)
    for (int x = 1; x < kViewWidth - 1; ++x) {
      bool differs = false;
      for (int c = 0; c < 3; ++c) differs = differs || std::abs(lined.at(x, y)[c] - plain.at(x, y)[c]) > 24;
      if (!differs) continue;
      ++changed;
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) near = near || lines.brightness(x + dx, y + dy) > 0;
      onTheLines += near;
    }
  // About 3300 pixels here, every one on the lines; drawn with the last
  // model's matrices instead, the lines land elsewhere.
  EXPECT_GT(changed, 1000);
  EXPECT_GT(onTheLines, changed * 9 / 10);
  EXPECT_TRUE(plainAgain.rgb == plain.rgb) << "lines left after switching off";
}

// The view's depth as the scene pass left it, resolved to one sample.
std::vector<float> readViewDepth(bool firstView) {
  Canvas canvas(kViewWidth, kViewHeight);
  Game::instance()->getRenderer()->getViewTarget(firstView)->blitTo(canvas.target);
  std::vector<float> depth(static_cast<size_t>(kViewWidth) * kViewHeight);
  canvas.target.bindForReading();
  glReadPixels(0, 0, kViewWidth, kViewHeight, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return depth;
}

// Counting the sun's samples leaves no trace: the sun it draws reaches
// neither the view's colour nor its depth, and the query object is given
// back, so a match does not gather one per view and frame.
TEST_F(SunView, QueryLeavesNeitherPixelsNorAQueryObjectBehind) {
  Game* game = Game::instance();
  Renderer* renderer = game->getRenderer();
  turnFromTheSun(0.0f, 12.0f);
  Camera* camera = game->getCamera1();
  camera->updateFrustum();
  renderer->beginCamera(camera);
  // Query names the driver hands out before and after the renderer's own.
  GLuint before = 0;
  glGenQueries(1, &before);
  ASSERT_TRUE(renderer->queryLightVisibility(game->viewContext(camera)));
  ASSERT_GT(renderer->getLightVisibility(), 0.5f);
  GLuint after = 0;
  glGenQueries(1, &after);
  for (GLuint name = before + 1; name < after; ++name) EXPECT_FALSE(glIsQuery(name)) << "query " << name;
  glDeleteQueries(1, &before);
  glDeleteQueries(1, &after);

  EXPECT_EQ(readViewTarget(true).brightest(), 0) << "the sun drawn into the view";
  const std::vector<float> depth = readViewDepth(true);
  EXPECT_EQ(*std::min_element(depth.begin(), depth.end()), 1.0f) << "the sun's depth written into the view";
}

class EffectDepth : public MatchTest {};

// The particle effects are blended over the scene without writing depth: a
// wreck's fire in front of the sky leaves the view's depth exactly as it
// was without the fire, so nothing drawn later is hidden behind the fire's
// see-through parts. With transparency off they are drawn as solid
// geometry instead, and the fire's particles do write their depth.
TEST_F(EffectDepth, WrecksFireWritesDepthOnlyWithTransparencyOff) {
  Game* game = Game::instance();
  turnFromTheSun(20.0f, 10.0f);
  Camera* camera = game->getCamera1();
  Ship* ship = game->getShip2();
  const glm::mat4 place = ship->getModelMatrix();
  ship->setModelMatrix(facing(camera->getPosition() + camera->getViewDirection() * 30.0f, {1, 0, 0}));
  auto* wreck = new DeadShip(ship, game->getShaderManager());
  ship->setModelMatrix(place);
  while (wreck->getAge() < 0.45f) wreck->update(0.1f);

  // The view's picture and depth with transparency on ([0]) and off ([1]),
  // without the fire and then with it.
  Picture pictures[2][2];
  std::vector<float> depths[2][2];
  for (const bool burning : {false, true}) {
    if (burning) game->addDeadShip(wreck);
    for (const bool opaque : {false, true}) {
      if (opaque) game->toggleTransparency();
      drawFirstView();
      pictures[burning][opaque] = readViewTarget(true);
      depths[burning][opaque] = readViewDepth(true);
      if (opaque) game->toggleTransparency();
    }
  }

  int fire = 0;
  for (size_t i = 0; i < pictures[0][0].rgb.size(); ++i)
    fire += std::abs(pictures[1][0].rgb[i] - pictures[0][0].rgb[i]) >= 40;
  EXPECT_GT(fire, 5000) << "the fire is not in the view";
  // Pixels whose depth the fire changed: none blended, 9339 here solid.
  int changedDepth[2] = {0, 0};
  for (const bool opaque : {false, true})
    for (size_t i = 0; i < depths[0][opaque].size(); ++i)
      changedDepth[opaque] += depths[1][opaque][i] != depths[0][opaque][i];
  EXPECT_EQ(changedDepth[0], 0) << "with transparency on";
  EXPECT_GT(changedDepth[1], 3000) << "with transparency off";

  while (wreck->isAlive()) wreck->update(0.1f);
  game->update(0.0f);
}

// The light the sprites add, per channel, summed over the pixels where the
// fire covers the view and neither picture with sprites is saturated: with
// the fire ([1]) and without it ([0]).
struct SpriteLight {
  double overFire = 0.0;
  double overClearView = 0.0;
};

SpriteLight spriteLightWhereTheFireBurns(const Picture (&pictures)[2][2]) {
  SpriteLight light;
  for (size_t i = 0; i < pictures[0][0].rgb.size(); ++i) {
    const int clear = pictures[0][0].rgb[i];
    const int fire = pictures[1][0].rgb[i];
    const int clearLit = pictures[0][1].rgb[i];
    const int fireLit = pictures[1][1].rgb[i];
    if (std::abs(fire - clear) < 40 || clearLit == 255 || fireLit == 255) continue;
    light.overFire += fireLit - fire;
    light.overClearView += clearLit - clear;
  }
  return light;
}

// The flare's sprites go over everything of the scene pass, a wreck's fire
// included: the light they add where the fire burns is the light they add
// to the same pixels without it, not dimmed by the fire in front of them.
TEST_F(SunView, FlareSpritesShineOverAWrecksFire) {
  Game* game = Game::instance();
  Renderer* renderer = game->getRenderer();
  turnFromTheSun(20.0f, 10.0f);
  Camera* camera = game->getCamera1();
  Ship* ship = game->getShip2();
  const glm::mat4 place = ship->getModelMatrix();
  ship->setModelMatrix(facing(camera->getPosition() + camera->getViewDirection() * 30.0f, {1, 0, 0}));
  auto* wreck = new DeadShip(ship, game->getShaderManager());
  ship->setModelMatrix(place);
  while (wreck->getAge() < 0.45f) wreck->update(0.1f);

  // Each picture with and without the sprites, before and after the fire.
  Picture pictures[2][2];
  for (const bool burning : {false, true}) {
    if (burning) game->addDeadShip(wreck);
    for (const bool sprites : {false, true}) {
      if (!sprites) renderer->toggleLensFlares();
      drawFirstView();
      pictures[burning][sprites] = readViewTarget(true);
      if (!sprites) renderer->toggleLensFlares();
    }
  }
  ASSERT_GT(renderer->getLightVisibility(), 0.5f);
  const SpriteLight light = spriteLightWhereTheFireBurns(pictures);
  EXPECT_GT(light.overClearView, 20000.0) << "sprites fall where the fire burns";
  EXPECT_NEAR(light.overFire, light.overClearView, 0.03 * light.overClearView);

  while (wreck->isAlive()) wreck->update(0.1f);
  game->update(0.0f);
}

class ViewTargets : public MatchTest {};

// A camera takes its view's size as its view begins, whatever size it held.
TEST_F(ViewTargets, BeginningAViewGivesTheCameraItsSize) {
  Game* game = Game::instance();
  for (const bool first : {true, false}) {
    Camera* camera = first ? game->getCamera1() : game->getCamera2();
    camera->setViewportSize(100.0f, 150.0f);
    game->getRenderer()->beginCamera(camera);
    const Framebuffer* view = game->getRenderer()->getViewTarget(first);
    EXPECT_EQ(camera->getViewportWidth(), static_cast<float>(view->getWidth()));
    EXPECT_EQ(camera->getViewportHeight(), static_cast<float>(view->getHeight()));
  }
}

// However the views reached the window (finished into it, or copied there
// when drawn as wire frames), presenting them leaves the window's
// framebuffer bound for drawing and for reading, for the Hud and the swap.
TEST_F(ViewTargets, PresentingLeavesTheWindowBound) {
  Game* game = Game::instance();
  for (const bool wireFrame : {false, true}) {
    SCOPED_TRACE(wireFrame ? "wire frame" : "filled");
    if (game->isWireFrame() != wireFrame) game->toggleWireFrame();
    for (Camera* camera : {game->getCamera1(), game->getCamera2()}) {
      camera->updateFrustum();
      game->getRenderer()->beginCamera(camera);
      game->drawScene(camera);
    }
    game->getRenderer()->present();
    GLint drawing = -1;
    GLint reading = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawing);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &reading);
    EXPECT_EQ(drawing, 0);
    EXPECT_EQ(reading, 0);
  }
  if (game->isWireFrame()) game->toggleWireFrame();
}

// At any window size each camera ends a frame with its own view's size, so
// the next frame's frustum has the view's shape, not a bloom target's.
TEST_F(SunView, CamerasKeepTheirViewsShapeAtAWideWindow) {
  Game* game = Game::instance();
  Renderer* renderer = game->getRenderer();
  glfwSetWindowSize(glfw2::window(), 1366, 768);
  for (int i = 0; i < 200 && renderer->getWidth() != 1366; ++i) {
    glfwWaitEventsTimeout(0.05);
  }
  ASSERT_EQ(renderer->getWidth(), 1366);
  ASSERT_EQ(renderer->getHeight(), 768);
  for (const bool bloom : {true, false}) {
    SCOPED_TRACE(bloom ? "bloom on" : "bloom off");
    if (renderer->isBloomEnabled() != bloom) renderer->toggleBloom();
    turnFromTheSun(20.0f, 10.0f);
    game->draw();
    for (Camera* camera : {game->getCamera1(), game->getCamera2()}) {
      EXPECT_EQ(camera->getViewportWidth(), 683.0f);
      EXPECT_EQ(camera->getViewportHeight(), 768.0f);
      camera->updateFrustum();
      const std::vector<float> planes(camera->getFrustumPlanes(), camera->getFrustumPlanes() + 24);
      const glm::mat4 projection = camera->getProjection();
      camera->setViewportSize(683.0f, 768.0f);
      camera->updateFrustum();
      EXPECT_EQ(projection, camera->getProjection());
      EXPECT_EQ(planes, std::vector<float>(camera->getFrustumPlanes(), camera->getFrustumPlanes() + 24));
    }
  }
  if (!renderer->isBloomEnabled()) renderer->toggleBloom();
  glfwSetWindowSize(glfw2::window(), 800, 600);
  for (int i = 0; i < 200 && renderer->getWidth() != 800; ++i) {
    glfwWaitEventsTimeout(0.05);
  }
  EXPECT_EQ(renderer->getWidth(), 800);
}

// ---------------------------------------------------------------------------
// Profiling

// The bench's tables add the phases of a frame up: every phase of a frame,
// with the sun in view and bloom on or off, and of an update ends before the
// next one begins, unless it is a part of its parent ("update.physics" of
// "update"); and every place of the frame is timed.
TEST_F(SunView, ProfiledPhasesOfAFrameFollowEachOtherWithoutOverlap) {
  Game* game = Game::instance();
  Renderer* renderer = game->getRenderer();
  turnFromTheSun(0.0f, 12.0f);
  Profiler& profiler = Profiler::instance();
  profiler.setEnabled(true);
  std::map<std::string, double> phases;
  for (const bool bloom : {true, false}) {
    if (renderer->isBloomEnabled() != bloom) renderer->toggleBloom();
    game->draw();
    game->update(0.02f);
    for (const auto& [phase, spent] : profiler.takeFrame()) phases[phase] += spent;
  }
  profiler.setEnabled(false);
  if (!renderer->isBloomEnabled()) renderer->toggleBloom();

  EXPECT_EQ(profiler.takeOverlaps(), std::vector<std::string>{});
  for (const char* place : {"view1.shipsAndStations", "view1.powerUpShotsAndGrid", "view1.sky", "view1.dust",
                            "view1.wrecks", "view1.jets", "view1.sunQuery", "view1.flareSprites", "view1.bloom",
                            "view1.flareScreenPass", "view2.shipsAndStations", "view2.sunQuery", "view2.bloom",
                            "present", "hud", "swap", "update", "update.physics", "update.dust"})
    EXPECT_EQ(phases.count(place), 1u) << place;
}

}  // namespace
