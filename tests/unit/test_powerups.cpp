#include "audio/SoundManager.h"
#include "core/Game.h"
#include "core/PowerUpManager.h"
#include "hud/Hud.h"
#include "maths/Random.h"
#include "physics/DeadShip.h"
#include "physics/Ship.h"
#include "scene/PowerUp.h"
#include "support/NamedCase.h"
#include "support/MatchTest.h"

#include <SDL2/SDL_mixer.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <ostream>
#include <set>
#include <string>

namespace {

constexpr float kArenaHalfSize = 100.0f;
// Enough draws to make the spread checks dependable: 3000 spawns give 9000 coordinates and, with
// even odds, about 1000 of each type.
constexpr int kSpawns = 3000;

PowerUpManager* manager() { return PowerUpManager::instance(); }

// How often text occurs in out.
int countOf(const std::string& out, const std::string& text) {
  // The search resumes behind each match, so overlapping matches count once. The text must not be
  // empty, since the position would then never advance.
  int count = 0;
  for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + text.size())) ++count;
  return count;
}

// Spawns until the current power-up is of the given type.
void spawnType(PowerUpType type) {
  while (manager()->current()->getType() != type) manager()->generateNewPowerUp();
}

class PowerUpTest : public MatchTest {
 protected:
  void SetUp() override {
    ship = Game::instance()->getShip1();
    // Well inside the walls, so the few units flown in a test don't bring the ship to the arena's
    // edge at 100.
    ship->setPosition(-60.0f, -60.0f, -60.0f);
    // The other ship stays out of reach of whatever spawns.
    Game::instance()->getShip2()->setPosition(kArenaHalfSize * 3.0f, 0.0f, 0.0f);
  }
  // Puts the current power-up of that type right on the ship.
  void placeOnShip(PowerUpType type) {
    // Spawning also picks a new position, so the move onto the ship has to come after the type is
    // found.
    spawnType(type);
    manager()->current()->setPosition(ship->getPosition());
  }
  // Runs the ship's own updates and returns what it printed.
  std::string runShip(int frames, float dt) {
    // Only one stdout capture can be open at a time, so callers must close their own before they
    // call this.
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < frames; ++frame) ship->update(dt);
    return testing::internal::GetCapturedStdout();
  }
  Ship* ship = nullptr;
};

// The first power-up comes from the generator seeded with the clock in
// whole seconds, so matches started in different seconds place it
// differently: its type and place are the first draws after seeding with
// one of the seconds since this test process began. (A match test seeds the
// generator again, so this one starts the game as the game does.)
TEST(PowerUpSpawn, FirstIsDrawnAfterSeedingWithTheClock) {
  Game::instance()->init();
  const PowerUp* first = manager()->current();
  const glm::vec3 placed = first->getPosition();
  const std::time_t now = std::time(nullptr);
  std::time_t seed = 0;
  for (std::time_t second = now; second > now - 600 && !seed; --second) {
    std::srand(static_cast<unsigned>(second));
    const int type = std::rand() % 3;
    const float z = randomFloat(-90.0f, 90.0f);
    const float y = randomFloat(-90.0f, 90.0f);
    const float x = randomFloat(-90.0f, 90.0f);
    if (type == static_cast<int>(first->getType()) && glm::vec3(x, y, z) == placed) seed = second;
  }
  EXPECT_NE(seed, 0) << "placed at " << placed.x << ", " << placed.y << ", " << placed.z;
}

TEST_F(PowerUpTest, SpawnsStayTenFromEveryWallAndCoverTheVolume) {
  // Both start at the opposite wall, so the first coordinate replaces them. They are shared by the
  // three axes.
  float lowest = kArenaHalfSize;
  float highest = -kArenaHalfSize;
  for (int spawn = 0; spawn < kSpawns; ++spawn) {
    manager()->generateNewPowerUp();
    const glm::vec3 p = manager()->current()->getPosition();
    for (int axis = 0; axis < 3; ++axis) {
      ASSERT_GE(p[axis], -90.0f) << "spawn " << spawn;
      ASSERT_LE(p[axis], 90.0f) << "spawn " << spawn;
      lowest = std::min(lowest, p[axis]);
      highest = std::max(highest, p[axis]);
    }
  }
  EXPECT_LT(lowest, -85.0f);
  EXPECT_GT(highest, 85.0f);
}

