/*
 * Checks the match as it stands before anything is updated, drawn or pressed. A table of
 * positions, light values and sizes is compared with what the Game singleton returns, each row
 * carrying its own function that reads one vector. One larger test then checks that the lists and
 * registries hold the same objects as the game's getters return, by pointer and by count. Both
 * fixtures derive from MatchTest and read the game through Game::instance().
 */
#include "audio/SoundManager.h"
#include "core/Game.h"
#include "physics/Ship.h"
#include "physics/SpaceStation.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Limes.h"
#include "scene/OffGasBeam.h"
#include "scene/Skybox.h"
#include "scene/SpaceDust.h"
#include "support/MatchTest.h"
#include "support/NamedCase.h"

#include <SDL2/SDL_mixer.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <ostream>
#include <set>
#include <vector>

namespace {

// An absolute bound. Floats near 337 lie about 3e-5 apart, so the light's coordinates may still be
// off by a few rounding steps.
constexpr float kTolerance = 1e-4f;

void expectNear(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance);
  EXPECT_NEAR(actual.y, expected.y, kTolerance);
  EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// The lightPosition and sunPosition rows share this value, so the sun must sit where the light is.
// It has to stay above kSceneValues, which copies it while the globals are initialised in order.
const glm::vec3 kLightPosition(337.436f, -189.451f, 319.029f);

// A value the built scene must hold, as the game reads it back.
struct SceneValue : testsupport::NamedCase {
  // Takes the game as a parameter because the table is built before main, when no fixture has run
  // yet.
  std::function<glm::vec3(const Game&)> actual;
  glm::vec3 expected;
};

// The index counts from 0 in the registry's iteration order. With too few stations, at() throws
// and the row fails instead of reading past the end.
glm::vec3 station(const Game& game, size_t index) {
  return std::vector<SpaceStation*>(game.getStations().begin(), game.getStations().end()).at(index)->getPosition();
}

// The length of each of the first three matrix columns is the scale along that axis, whatever the
// rotation: a column (0, 40, 0) gives 40. The fourth column, the translation, is left out.
glm::vec3 sunScale(const Game& game) {
  const glm::mat4& m = game.getSun()->getModelMatrix();
  return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

// The station rows fix the order of the registry as well as the positions.
const std::vector<SceneValue> kSceneValues = {
    {"station1", [](const Game& g) { return station(g, 0); }, {0, 0, 0}},
    {"station2", [](const Game& g) { return station(g, 1); }, {25, 25, 25}},
    {"station3", [](const Game& g) { return station(g, 2); }, {25, -25, 25}},
    {"station4", [](const Game& g) { return station(g, 3); }, {25, 25, -25}},
    {"station5", [](const Game& g) { return station(g, 4); }, {-25, 25, 25}},
    {"station6", [](const Game& g) { return station(g, 5); }, {25, -25, -25}},
    {"lightPosition", [](const Game& g) { return g.getLight()->getPosition(); }, kLightPosition},
    {"lightAttenuation", [](const Game& g) { return g.getLight()->getAttenuation(); }, {0.01f, 0.01f, 0.0f}},
    {"lightAmbient", [](const Game& g) { return g.getLight()->getAmbient(); }, {1.0f, 0.98f, 1.0f}},
    {"lightDiffuse", [](const Game& g) { return g.getLight()->getDiffuse(); }, {1.0f, 0.98f, 1.0f}},
    {"lightSpecular", [](const Game& g) { return g.getLight()->getSpecular(); }, {1.0f, 1.0f, 1.0f}},
    {"sunPosition", [](const Game& g) { return g.getSun()->getPosition(); }, kLightPosition},
    {"sunScale", sunScale, {40.0f, 40.0f, 40.0f}},
};

class StartScene : public MatchTest, public testing::WithParamInterface<SceneValue> {};

TEST_P(StartScene, HoldsItsValue) {
  const SceneValue& value = GetParam();
  expectNear(value.actual(*Game::instance()), value.expected);
}

// The printed form of a row becomes part of its test name, so it must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Values, StartScene, testing::ValuesIn(kSceneValues), testing::PrintToStringParamName());

class StartRegistries : public MatchTest {};

// Who is where: each player's ship, camera and two jets, the furniture in
// the update registry, the one light, and the music playing.
TEST_F(StartRegistries, HoldTheSceneAndTheMusicPlays) {
  const Game& game = *Game::instance();
  Ship* ship1 = game.getShip1();
  Ship* ship2 = game.getShip2();
  // Order counts here: ship1 must come before ship2.
  ASSERT_EQ(game.ships(), (std::list<Ship*>{ship1, ship2}));
  EXPECT_EQ(ship1->getName(), "Talvorund");
  EXPECT_EQ(ship2->getName(), "Kestrani");
  for (const Camera* camera : {game.getCamera1(), game.getCamera2()}) {
    const bool first = camera == game.getCamera1();
    EXPECT_EQ(camera->getPlayerNumber(), first ? 1 : 2);
    EXPECT_EQ(camera->isFirstView(), first);
    EXPECT_EQ(camera->getTarget(), first ? ship1 : ship2);
  }

  // Two jets per ship, 1.2 to either side of it, off until switched on.
  ASSERT_EQ(game.getShipBeams().size(), 4u);
  for (const Ship* ship : {ship1, ship2})
    for (const float side : {-1.2f, 1.2f}) {
      // The offset is in the ship's own space, and w = 1 lets the matrix apply the ship's position
      // too.
      const glm::vec3 emitter(ship->getModelMatrix() * glm::vec4(side, 0.0f, 0.0f, 1.0f));
      int found = 0;
      // Searching by position makes the order of the beams irrelevant. Exactly one match rules out
      // both a missing jet and two in the same spot.
      for (const OffGasBeam* beam : game.getShipBeams())
        if (glm::length(beam->getEmitter() - emitter) < kTolerance) ++found;
      EXPECT_EQ(found, 1) << ship->getName() << " jet at " << side;
    }
  for (const OffGasBeam* beam : game.getShipBeams()) EXPECT_FALSE(beam->isEnabled());

  std::vector<const Object*> updated = {
      ship1, ship2, game.getSkybox(), game.getLimes(), game.getSpaceDust(), game.getSun(), game.getLight()};
  updated.insert(updated.end(), game.getShipBeams().begin(), game.getShipBeams().end());
  updated.insert(updated.end(), game.getStations().begin(), game.getStations().end());
  for (const Object* object : updated) EXPECT_TRUE(holds(game.getObjects(), object));
  const size_t shots = game.getProjectiles().size() + game.getRockets().size() + game.getRocketBeams().size();
  // With every listed object found above, equal sizes leave no room for an unlisted one. Without
  // shots or dead ships that is 7 + 4 + 6 = 17 objects.
  EXPECT_EQ(game.getObjects().size(), updated.size() + shots + game.getDeadShips().size());
  EXPECT_EQ(game.getStations().size(), 6u);
  EXPECT_EQ(game.getLights(), (Registry<Light>{game.getLight()}));

  EXPECT_TRUE(Mix_Playing(SoundManager::channelOf(SoundId::Music)));
}

}  // namespace
