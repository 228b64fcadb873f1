#include "support/GameProcess.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <regex>
#include <string>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(Window, StartUpReportsContextAndSizeThenEscapeEnds) {
  GameProcess game;
  ASSERT_TRUE(game.waitForWindow()) << game.standardError();
  ASSERT_TRUE(game.waitForOutput("resized: 800/600\n", 3)) << game.standardOutput();
  const std::string out = game.standardOutput();

  EXPECT_EQ(countOccurrences(out, "Renderer::initScene()\n"), 1);
  EXPECT_EQ(countOccurrences(out, "resized: "), 3);
  // The first two size reports come straight after the context's version.
  EXPECT_TRUE(
      std::regex_search(out, std::regex("Using OpenGL: \\d+\\.\\d+\\.\\d+\nresized: 800/600\nresized: 800/600\n")))
      << out;

  game.tap("Escape");
  expectCleanExit(game, 0);
}

TEST(Window, ClientAreaIs800By600) {
  GameProcess game;
  ASSERT_TRUE(game.waitForWindow()) << game.standardError();
  const Image shot = game.screenshot("window-start");
  EXPECT_EQ(shot.width, 800);
  EXPECT_EQ(shot.height, 600);
  EXPECT_TRUE(game.madeAWindow());
  game.tap("Escape");
  expectCleanExit(game, 0);
}

TEST(Window, ClosingTheWindowEndsTheGame) {
  GameProcess game;
  ASSERT_TRUE(game.waitForWindow()) << game.standardError();
  ASSERT_TRUE(game.waitForOutput("resized: 800/600\n", 3));
  game.closeWindow();
  expectCleanExit(game, 0);
}

// A picture of the scene holds many colours; a column never drawn holds one.
bool showsScene(const Image& shot, const Region& r) { return shot.distinctColours(r.x0, r.y0, r.x1, r.y1) > 100; }

// The window is an ordinary one: resized to 1001 x 700 by the X server, the
// game draws each view into its half of the new size, 500 pixels wide; the
// right view starts at 501, and the column between them is never drawn.
// The display's rows span the new width and its bottom row sits at the new
// bottom.
TEST(Window, ResizedWindowGetsViewsAndDisplayOfItsNewSize) {
  GameProcess game;
  ASSERT_TRUE(game.waitForStart()) << game.standardError();
  game.resizeWindow(1001, 700);
  ASSERT_TRUE(game.waitForOutput("resized: 1001/700\n")) << game.standardOutput();
  // The first frames after the size report may still show the old size.
  const Image shot = waitFor(
      game,
      [](const Image& s) { return s.width == 1001 && s.height == 700 && s.meanBrightness(0, 645, 150, 700) > 30.0; },
      "resized", std::chrono::seconds(20));
  ASSERT_EQ(shot.width, 1001);
  ASSERT_EQ(shot.height, 700);
  for (const int x0 : {0, 501}) {
    SCOPED_TRACE(x0 == 0 ? "left view" : "right view");
    for (const Region& quarter : {Region{x0, 60, x0 + 250, 345}, Region{x0 + 250, 60, x0 + 500, 345},
                                  Region{x0, 345, x0 + 250, 630}, Region{x0 + 250, 345, x0 + 500, 630}})
      EXPECT_TRUE(showsScene(shot, quarter)) << "quarter at " << quarter.x0 << ", " << quarter.y0;
  }
  EXPECT_EQ(shot.distinctColours(500, 60, 501, 630), 1) << "the middle column was drawn";
  EXPECT_GT(shot.distinctColours(1000, 60, 1001, 630), 20) << "the last column was not drawn";
  EXPECT_GT(shot.meanBrightness(0, 0, 250, 50), 40.0);
  EXPECT_GT(shot.meanBrightness(751, 0, 1001, 50), 40.0);
  EXPECT_GT(shot.meanBrightness(0, 645, 150, 700), 30.0);
  endWithEscape(game);
}

TEST(Window, NoDisplayIsReportedWithExitCodeOne) {
  GameProcess::Options options;
  options.noDisplay = true;
  GameProcess game(options);
  expectCleanExit(game, 1);
  const std::string errors = game.standardError();
  const std::string message = "Could not create window\n";
  ASSERT_GE(errors.size(), message.size()) << errors;
  EXPECT_EQ(errors.substr(errors.size() - message.size()), message);
}

}  // namespace

namespace {

// Scripts and the desktop end programs with SIGTERM; the game must go.
TEST(Window, TerminationSignalEndsTheGame) {
  GameProcess game;
  ASSERT_TRUE(game.waitForWindow()) << game.standardError();
  ASSERT_TRUE(game.waitForOutput("resized: 800/600\n", 3));
  kill(game.pid(), SIGTERM);
  const Exit exit = game.waitForExit(std::chrono::seconds(20));
  ASSERT_TRUE(exit.finished) << "the game ignored SIGTERM";
  EXPECT_TRUE(exit.signalled);
  EXPECT_EQ(exit.signal, SIGTERM);
}

}  // namespace