// The match tumbles the current power-up 20 degrees a second about each of
// its own axes in turn: after a second of play in ten updates it stands
// turned by ten steps of 2 degrees about x, then y, then z.
TEST_F(PowerUpTest, MatchTumblesTheCurrentPowerUpTwentyDegreesASecond) {
  Game* game = Game::instance();
  PowerUp* current = manager()->current();
  glm::mat4 expected = current->getModelMatrix();
  for (int step = 0; step < 10; ++step) {
    game->update(0.1f);
    for (const glm::vec3 axis : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)})
      expected = expected * glm::rotate(glm::mat4(1.0f), glm::radians(2.0f), axis);
  }
  ASSERT_EQ(manager()->current(), current) << "collected during the test";
  const glm::mat4 turned = current->getModelMatrix();
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) EXPECT_NEAR(turned[column][row], expected[column][row], 1e-4f);
}

TEST_F(PowerUpTest, EveryTypeComesUpAndKeepsItsOwnObject) {
  std::map<PowerUpType, int> counts;
  std::map<PowerUpType, std::set<const PowerUp*>> objects;
  for (int spawn = 0; spawn < kSpawns; ++spawn) {
    manager()->generateNewPowerUp();
    const PowerUp* current = manager()->current();
    ++counts[current->getType()];
    objects[current->getType()].insert(current);
  }
  ASSERT_EQ(counts.size(), 3u);
  for (PowerUpType type : {PowerUpType::RocketPlus, PowerUpType::ArmorPlus, PowerUpType::Boost}) {
    SCOPED_TRACE(static_cast<int>(type));
    EXPECT_GT(counts[type], kSpawns / 5);
    EXPECT_EQ(objects[type].size(), 1u);
  }
  EXPECT_NE(*objects[PowerUpType::RocketPlus].begin(), *objects[PowerUpType::ArmorPlus].begin());
  EXPECT_NE(*objects[PowerUpType::ArmorPlus].begin(), *objects[PowerUpType::Boost].begin());
  // Those three are all the manager keeps, each under its own type.
  const std::map<PowerUpType, PowerUp*>& kept = manager()->getPowerUps();
  EXPECT_EQ(kept.size(), 3u);
  for (const auto& [type, powerUp] : kept) {
    EXPECT_EQ(powerUp->getType(), type);
    EXPECT_EQ(objects[type], std::set<const PowerUp*>{powerUp});
  }
}

// Braces fill the base's name first, then the offset from the ship and the expected outcome.
struct ReachCase : testsupport::NamedCase {
  glm::vec3 offset;
  bool collected;
};

class PowerUpReach : public PowerUpTest, public testing::WithParamInterface<ReachCase> {};

TEST_P(PowerUpReach, CollectedOnlyWithinTen) {
  const ReachCase& c = GetParam();
  spawnType(PowerUpType::RocketPlus);
  const PowerUp* powerUp = manager()->current();
  manager()->current()->setPosition(ship->getPosition() + c.offset);
  const int rockets = ship->getRockets();
  testing::internal::CaptureStdout();
  // Called directly instead of through update, so the ship does not fly on and the distance stays
  // exactly the offset.
  ship->collectPowerUp();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(ship->getRockets(), rockets + (c.collected ? 1 : 0));
  EXPECT_EQ(out.find("collected") != std::string::npos, c.collected) << out;
  if (!c.collected) {
    EXPECT_EQ(manager()->current(), powerUp);
  }
}

// The diagonals prove that the straight-line distance counts: 5.7 on each axis is about 9.87 away,
// 5.84 about 10.12, though each single axis is far below ten.
INSTANTIATE_TEST_SUITE_P(Distances, PowerUpReach,
                         testing::Values(ReachCase{"Inside", {9.9f, 0.0f, 0.0f}, true},
                                         ReachCase{"InsideDiagonal", {5.7f, -5.7f, 5.7f}, true},
                                         ReachCase{"Outside", {0.0f, 10.1f, 0.0f}, false},
                                         ReachCase{"OutsideDiagonal", {-5.84f, 5.84f, -5.84f}, false}),
                         testing::PrintToStringParamName());

