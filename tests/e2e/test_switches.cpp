#include "support/Pictures.h"
#include "support/StartedGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Inside the text field of the message box on the right of the bottom row;
// it is opaque, so only a new text changes it.
constexpr Region kMessageText{325, 564, 795, 596};
// Any change of the text moves more than this (on. to off. about 0.17).
constexpr double kTextChange = 0.05;

void pause(milliseconds duration) { std::this_thread::sleep_for(duration); }

// Waits for a picture that differs from before by more than threshold in the
// region.
Image waitForChange(GameProcess& game, const Image& before, const Region& region, double threshold,
                    const std::string& name) {
  return waitFor(
      game, [&](const Image& shot) { return differenceIn(before, shot, region) > threshold; }, name);
}

// Waits for a picture that matches target within tolerance in the region.
Image waitForMatch(GameProcess& game, const Image& target, const Region& region, double tolerance,
                   const std::string& name) {
  return waitFor(
      game, [&](const Image& shot) { return differenceIn(target, shot, region) < tolerance; }, name);
}

// Taps a key and waits for the message box to show a new text. (The box
// hiding after its time-out changes the picture too, so it must be shown.)
Image tapForMessage(GameProcess& game, const std::string& key, const std::string& name) {
  const Image before = game.screenshot(name + "-before");
  game.tap(key);
  const auto newMessage = [&](const Image& shot) {
    return messageBoxShown(shot) && differenceIn(before, shot, kMessageText) > kTextChange;
  };
  // A loaded machine may draw a frame a second: the message gets as long as
  // a few of them need, and a game that never shows it still fails.
  const Image after = waitFor(game, newMessage, name, seconds(30));
  EXPECT_TRUE(newMessage(after)) << key << ": no new message";
  return after;
}

// Pauses the match, with its message, and waits until the picture stands
// still.
Image freezeWithMessage(GameProcess& game, const std::string& name) {
  tapForMessage(game, "Pause", name + "-pause");
  return waitUntilStill(game, name + "-frozen");
}

class Switches : public StartedGame {};

TEST_F(Switches, EveryTapShowsItsMessage) {
  int tapNumber = 0;
  for (const char* key : {"F1", "F9", "F11", "n", "Pause", "Pause", "v"})
    tapForMessage(game, key, "message-" + std::to_string(++tapNumber) + "-" + key);
}

TEST_F(Switches, PauseFreezesTheMatchAndASecondPauseResumes) {
  const Image frozen = freezeWithMessage(game, "pause");
  pause(milliseconds(1000));
  const Image stillFrozen = game.screenshot("pause-still");
  EXPECT_LT(differenceIn(frozen, stillFrozen, kBothViews), 1.0);

  tapForMessage(game, "Pause", "pause-resume");
  const Image resumed = game.screenshot("pause-resumed");
  pause(milliseconds(1500));
  const Image moved = game.screenshot("pause-moved");
  EXPECT_GT(differenceIn(resumed, moved, kLeftView), 1.0);
  EXPECT_GT(differenceIn(resumed, moved, kRightView), 1.0);
}

// Pixels of a region that are black, or nearly.
int blackPixels(const Image& shot, const Region& r) {
  return countPixels(shot, r, [](const uint8_t* p) { return p[0] + p[1] + p[2] < 45; });
}

// Pixels of a region that are lit and not the arena grid's green: the grid
// is drawn as lines in any mode, the models' edges only in wire frame.
int litModelPixels(const Image& shot, const Region& r) {
  return countPixels(shot, r, [](const uint8_t* p) {
    const bool green = p[1] > 80 && p[1] > p[0] + 40 && p[1] > p[2] + 40;
    return p[0] + p[1] + p[2] > 150 && !green;
  });
}

// Where each player's own ship sits in its view.
constexpr Region kOwnShip[] = {{110, 310, 290, 420}, {510, 310, 690, 420}};

// In wire frame each view is dark between the edges of its models, the grid
// and the sky cube, and the own ship shows as its edges: neither the filled
// picture nor a black view.
TEST_F(Switches, WireFrameDrawsOnlyEdgesUntilSwitchedBack) {
  const Image filled = freezeWithMessage(game, "wire");
  game.tap("F3");
  const Image wire = waitForChange(game, filled, kBothViews, 10.0, "wire-on");
  for (size_t view = 0; view < 2; ++view) {
    const Region& r = view == 0 ? kLeftView : kRightView;
    SCOPED_TRACE(view == 0 ? "left view" : "right view");
    const int area = (r.x1 - r.x0) * (r.y1 - r.y0);
    EXPECT_GT(blackPixels(wire, r), area / 2);
    EXPECT_GT(litModelPixels(wire, kOwnShip[view]), 600);
  }
  pause(milliseconds(1000));
  EXPECT_GT(differenceIn(filled, game.screenshot("wire-still"), kBothViews), 10.0);

  game.tap("F3");
  const Image back = waitForMatch(game, filled, kBothViews, 1.0, "wire-off");
  EXPECT_LT(differenceIn(filled, back, kBothViews), 1.0);
}

