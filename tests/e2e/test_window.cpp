#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <regex>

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
