/*
 * Presses the game's keys through simulated key events and checks what they change: the message
 * box, the switch's own state and, for some keys, the OpenGL state, jets, light or shaders behind
 * it. A table runs the on/off switches and the shader reload through a press and a second press.
 * Separate tests cover held keys, stray releases, the sky key, texture filters, wire frame, jets,
 * pause and reloading. The expectations are written for a match in its start state, so each test
 * counts on MatchTest providing one, and the OpenGL queries need a current context.
 */
#include "core/Game.h"
#include "geometry/Mesh.h"
#include "geometry/MeshManager.h"
#include "hud/Hud.h"
#include "window/Glfw2.h"
#include "window/Keys.h"
#include "physics/Rocket.h"
#include "physics/Ship.h"
#include "compositor/Renderer.h"
#include "render/Shader.h"
#include "render/ShaderManager.h"
#include "scene/Light.h"
#include "scene/OffGasBeam.h"
#include "support/NamedCase.h"
#include "support/MatchTest.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// Still finding this text in the box shows that no key has reported anything.
constexpr const char* kStartMessage = "Game started, arena opened, kill the bastard..";

// The singleton is looked up on each call, so the lambdas in the case table reach the game that
// exists when they run, not when the table is built.
Game* game() { return Game::instance(); }
Hud* hud() { return Game::instance()->getHud(); }
Renderer* renderer() { return Game::instance()->getRenderer(); }

// A key going down and up again, as a quick tap on the keyboard.
void tap(Key code) {
  // The release is needed for a later tap to count: a press of a key that is still down toggles
  // nothing.
  glfw2::simulateKey(code, KeyAction::Press);
  glfw2::simulateKey(code, KeyAction::Release);
}

bool endsWith(const std::string& text, const std::string& end) {
  // The size test must come first: for a text shorter than the ending the subtraction would wrap
  // round to a huge position and compare would throw.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The same message with its last word turned over.
std::string flipped(const std::string& message) {
  // "Switched pause on." loses its last 3 characters and becomes "Switched pause off.". A message
  // with neither ending, such as "Reloaded all Shaders.", comes back as it is, so key B expects
  // the same text twice.
  if (endsWith(message, "off.")) return message.substr(0, message.size() - 4) + "on.";
  if (endsWith(message, "on.")) return message.substr(0, message.size() - 3) + "off.";
  return message;
}

// Every switch's state, for checking that nothing else moved.
std::vector<bool> allSwitches() {
  // Holds one entry for each case in the switch table that has a state. F7 has no on/off state, so
  // its cube map has to be compared separately.
  const Game* g = game();
  const Renderer* r = renderer();
  return {g->isEnvironmentMapping(),    hud()->isStatsVisible(),  g->isWireFrame(),
          g->isLinearFiltering(),       g->isMipMapping(),        g->isUnbufferedGeometry(),
          r->isFrustumCullingEnabled(), g->isTransparency(),      g->isBulletDebugDrawing(),
          r->isBloomEnabled(),          r->isLensFlaresEnabled(), g->isPaused(),
          g->isParticleJetStreams(),    r->isVSyncEnabled()};
}

// The minification filter of the first texture of the ships' mesh.
GLint shipMinFilter() {
  // Needs a mesh with at least one texture. The query reads whatever is bound to the target, hence
  // the bind before it.
  const GLuint texture = *game()->getShip1()->getMesh()->getTextures().begin();
  GLint filter = 0;
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
  glBindTexture(GL_TEXTURE_2D, 0);
  return filter;
}

// The polygon mode of front faces.
GLint frontPolygonMode() {
  // OpenGL writes two values for this query, front and back, so the array must have room for both.
  GLint modes[2] = {0, 0};
  glGetIntegerv(GL_POLYGON_MODE, modes);
  return modes[0];
}

struct SwitchCase : testsupport::NamedCase {
  Key key;
  // The text expected after the first press; flipped() derives the one for the second.
  const char* message;
  // The switch's state, or nothing for a key that only acts.
  std::function<bool()> state;
};

class SwitchKeys : public MatchTest, public testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchKeys, ConfirmInTheMessageBoxAndFlipBackOnTheNextPress) {
  const SwitchCase& c = GetParam();
  ASSERT_EQ(hud()->getMessage(), kStartMessage);
  // Calling an empty std::function throws, so each use of the state is guarded.
  const bool before = c.state ? c.state() : false;

