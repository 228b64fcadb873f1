#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using std::chrono::milliseconds;

// Bands of the display: the top row of counters, the frame-rate and triangle
// counters at the bottom left, and the message box at the bottom right.
constexpr Region kTopRow{0, 0, 800, 52};
constexpr Region kStats{0, 545, 315, 600};

// The panels are light grey over a dark sky, so a band that holds them is
// much brighter than the scene. The start message may be gone by the first
// picture (the first frame lasts the whole start-up); a message shown in
// play stays for five seconds and then goes.
TEST(HeadsUpDisplay, ShowsBothRowsHidesTheMessageAndTogglesTheStats) {
  GameProcess game;
  ASSERT_TRUE(game.waitForStart()) << game.standardError();
  const Image start = game.screenshot("hud-start");
  EXPECT_GT(meanBrightnessIn(start, kTopRow), 40.0);
  EXPECT_GT(meanBrightnessIn(start, kStats), 30.0);
  EXPECT_GT(start.distinctColours(kTopRow.x0, kTopRow.y0, kTopRow.x1, kTopRow.y1), 20);

  game.tap("v");
  waitFor(game, messageBoxShown, "hud-message");
  std::this_thread::sleep_for(milliseconds(7000));
  EXPECT_FALSE(messageBoxShown(game.screenshot("hud-message-gone")));
  game.tap("v");
  waitFor(game, messageBoxShown, "hud-message-again");

  game.tap("F2");
  std::this_thread::sleep_for(milliseconds(1500));
  const Image hidden = game.screenshot("hud-stats-hidden");
  EXPECT_GT(differenceIn(start, hidden, kStats), 10.0);
  game.tap("F2");
  std::this_thread::sleep_for(milliseconds(1500));
  const Image shown = game.screenshot("hud-stats-shown");
  EXPECT_GT(meanBrightnessIn(shown, kStats), 30.0);
  endWithEscape(game);
}

// The words of the top row's captions as OCR reads them from a screenshot:
// the white captions kept by a threshold, dark on light and enlarged, which
// is how the OCR reads best. Stray marks of the title bars' art come out as
// short tokens, so only words of three letters or more count.
std::vector<std::string> topRowCaptions(const std::string& png) {
  const std::string text =
      runCommand("convert '" + png + "' -crop 800x20+0+0 +repage -colorspace Gray -threshold 70% " +
                 "-negate -resize 400% png:- | tesseract stdin stdout --psm 7 2>/dev/null");
  std::vector<std::string> words;
  std::string word;
  for (const char c : text + " ") {
    if (std::isalpha(static_cast<unsigned char>(c))) {
      word += c;
      continue;
    }
    if (word.size() >= 3) words.push_back(word);
    word.clear();
  }
  return words;
}

// At 800 x 600 every caption of the top row shows whole, none cut by the end
// of its title bar.
TEST(HeadsUpDisplay, TopRowCaptionsReadWhole) {
  GameProcess game;
  ASSERT_TRUE(game.waitForStart()) << game.standardError();
  game.screenshot("hud-captions");
  const std::vector<std::string> expected = {"Leben", "Frags", "Rockets", "Frags", "Rockets", "Leben"};
  EXPECT_EQ(topRowCaptions(std::string(SPACEDUEL_SCREENSHOT_DIR) + "/hud-captions.png"), expected);
  endWithEscape(game);
}

}  // namespace
