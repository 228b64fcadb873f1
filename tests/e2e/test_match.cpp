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

// Player 1's controller probes joystick 0 and player 2's joystick 1, once
// each at start-up; with none attached each says so, in that order.
TEST(Match, StartReportsJoystickZeroThenOne) {
  GameProcess game;
  ASSERT_TRUE(game.waitForStart()) << game.standardError();
  const std::string out = game.standardOutput();
  EXPECT_EQ(countOccurrences(out, "Joystick 0: no joystick detected \nJoystick 1: no joystick detected \n"), 1) << out;
  EXPECT_EQ(countOccurrences(out, "Joystick "), 2) << out;
  endWithEscape(game);
}

// Where each player's own ship sits in its view, seen from the chase camera.
constexpr Region kOwnShip[] = {{110, 310, 290, 420}, {kHalf + 110, 310, kHalf + 290, 420}};

// How many pixels of a region changed clearly between two pictures.
int changedPixels(const Image& a, const Image& b, const Region& r) {
  int count = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) count += changedAt(a, b, x, y);
  return count;
}

// Both ships' death counts from the console, once they have stopped
// changing (a frame prints one ship's death before the other's).
std::pair<int, int> settledDeathCounts(const GameProcess& game) {
  const auto counts = [&game] {
    const std::string out = game.standardOutput();
    return std::make_pair(countOccurrences(out, "Ship Talvorund is dead now..\n"),
                          countOccurrences(out, "Ship Kestrani is dead now..\n"));
  };
  const auto deadline = std::chrono::steady_clock::now() + seconds(20);
  std::pair<int, int> before = counts();
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(500));
    const std::pair<int, int> now = counts();
    if (now == before) return now;
    before = now;
  }
  ADD_FAILURE() << "the ships kept dying for twenty seconds";
  return before;
}

// After the self-destruct each ship is somewhere else, and each view shows
// its own ship again: switching environment mapping in a paused match
// changes only ships and stations, and it changes the pixels where the own
// ship sits. (A view that went black, or lost its ship, has nothing there
// to change.)
TEST(Match, SelfDestructKillsBothShipsAndTheyComeBack) {
  GameProcess game;
  ASSERT_TRUE(game.waitForStart()) << game.standardError();
  const Image before = game.screenshot("selfdestruct-before");
  game.press("h");
  ASSERT_TRUE(game.waitForOutput("Ship Talvorund is dead now..\n"));
  ASSERT_TRUE(game.waitForOutput("Ship Kestrani is dead now..\n"));
  const Image after = freeze(game, "selfdestruct-after");
  EXPECT_GT(differenceIn(before, after, kLeftView), 5.0);
  EXPECT_GT(differenceIn(before, after, kRightView), 5.0);

  game.tap("F1");
  const Image plain = waitFor(
      game,
      [&](const Image& shot) {
        return changedPixels(after, shot, kOwnShip[0]) > 0 && changedPixels(after, shot, kOwnShip[1]) > 0;
      },
      "selfdestruct-plain");
  for (size_t view = 0; view < 2; ++view) {
    SCOPED_TRACE(view == 0 ? "left view" : "right view");
    EXPECT_GT(changedPixels(after, plain, kOwnShip[view]), 300);
  }
  endWithEscape(game);
}

// Every press and release of the self-destruct key between two frames
// destroys each ship exactly once, however long the frames take; a paused
// match sees no press, not even once the pause ends.
TEST(Match, EachPressOfSelfDestructDestroysBothShipsOnce) {
  GameProcess game;
  ASSERT_TRUE(game.waitForStart()) << game.standardError();
  constexpr int kPresses = 3;
  for (int press = 0; press < kPresses; ++press) {
    game.press("h");
    std::this_thread::sleep_for(milliseconds(400));
  }
  const std::pair<int, int> played = settledDeathCounts(game);
  EXPECT_EQ(played, std::make_pair(kPresses, kPresses));

  game.tap("Pause");
  std::this_thread::sleep_for(milliseconds(1000));
  game.press("h");
  EXPECT_EQ(settledDeathCounts(game), played) << "a press while paused destroyed a ship";
  game.tap("Pause");
  std::this_thread::sleep_for(milliseconds(1000));
  EXPECT_EQ(settledDeathCounts(game), played) << "a press while paused acted once the pause ended";

  // Escape ends a paused match too.
  game.tap("Pause");
  std::this_thread::sleep_for(milliseconds(500));
  endWithEscape(game);
}

// Held, the key destroys both ships in every frame it is down for: more
// than once in a hold of many frames, and each ship as often as the other.
TEST(Match, HeldSelfDestructDestroysBothShipsInEveryFrame) {
  GameProcess game;
  ASSERT_TRUE(game.waitForStart()) << game.standardError();
  game.hold("h", milliseconds(800));
  const std::pair<int, int> deaths = settledDeathCounts(game);
  EXPECT_GE(deaths.first, 2);
  EXPECT_EQ(deaths.first, deaths.second);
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