  tap(c.key);
  EXPECT_EQ(hud()->getMessage(), c.message);
  EXPECT_TRUE(hud()->isMessageVisible());
  if (c.state) {
    // Only a change is required here; which way the switch went is told by the message.
    EXPECT_NE(c.state(), before);
  }

  tap(c.key);
  EXPECT_EQ(hud()->getMessage(), flipped(c.message));
  if (c.state) {
    EXPECT_EQ(c.state(), before);
  }
}

// The last word of a message shows where its switch starts: F1 answers "off." first because it
// begins on, F3 "on." because it begins off.
INSTANTIATE_TEST_SUITE_P(
    FromStart, SwitchKeys,
    testing::Values(
        SwitchCase{"F1", Key::F1, "Switched environment mapping off.", [] { return game()->isEnvironmentMapping(); }},
        SwitchCase{"F2", Key::F2, "Switched performance stats display off.", [] { return hud()->isStatsVisible(); }},
        SwitchCase{"F3", Key::F3, "Switched wire frame on.", [] { return game()->isWireFrame(); }},
        SwitchCase{"F4", Key::F4, "Switched Linear Filtering off.", [] { return game()->isLinearFiltering(); }},
        SwitchCase{"F5", Key::F5, "Switched MipMapping off.", [] { return game()->isMipMapping(); }},
        SwitchCase{"F6", Key::F6, "Switched unbuffered geometry on.", [] { return game()->isUnbufferedGeometry(); }},
        SwitchCase{"F8", Key::F8, "Switched Frustum Culling off.",
                   [] { return renderer()->isFrustumCullingEnabled(); }},
        SwitchCase{"F9", Key::F9, "Switched transparency off.", [] { return game()->isTransparency(); }},
        SwitchCase{"F10", Key::F10, "Switched bullet debug drawing on.", [] { return game()->isBulletDebugDrawing(); }},
        SwitchCase{"F11", Key::F11, "Switched bloom effect off.", [] { return renderer()->isBloomEnabled(); }},
        SwitchCase{"F12", Key::F12, "Switched lense flares effect off.",
                   [] { return renderer()->isLensFlaresEnabled(); }},
        SwitchCase{"Pause", Key::Pause, "Switched pause on.", [] { return game()->isPaused(); }},
        SwitchCase{"N", Key::N, "Switched Particle JetStreams on.", [] { return game()->isParticleJetStreams(); }},
        SwitchCase{"V", Key::V, "Switched VSync on.", [] { return renderer()->isVSyncEnabled(); }},
        SwitchCase{"B", Key::B, "Reloaded all Shaders.", nullptr}),
    testing::PrintToStringParamName());

class Switches : public MatchTest {};

// The message is read at the press: during the frames after it a ship may
// pick up a power-up that lies where the clock-seeded spawn put it, and that
// message would replace the switch's.
TEST_F(Switches, HeldKeyTogglesOnceWhateverTheFrames) {
  glfw2::simulateKey(Key::F1, KeyAction::Press);
  EXPECT_EQ(hud()->getMessage(), "Switched environment mapping off.");
  // A second press without a release stands for a key held down. This one comes before any frame
  // has run, those in the loop after a whole update and draw.
  glfw2::simulateKey(Key::F1, KeyAction::Press);
  for (int frame = 0; frame < 5; ++frame) {
    game()->update(0.05f);
    game()->draw();
    glfw2::simulateKey(Key::F1, KeyAction::Press);
  }
  EXPECT_FALSE(game()->isEnvironmentMapping());
  glfw2::simulateKey(Key::F1, KeyAction::Release);
  EXPECT_FALSE(game()->isEnvironmentMapping());
}

