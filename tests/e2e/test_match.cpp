#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kHalf = 400;
constexpr int kHeight = 600;

void endWithEscape(GameProcess& game) {
  game.tap("Escape");
  const Exit exit = game.waitForExit(seconds(20));
  ASSERT_TRUE(exit.finished);
  EXPECT_FALSE(exit.signalled) << "signal " << exit.signal;
  EXPECT_EQ(exit.code, 0) << game.standardError();
}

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
  EXPECT_GT(difference(before, after, 0, 0, kHalf, kHeight), 5.0);
  EXPECT_GT(difference(before, after, kHalf, 0, 2 * kHalf, kHeight), 5.0);
  endWithEscape(game);
}

struct SteeringCase {
  const char* name;
  const char* key;
  bool leftView;
};

std::ostream& operator<<(std::ostream& out, const SteeringCase& c) { return out << c.name; }

class PlayerSteering : public testing::TestWithParam<SteeringCase> {};

// Rolling turns the whole view of that player; the other view only drifts
// with its ship's flight.
TEST_P(PlayerSteering, TurnsOnlyThatPlayersView) {
  const SteeringCase& c = GetParam();
  GameProcess game;
  ASSERT_TRUE(game.waitForStart()) << game.standardError();
  const Image before = game.screenshot(std::string("steer-") + c.name + "-before");
  game.hold(c.key, milliseconds(3000));
  const Image after = game.screenshot(std::string("steer-") + c.name + "-after");
  const double own = difference(before, after, c.leftView ? 0 : kHalf, 0, c.leftView ? kHalf : 2 * kHalf, kHeight);
  const double other = difference(before, after, c.leftView ? kHalf : 0, 0, c.leftView ? 2 * kHalf : kHalf, kHeight);
  EXPECT_GT(own, 2.0 * other) << "own " << own << " other " << other;
  endWithEscape(game);
}

INSTANTIATE_TEST_SUITE_P(Players, PlayerSteering,
                         testing::Values(SteeringCase{"playerOneRoll", "a", true},
                                         SteeringCase{"playerTwoRoll", "Left", false}),
                         [](const testing::TestParamInfo<SteeringCase>& info) { return info.param.name; });

}  // namespace
