#include "support/Pictures.h"
#include "support/StartedGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace {

constexpr int kHalf = 400;

constexpr std::array<Region, 2> kViews{{kLeftView, kRightView}};
// Where the player's own ship and its engines sit in its view, and what
// streams out behind them, seen from the chase camera.
constexpr std::array<Region, 2> kBehindOwnShip{{{60, 300, 340, 460}, {kHalf + 60, 300, kHalf + 340, 460}}};

// For failure messages.
const char* viewName(size_t view) { return view == 0 ? "left view" : "right view"; }

// Mean of the three channels.
int brightness(const uint8_t* p) { return (p[0] + p[1] + p[2]) / 3; }

// Waits until both views differ from before.
Image waitForChange(GameProcess& game, const Image& before, const std::string& name) {
  return waitFor(
      game,
      [&](const Image& shot) { return anyChangeIn(before, shot, kViews[0]) && anyChangeIn(before, shot, kViews[1]); },
      name);
}

// Pauses the match, taps key and returns the still picture and the first
// one in which the key changed both views.
std::pair<Image, Image> beforeAndAfterTap(GameProcess& game, const std::string& key, const std::string& beforeName,
                                          const std::string& afterName) {
  Image before = freeze(game, beforeName);
  game.tap(key);
  Image after = waitForChange(game, before, afterName);
  return {std::move(before), std::move(after)};
}

class Effects : public StartedGame {};

// The middle value of the pixels' brightness on a square ring around (x, y).
int surroundings(const Image& shot, int x, int y, int radius) {
  std::array<int, 8> ring{};
  size_t i = 0;
  for (int dy : {-radius, 0, radius})
    for (int dx : {-radius, 0, radius})
      if (dx || dy) ring[i++] = brightness(shot.at(x + dx, y + dy));
  std::nth_element(ring.begin(), ring.begin() + 4, ring.end());
  return ring[4];
}

// Paused, the picture stands still. Switching transparency off then changes
// nothing but how the dust is blended (at the start there are no jets,
// wrecks or rockets to draw), so the pixels that change are the dust's own.
// Drawn blended, as in play, those pixels stand out from their surroundings:
// the players see the dust, small and faint.
TEST_F(Effects, DustSpecksShowInBothViews) {
  const auto [blended, opaque] = beforeAndAfterTap(game, "F9", "dust-blended", "dust-opaque");

  for (size_t view = 0; view < kViews.size(); ++view) {
    SCOPED_TRACE(viewName(view));
    const Region& r = kViews[view];
    int dust = 0;
    int seen = 0;
    for (int y = r.y0 + 8; y < r.y1 - 8; ++y)
      for (int x = r.x0 + 8; x < r.x1 - 8; ++x) {
        if (!changedAt(blended, opaque, x, y)) continue;
        ++dust;
        seen += brightness(blended.at(x, y)) >= surroundings(blended, x, y, 6) + 8;
      }
    const int area = (r.x1 - r.x0) * (r.y1 - r.y0);
    EXPECT_GT(dust, 300);
    EXPECT_LT(dust, area / 20) << "dust covers the view";
    EXPECT_GT(seen, 100) << "of " << dust;
  }
}

// Orange to yellow fire light, brighter than anything else around the ship.
bool isFlame(const uint8_t* p) { return p[0] >= 200 && p[1] >= 80 && p[2] < p[1] && p[0] - p[2] >= 100; }

TEST_F(Effects, JetsFlameBehindEachPlayersShip) {
  const Image before = game.screenshot("jets-off");
  std::array<int, 2> flamesBefore{};
  for (size_t view = 0; view < kViews.size(); ++view)
    flamesBefore[view] = countPixels(before, kBehindOwnShip[view], isFlame);

  game.tap("n");
  const auto burning = [&](const Image& shot) {
    for (size_t view = 0; view < kViews.size(); ++view)
      if (countPixels(shot, kBehindOwnShip[view], isFlame) < flamesBefore[view] + 300) return false;
    return true;
  };
  const Image after = waitFor(game, burning, "jets-on");
  for (size_t view = 0; view < kViews.size(); ++view) {
    SCOPED_TRACE(viewName(view));
    EXPECT_GE(countPixels(after, kBehindOwnShip[view], isFlame), flamesBefore[view] + 300);
  }
}

// The physics world's wire shapes: white around moving ships.
bool isWhiteLine(const uint8_t* p) {
  const int low = std::min({p[0], p[1], p[2]});
  const int high = std::max({p[0], p[1], p[2]});
  return low >= 170 && high - low <= 40;
}

TEST_F(Effects, PhysicsDebugDrawingOutlinesTheShips) {
  const auto [plain, outlined] = beforeAndAfterTap(game, "F10", "debug-off", "debug-on");
  for (size_t view = 0; view < kViews.size(); ++view) {
    SCOPED_TRACE(viewName(view));
    const int added = countPixels(outlined, kBehindOwnShip[view], isWhiteLine) -
                      countPixels(plain, kBehindOwnShip[view], isWhiteLine);
    EXPECT_GT(added, 80);
  }
}

}  // namespace