TEST_F(Switches, ReleasesAndUnknownKeysChangeNothing) {
  // Makes a shader current, so that the last check can tell whether the release of B started a
  // reload, which would leave none.
  game()->draw();
  const std::vector<bool> start = allSwitches();
  const GLuint cubeMap = MeshManager::instance()->getCurrentCubeMap();
  // onKey is called directly because simulateKey passes on no release for a key that is not held.
  for (Key code : {Key::F1, Key::F3, Key::F7, Key::Pause, Key::N, Key::B}) onKey(code, KeyAction::Release);
  for (Key code : {Key::Z, Key::M, Key::Esc, Key::F13, Key::Unknown}) tap(code);
  // Releasing a key that is not held reports nothing.
  glfw2::simulateKey(Key::F2, KeyAction::Release);
  EXPECT_EQ(allSwitches(), start);
  EXPECT_EQ(MeshManager::instance()->getCurrentCubeMap(), cubeMap);
  EXPECT_EQ(hud()->getMessage(), kStartMessage);
  EXPECT_NE(game()->getShaderManager()->current(), nullptr);
}

// Two skies share a sun, so the light moves on the second press; the third
// comes back to the first sky.
TEST_F(Switches, SkyKeyMovesTheCubeMapLightAndSunOn) {
  MeshManager* meshes = MeshManager::instance();
  const GLuint first = meshes->getCurrentCubeMap();
  std::set<GLuint> skies{first};
  // Positions are stored as float vectors because std::set needs an ordering, which glm::vec3
  // lacks.
  std::set<std::vector<float>> lights{
      {game()->getLight()->getPosition().x, game()->getLight()->getPosition().y, game()->getLight()->getPosition().z}};
  for (int press = 1; press <= 3; ++press) {
    SCOPED_TRACE(press);
    const GLuint before = meshes->getCurrentCubeMap();
    tap(Key::F7);
    const glm::vec3 light = meshes->getLightPosition();
    EXPECT_NE(meshes->getCurrentCubeMap(), before);
    // The comparison is exact: light and sun must take over the position from MeshManager
    // unchanged.
    EXPECT_EQ(game()->getLight()->getPosition(), light);
    EXPECT_EQ(game()->getSun()->getPosition(), light);
    EXPECT_EQ(game()->getShip1()->getMesh()->getCubeMap(), meshes->getCurrentCubeMap());
    skies.insert(meshes->getCurrentCubeMap());
    lights.insert({light.x, light.y, light.z});
  }
  EXPECT_EQ(meshes->getCurrentCubeMap(), first);
  // The sets already hold the first sky and its light, so the third press adds nothing new: 3
  // skies and 2 light positions remain.
  EXPECT_EQ(skies.size(), 3u);
  EXPECT_EQ(lights.size(), 2u);
}

struct FilterCase : testsupport::NamedCase {
  // Tapped in this order from the start state, where both filters are on.
  std::vector<Key> keys;
  GLint filter;
};

class FilterKeys : public MatchTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(FilterKeys, SetTheShipTextureFilter) {
  ASSERT_EQ(shipMinFilter(), GL_LINEAR_MIPMAP_LINEAR);
  for (Key code : GetParam().keys) tap(code);
  EXPECT_EQ(shipMinFilter(), GetParam().filter);
}

// Linear filtering chooses between LINEAR and NEAREST, within a level and between levels alike,
// and mipmapping decides whether levels are used at all. F4 alone gives GL_NEAREST_MIPMAP_NEAREST,
// and F5 after it GL_NEAREST.
INSTANTIATE_TEST_SUITE_P(
    FromStart, FilterKeys,
    testing::Values(FilterCase{"LinearOff", {Key::F4}, GL_NEAREST_MIPMAP_NEAREST},
                    FilterCase{"MipMapOff", {Key::F5}, GL_LINEAR},
                    FilterCase{"BothOff", {Key::F4, Key::F5}, GL_NEAREST},
                    FilterCase{"BothBackOn", {Key::F4, Key::F5, Key::F5, Key::F4}, GL_LINEAR_MIPMAP_LINEAR}),
    testing::PrintToStringParamName());