TEST_F(PowerUpTest, RocketPlusAddsOneRocketAndSaysSo) {
  const int rockets = ship->getRockets();
  placeOnShip(PowerUpType::RocketPlus);
  // One update is enough: at cruise speed 7 the ship moves 0.35 in 0.05 s and stays within reach.
  const std::string out = runShip(1, 0.05f);
  EXPECT_EQ(ship->getRockets(), rockets + 1);
  EXPECT_NE(out.find(ship->getName() + ": RocketPlus collected\n"), std::string::npos) << out;
  EXPECT_EQ(Game::instance()->getHud()->getMessage(), ship->getName() + ": RocketPlus collected");
}

TEST_F(PowerUpTest, ArmorPlusRestoresFullHealth) {
  testing::internal::CaptureStdout();
  ship->hit(0.8f);
  testing::internal::GetCapturedStdout();
  // Compared with a tolerance because 1 - 0.8 is not exact in floats. The restored value below is
  // compared exactly, as it must be full health and not a sum.
  ASSERT_NEAR(ship->getHealth(), 0.2f, 1e-5f);
  placeOnShip(PowerUpType::ArmorPlus);
  const std::string out = runShip(1, 0.05f);
  EXPECT_EQ(ship->getHealth(), 1.0f);
  EXPECT_NE(out.find(ship->getName() + ": ArmorPlus collected\n"), std::string::npos) << out;
  EXPECT_EQ(Game::instance()->getHud()->getMessage(), ship->getName() + ": ArmorPlus collected");
}

// A second boost during the first one neither extends nor restarts it.
TEST_F(PowerUpTest, BoostRunsTenSecondsFromTheFirstPickUp) {
  ASSERT_EQ(ship->getCurrentSpeed(), 7.0f);
  placeOnShip(PowerUpType::Boost);
  std::string out = runShip(1, 0.1f);
  ASSERT_TRUE(ship->isBoostActive());
  EXPECT_NE(out.find(ship->getName() + ": Boost collected\n"), std::string::npos) << out;
  // Five seconds in, about half of the boost is used up when the second one is placed.
  out = runShip(50, 0.1f);
  EXPECT_EQ(ship->getCurrentSpeed(), 28.0f);

  placeOnShip(PowerUpType::Boost);
  out = runShip(1, 0.1f);
  EXPECT_NE(out.find("Boost collected"), std::string::npos) << out;
  // Now 1 + 50 + 1 + 42 = 94 updates have run, 9.4 s, so the first boost must still hold.
  out = runShip(42, 0.1f);
  EXPECT_TRUE(ship->isBoostActive());
  EXPECT_EQ(ship->getCurrentSpeed(), 28.0f);
  EXPECT_EQ(out.find("Boost expired"), std::string::npos) << out;

  // This reaches 104 updates, 10.4 s. Had the second pick-up restarted the time, the boost would
  // run to about 15 s.
  out = runShip(10, 0.1f);
  EXPECT_FALSE(ship->isBoostActive());
  EXPECT_EQ(ship->getCurrentSpeed(), 7.0f);
  EXPECT_EQ(countOf(out, ship->getName() + ": 0.1 Boost expired\n"), 1) << out;
}

// A boost does not run on while the ship has no health left; from an
// ArmorPlus on it runs its ten seconds.
TEST_F(PowerUpTest, BoostStandsStillAtZeroHealth) {
  placeOnShip(PowerUpType::Boost);
  std::string out = runShip(1, 0.1f);
  ASSERT_TRUE(ship->isBoostActive());
  testing::internal::CaptureStdout();
  // Two halves are exact in floats, so health lands on exactly zero.
  ship->hit(0.5f);
  ship->hit(0.5f);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(ship->getHealth(), 0.0f);
  // Fifteen seconds, longer than a whole boost, so a timer that still ran would show.
  out = runShip(150, 0.1f);
  EXPECT_TRUE(ship->isBoostActive());
  EXPECT_EQ(out.find("Boost expired"), std::string::npos) << out;

  placeOnShip(PowerUpType::ArmorPlus);
  out = runShip(1, 0.1f);
  ASSERT_EQ(ship->getHealth(), 1.0f);
  // With the pick-up update and the ArmorPlus update this makes at most 100 live updates, 10 s.
  // The four after it carry the boost past its end.
  out = runShip(98, 0.1f);
  EXPECT_TRUE(ship->isBoostActive());
  out = runShip(4, 0.1f);
  EXPECT_FALSE(ship->isBoostActive());
  EXPECT_EQ(countOf(out, "Boost expired\n"), 1) << out;
}