// The pixels of a region that differ clearly between two pictures, taken
// from the second.
std::vector<const uint8_t*> changedIn(const Image& before, const Image& after, const Region& r) {
  std::vector<const uint8_t*> changed;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x)
      if (changedAt(before, after, x, y)) changed.push_back(after.at(x, y));
  return changed;
}

// The mean brightness of the pixels, 0..255.
double meanBrightness(const std::vector<const uint8_t*>& pixels) {
  double sum = 0.0;
  for (const uint8_t* p : pixels) sum += (p[0] + p[1] + p[2]) / 3.0;
  return pixels.empty() ? 0.0 : sum / static_cast<double>(pixels.size());
}

// How many distinct colours the pixels hold.
size_t distinctColours(const std::vector<const uint8_t*>& pixels) {
  std::set<uint32_t> colours;
  for (const uint8_t* p : pixels) colours.insert(static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]);
  return colours.size();
}

// The next sky replaces most of each view, and it is a sky: stars and clouds
// of many colours, about as bright as the first. A blank sky leaves the
// changed pixels black but for the dust drawn over it.
TEST_F(Switches, SkyKeyChangesTheSkyInBothViews) {
  const Image before = freezeWithMessage(game, "sky");
  game.tap("F7");
  const Image after = waitForChange(game, before, kBothViews, 5.0, "sky-next");
  for (const Region& view : {kLeftView, kRightView}) {
    SCOPED_TRACE(view.x0 == 0 ? "left view" : "right view");
    const std::vector<const uint8_t*> sky = changedIn(before, after, view);
    const size_t area = static_cast<size_t>((view.x1 - view.x0) * (view.y1 - view.y0));
    EXPECT_GT(sky.size(), area / 2);
    EXPECT_GT(meanBrightness(sky), 15.0);
    EXPECT_GT(distinctColours(sky), 2000u);
  }
}

TEST_F(Switches, ShaderReloadKeepsTheSamePicture) {
  const Image before = freezeWithMessage(game, "reload");
  tapForMessage(game, "b", "reload-b");
  pause(milliseconds(1000));
  const Image after = game.screenshot("reload-after");
  EXPECT_LT(differenceIn(before, after, kBothViews), 1.0);
  EXPECT_GT(after.greenPixels(kLeftView.x0, kLeftView.y0, kLeftView.x1, kLeftView.y1), 100);
  EXPECT_GT(after.greenPixels(kRightView.x0, kRightView.y0, kRightView.x1, kRightView.y1), 100);
  EXPECT_FALSE(game.waitForExit(seconds(0)).finished);
  EXPECT_EQ(game.standardError().find("Shader"), std::string::npos) << game.standardError();
}

// The frozen match keeps the message box still, so equal messages give
// equal pictures.
TEST_F(Switches, HeldKeyTogglesOnce) {
  freezeWithMessage(game, "hold");
  const Image off = tapForMessage(game, "F1", "hold-tap-off");
  const Image on = tapForMessage(game, "F1", "hold-tap-on");
  ASSERT_GT(differenceIn(off, on, kMessageText), kTextChange);

  game.keyDown("F1");
  const Image first = waitForMatch(game, off, kMessageText, kTextChange, "hold-first");
  EXPECT_LT(differenceIn(off, first, kMessageText), kTextChange);
  const auto release = Clock::now() + seconds(2);
  for (int shot = 0; Clock::now() < release; ++shot)
    EXPECT_LT(differenceIn(off, game.screenshot("hold-" + std::to_string(shot)), kMessageText), kTextChange)
        << "shot " << shot << " during the hold";
  game.keyUp("F1");
  pause(milliseconds(1000));
  EXPECT_LT(differenceIn(off, game.screenshot("hold-released"), kMessageText), kTextChange);

  game.tap("F1");
  const Image restored = waitForMatch(game, on, kMessageText, kTextChange, "hold-restored");
  EXPECT_LT(differenceIn(on, restored, kMessageText), kTextChange);
}

}  // namespace
