#include "support/Pictures.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

// A picture of the scene holds many colours; a black or cleared area one.
bool showsScene(const Image& shot, int x0, int y0, int x1, int y1) {
  return shot.distinctColours(x0, y0, x1, y1) > 100;
}

// Mesa's softpipe offers no multisampled render targets (GL_MAX_SAMPLES is
// 1): the views are drawn single-sampled and show the match all the same.
TEST(Platforms, ADriverWithoutMultisamplingShowsBothViews) {
  GameProcess::Options options;
  options.environment = {"GALLIUM_DRIVER=softpipe"};
  GameProcess game(options);
  ASSERT_TRUE(game.waitForStart()) << game.standardOutput() << game.standardError();
  const std::string out = game.standardOutput();
  EXPECT_EQ(countOccurrences(out, "Views use 1 sample per pixel\n"), 1) << out;
  // The line comes after the start-up's size reports, before the scene.
  EXPECT_NE(out.find("resized: 800/600\nViews use 1 sample per pixel\nRenderer::initScene()\n"), std::string::npos)
      << out;
  const Image shot = game.screenshot("softpipe");
  EXPECT_TRUE(showsScene(shot, 0, 60, 400, 540));
  EXPECT_TRUE(showsScene(shot, 400, 60, 800, 540));
  endWithEscape(game);
}

// A test build of the game whose window has twice as many pixels each way
// as window coordinates, as on a desktop scaled by two: views, their targets
// and the display follow the pixels and fill the window.
TEST(Platforms, OnADesktopScaledByTwoViewsAndHudFillTheWindow) {
  GameProcess::Options options;
  options.executable = SPACEDUEL_SCALED_DESKTOP_GAME;
  options.screen = "1700x1300x24";
  GameProcess game(options);
  ASSERT_TRUE(game.waitForWindow()) << game.standardError();
  ASSERT_TRUE(game.waitForOutput("resized: 1600/1200\n", 3)) << game.standardOutput();
  EXPECT_EQ(countOccurrences(game.standardOutput(), "resized: "), 3) << game.standardOutput();

  const Image shot = waitFor(
      game,
      [](const Image& s) {
        return s.width == 1600 && s.greenPixels(0, 0, 800, 1200) > 100 && s.greenPixels(800, 0, 1600, 1200) > 100;
      },
      "scaled-by-two", std::chrono::seconds(60));
  ASSERT_EQ(shot.width, 1600);
  ASSERT_EQ(shot.height, 1200);

  // Each view fills its half, corner to corner, below the top row and above
  // the bottom row of the display.
  for (const int x0 : {0, 800}) {
    EXPECT_TRUE(showsScene(shot, x0, 60, x0 + 400, 540)) << "upper left of the view at " << x0;
    EXPECT_TRUE(showsScene(shot, x0 + 400, 60, x0 + 800, 540)) << "upper right of the view at " << x0;
    EXPECT_TRUE(showsScene(shot, x0, 600, x0 + 400, 1070)) << "lower left of the view at " << x0;
    EXPECT_TRUE(showsScene(shot, x0 + 400, 600, x0 + 800, 1070)) << "lower right of the view at " << x0;
  }
  // The display's light panels span the window: its top row from edge to
  // edge, its counters at the bottom of the window.
  EXPECT_GT(shot.meanBrightness(0, 0, 400, 52), 40.0);
  EXPECT_GT(shot.meanBrightness(1200, 0, 1600, 52), 40.0);
  EXPECT_GT(shot.meanBrightness(0, 1090, 300, 1200), 30.0);
  endWithEscape(game);
}

// Started where there is no ../data/, the game says so in one line and
// ends before it opens a window or starts its sound, with or without a
// display.
TEST(Platforms, WithoutItsDataTheGameSaysWhereItLookedAndEnds) {
  for (const bool noDisplay : {false, true}) {
    GameProcess::Options options;
    options.noDisplay = noDisplay;
    options.workingDirectory = "/";
    GameProcess game(options);
    expectCleanExit(game, 1);
    EXPECT_EQ(game.standardError(),
              "Game data /data/ is missing (working directory /): run spaceduel from build/bin, or start the installed "
              "game with its launcher\n");
    EXPECT_EQ(game.standardOutput(), "");
    EXPECT_FALSE(game.madeAWindow());
  }
}

// A program the match first draws with only after a switch (the plain
// textured one, once environment mapping is off) is read with all the others
// at the start: missing from the data tree, it ends the game with code 1 and
// a line naming it at the start, not later, when a player first switches.
TEST(Platforms, AProgramUsedOnlyAfterASwitchIsCheckedAtTheStart) {
  namespace fs = std::filesystem;
  const TemporaryFolder root("late-program");
  const fs::path data = fs::path(SPACEDUEL_BIN_DIR) / ".." / "data";
  const fs::path copy = root.path() / "data";
  fs::create_directories(root.path() / "bin");
  fs::create_directories(copy / "shader");
  for (const fs::directory_entry& entry : fs::directory_iterator(data))
    if (entry.path().filename() != "shader") fs::create_directory_symlink(entry.path(), copy / entry.path().filename());
  for (const fs::directory_entry& entry : fs::directory_iterator(data / "shader"))
    if (entry.path().filename() != "texturedShader.frag") fs::copy_file(entry.path(), copy / "shader" / entry.path().filename());

  GameProcess::Options options;
  options.workingDirectory = (root.path() / "bin").string();
  GameProcess game(options);
  expectCleanExit(game, 1);
  EXPECT_NE(game.standardError().find("Shader failed to read file ../data/shader/texturedShader.frag\n"),
            std::string::npos)
      << game.standardError();
}

}  // namespace
