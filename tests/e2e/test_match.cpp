#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kHalf = 400;
constexpr int kHeight = 600;

TEST(Match, BothViewsShowTheSkyTheGridAndTheirOwnScene) {
  GameProcess game;
  ASSERT_TRUE(game.waitForStart()) << game.standardError();
  const Image shot = game.screenshot("match-start");
  ASSERT_EQ(shot.width, 2 * kHalf);
  for (int x0 : {0, kHalf}) {
    SCOPED_TRACE(x0 == 0 ? "left view" : "right view");
    EXPECT_GT(shot.meanBrightness(x0, 0, x0 + kHalf, kHeight), 8.0);
    EXPECT_GE(shot.distinctColours(x0, 0, x0 + kHalf, kHeight), 1000);
    EXPECT_GT(shot.greenPixels(x0, 0, x0 + kHalf, kHeight), 500);
  }
  Image right = shot;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kHalf; ++x)
      for (int c = 0; c < 3; ++c) right.rgb[(y * shot.width + x) * 3 + c] = shot.at(x + kHalf, y)[c];
  EXPECT_GT(difference(shot, right, 0, 0, kHalf, kHeight), 5.0) << "both views look the same";
  endWithEscape(game);
}

TEST(Match, SelfDestructKillsBothShipsAndTheyComeBack) {
  GameProcess game;
  ASSERT_TRUE(game.waitForStart()) << game.standardError();
  const Image before = game.screenshot("selfdestruct-before");
  game.hold("h", milliseconds(200));
  ASSERT_TRUE(game.waitForOutput("Ship Talvorund is dead now..\n"));
  ASSERT_TRUE(game.waitForOutput("Ship Kestrani is dead now..\n"));
  std::this_thread::sleep_for(milliseconds(500));
  const Image after = game.screenshot("selfdestruct-after");
  // Each ship reappears elsewhere, so each view shows another part of the arena.
  EXPECT_GT(differenceIn(before, after, kLeftView), 5.0);
  EXPECT_GT(differenceIn(before, after, kRightView), 5.0);
  endWithEscape(game);
}

// Both ships' death counts from the console, once they have stopped
// changing (a frame prints one ship's death before the other's).
std::pair<int, int> settledDeathCounts(const GameProcess& game) {
  const auto counts = [&game] {
    const std::string out = game.standardOutput();
    return std::make_pair(countOccurrences(out, "Ship Talvorund is dead now..\n"),
                          countOccurrences(out, "Ship Kestrani is dead now..\n"));
  };
  std::pair<int, int> before = counts();
  for (;;) {
    std::this_thread::sleep_for(milliseconds(500));
    const std::pair<int, int> now = counts();
    if (now == before) return now;
    before = now;
  }
}

// Taps, a hold and a tap during a pause of the self-destruct key: every
// frame that sees it destroys both ships, and a paused match sees nothing,
// not even once the pause ends.
TEST(Match, SelfDestructDestroysBothShipsAlikeAndNotWhilePaused) {
  GameProcess game;
  ASSERT_TRUE(game.waitForStart()) << game.standardError();
  for (int tap = 0; tap < 3; ++tap) {
    game.press("h");
    std::this_thread::sleep_for(milliseconds(300));
  }
  game.hold("h", milliseconds(400));
  const std::pair<int, int> played = settledDeathCounts(game);
  EXPECT_GE(played.first, 4) << "a tap was lost";
  EXPECT_EQ(played.first, played.second) << "Talvorund died " << played.first << " times, Kestrani " << played.second;

  game.tap("Pause");
  std::this_thread::sleep_for(milliseconds(1000));
  game.press("h");
  EXPECT_EQ(settledDeathCounts(game), played) << "a tap while paused destroyed a ship";
  game.tap("Pause");
  std::this_thread::sleep_for(milliseconds(1000));
  EXPECT_EQ(settledDeathCounts(game), played) << "a tap while paused acted once the pause ended";

  // Escape ends a paused match too.
  game.tap("Pause");
  std::this_thread::sleep_for(milliseconds(500));
  endWithEscape(game);
}

// The red of a laser bolt.
bool isLaser(const uint8_t* p) { return p[0] > 150 && p[0] > 2 * p[1] && p[0] > 2 * p[2]; }

TEST(Match, HeldLaserKeyFiresBoltsAheadOfTheShip) {
  GameProcess game;
  ASSERT_TRUE(game.waitForStart()) << game.standardError();
  const Image before = game.screenshot("laser-before");
  game.keyDown("Control_L");
  std::this_thread::sleep_for(milliseconds(1500));
  const Image firing = game.screenshot("laser-firing");
  game.keyUp("Control_L");
  // The bolts fly off straight ahead, just above the ship in its own view.
  const Region ahead{150, 100, 250, 330};
  EXPECT_GT(countPixels(firing, ahead, isLaser), countPixels(before, ahead, isLaser) + 10);
  endWithEscape(game);
}

struct SteeringCase {
  const char* name;
  const char* key;
  bool leftView;
};

std::ostream& operator<<(std::ostream& out, const SteeringCase& c) { return out << c.name; }

class PlayerSteering : public testing::TestWithParam<SteeringCase> {};

// A player's camera key swings that player's view round its ship; the other
// view only drifts with its ship's flight. (Camera keys act at the real frame
// time; turning the ship itself goes through the physics world, whose
// sub-step limit slows it down on a slow machine, so the unit tests cover it.)
TEST_P(PlayerSteering, TurnsOnlyThatPlayersView) {
  const SteeringCase& c = GetParam();
  GameProcess game;
  ASSERT_TRUE(game.waitForStart()) << game.standardError();
  const Image before = game.screenshot(std::string("steer-") + c.name + "-before");
  game.hold(c.key, milliseconds(3000));
  const Image after = game.screenshot(std::string("steer-") + c.name + "-after");
  const double own = differenceIn(before, after, c.leftView ? kLeftView : kRightView);
  const double other = differenceIn(before, after, c.leftView ? kRightView : kLeftView);
  EXPECT_GT(own, 1.5 * other) << "own " << own << " other " << other;
  endWithEscape(game);
}

INSTANTIATE_TEST_SUITE_P(Players, PlayerSteering,
                         testing::Values(SteeringCase{"playerOneOrbit", "3", true},
                                         SteeringCase{"playerTwoOrbit", "9", false}),
                         [](const testing::TestParamInfo<SteeringCase>& info) { return info.param.name; });

}  // namespace