TEST_F(Switches, WireFrameKeySetsLinesAndBackToFill) {
  ASSERT_EQ(frontPolygonMode(), GL_FILL);
  tap(Key::F3);
  EXPECT_EQ(frontPolygonMode(), GL_LINE);
  // The line mode must outlast a whole frame, so drawing may not leave the polygons filled.
  game()->draw();
  EXPECT_EQ(frontPolygonMode(), GL_LINE);
  tap(Key::F3);
  EXPECT_EQ(frontPolygonMode(), GL_FILL);
}

TEST_F(Switches, JetKeyTurnsTheFourShipJetsButNoRocketJets) {
  Ship* ship1 = game()->getShip1();
  Ship* ship2 = game()->getShip2();
  ship2->setPosition(ship1->getPosition() + glm::vec3(0.0f, 60.0f, 0.0f));
  // No frame runs after this, so the rocket and its jet are still there when the key is pressed.
  game()->addRocket(new Rocket(ship1, ship2));
  ASSERT_EQ(game()->getShipBeams().size(), 4u);
  ASSERT_EQ(game()->getRocketBeams().size(), 1u);
  OffGasBeam* rocketBeam = *game()->getRocketBeams().begin();
  const auto shipJetsEnabled = [] {
    int count = 0;
    for (const OffGasBeam* beam : game()->getShipBeams()) count += beam->isEnabled() ? 1 : 0;
    return count;
  };
  EXPECT_EQ(shipJetsEnabled(), 0);
  tap(Key::N);
  EXPECT_EQ(shipJetsEnabled(), 4);
  // The rocket's jet is on while the ships' jets are off, and N must leave it alone in both
  // directions.
  EXPECT_TRUE(rocketBeam->isEnabled());
  tap(Key::N);
  EXPECT_EQ(shipJetsEnabled(), 0);
  EXPECT_TRUE(rocketBeam->isEnabled());
}

TEST_F(Switches, PauseFreezesShipsAndMessageUntilPressedAgain) {
  Ship* ship1 = game()->getShip1();
  Ship* ship2 = game()->getShip2();
  // Lets the match run for a moment first, so the pause stops a game already under way.
  game()->update(0.1f);
  tap(Key::Pause);
  const glm::vec3 at1 = ship1->getPosition();
  const glm::vec3 at2 = ship2->getPosition();
  // Ten seconds pass here, more than the six that are enough to hide the message below, so its
  // staying visible shows that its timer stood still.
  for (int frame = 0; frame < 10; ++frame) game()->update(1.0f);
  EXPECT_EQ(ship1->getPosition(), at1);
  EXPECT_EQ(ship2->getPosition(), at2);
  EXPECT_TRUE(hud()->isMessageVisible());
  EXPECT_EQ(hud()->getMessage(), "Switched pause on.");

  tap(Key::Pause);
  EXPECT_EQ(hud()->getMessage(), "Switched pause off.");
  for (int frame = 0; frame < 6; ++frame) game()->update(1.0f);
  // Asks for more than one unit of travel, so a tiny drift does not pass for movement.
  EXPECT_GT(glm::length(ship1->getPosition() - at1), 1.0f);
  EXPECT_GT(glm::length(ship2->getPosition() - at2), 1.0f);
  EXPECT_FALSE(hud()->isMessageVisible());
}

TEST_F(Switches, ShadersComeBackAfterAReload) {
  game()->draw();
  tap(Key::B);
  // After a reload no shader is current until the next draw selects one.
  EXPECT_EQ(game()->getShaderManager()->current(), nullptr);
  game()->draw();
  ASSERT_NE(game()->getShaderManager()->current(), nullptr);
  // OpenGL never gives a program the id 0, so a nonzero id means a program object was created.
  EXPECT_NE(game()->getShaderManager()->current()->id(), 0u);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