// While a boost runs, every update sets the cruise speed back to 28, so a
// brake lasts only its two updates of near standstill.
TEST_F(PowerUpTest, BrakingDuringBoostKeepsTheBoostedSpeed) {
  placeOnShip(PowerUpType::Boost);
  runShip(2, 0.1f);
  ASSERT_EQ(ship->getCurrentSpeed(), 28.0f);
  ship->brake();
  // Three updates: the two slowed by the brake and one more, in which the speed must be back.
  runShip(3, 0.1f);
  EXPECT_EQ(ship->getCurrentSpeed(), 28.0f);
}

// A ship that dies while boosting leaves a wreck flying on at 28 along
// its nose.
TEST_F(PowerUpTest, WreckOfABoostingShipFliesAtTwentyEight) {
  placeOnShip(PowerUpType::Boost);
  runShip(2, 0.1f);
  // Column 1 is the ship's local Y axis in world space. It is read before die() so that it shows
  // the heading at the moment of death.
  const glm::vec3 nose(ship->getModelMatrix()[1]);
  // A copy, so that wrecks already in the match can be told from the new one.
  const Registry<DeadShip> before = Game::instance()->getDeadShips();
  testing::internal::CaptureStdout();
  ship->die();
  testing::internal::GetCapturedStdout();
  for (DeadShip* wreck : Game::instance()->getDeadShips()) {
    if (holds(before, wreck)) continue;
    const glm::vec3 flight = wreck->getFlightVector();
    EXPECT_NEAR(flight.x, 28.0f * nose.x, 1e-4f);
    EXPECT_NEAR(flight.y, 28.0f * nose.y, 1e-4f);
    EXPECT_NEAR(flight.z, 28.0f * nose.z, 1e-4f);
  }
  // Also guards the loop above, which would check nothing if no wreck had been added.
  EXPECT_EQ(Game::instance()->getDeadShips().size(), before.size() + 1);
}

// Each pick-up plays its own sound: RocketPlus, ArmorPlus or Boost.
TEST_F(PowerUpTest, EachPickUpPlaysItsSound) {
  const SoundId sounds[] = {SoundId::RocketPlus, SoundId::ArmorPlus, SoundId::Boost};
  const PowerUpType types[] = {PowerUpType::RocketPlus, PowerUpType::ArmorPlus, PowerUpType::Boost};
  for (size_t pickUp = 0; pickUp < 3; ++pickUp) {
    SCOPED_TRACE(static_cast<int>(types[pickUp]));
    // Silences all three channels first, so a sound left from the previous round can't count as
    // this pick-up's.
    for (const SoundId id : sounds) Mix_HaltChannel(SoundManager::channelOf(id));
    placeOnShip(types[pickUp]);
    runShip(1, 0.05f);
    // Checks all three channels per pick-up, so a wrong sound playing beside the right one fails
    // too.
    for (size_t sound = 0; sound < 3; ++sound)
      EXPECT_EQ(Mix_Playing(SoundManager::channelOf(sounds[sound])) != 0, sound == pickUp)
          << "channel " << SoundManager::channelOf(sounds[sound]);
  }
}

TEST_F(PowerUpTest, NewPowerUpIsScaledDownAndStillAtNoTime) {
  PowerUp powerUp(PowerUpType::Boost);
  EXPECT_EQ(static_cast<int>(powerUp.getType()), 2);
  const glm::mat4 scaled(glm::vec4(0.003f, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f, 0.003f, 0.0f, 0.0f),
                         glm::vec4(0.0f, 0.0f, 0.003f, 0.0f), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(powerUp.getModelMatrix(), scaled);
  // A zero time step must leave the matrix exactly as it was, hence no tolerance.
  powerUp.update(0.0f);
  EXPECT_EQ(powerUp.getModelMatrix(), scaled);
}

// Spawns right after one another must not land on the same spot, or a ship
// parked there would collect every frame.
TEST_F(PowerUpTest, ParkedShipCollectsOnce) {
  placeOnShip(PowerUpType::RocketPlus);
  const int rockets = ship->getRockets();
  // Twenty updates cover 0.4 s, in which a ship at speed 7 flies just 2.8 units, so it would still
  // be near a power-up that respawned in place.
  const std::string out = runShip(20, 0.02f);
  EXPECT_EQ(countOf(out, "collected"), 1) << out;
  EXPECT_EQ(ship->getRockets(), rockets + 1);
  EXPECT_GT(glm::length(manager()->current()->getPosition() - ship->getPosition()), 10.0f);
}

}  // namespace
