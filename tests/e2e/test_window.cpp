#include "support/GameProcess.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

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

namespace {

// The value of a key of the desktop entry, empty when it has none.
std::string desktopEntryValue(const std::string& key) {
  std::ifstream entry(SPACEDUEL_DESKTOP_ENTRY);
  std::string line;
  while (std::getline(entry, line))
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return "";
}

// Docks match a window to its desktop entry by the class and show the
// window's own icon; without them they show a generic one. The title stays
// the windowing library's.
TEST(Window, CarriesTheDesktopEntrysClassAndTheGamesIcon) {
  GameProcess game;
  ASSERT_TRUE(game.waitForWindow()) << game.standardError();
  const WindowIdentity identity = game.windowIdentity();
  const std::string entryClass = desktopEntryValue("StartupWMClass");
  ASSERT_FALSE(entryClass.empty()) << "the desktop entry names no window class";
  EXPECT_EQ(identity.className, entryClass);
  EXPECT_EQ(identity.instance, entryClass);
  EXPECT_EQ(identity.title, "GLFW Window");

  // The icon is the generator's picture, pixel for pixel (RGBA there, ARGB
  // in the property), and a picture: transparent rounded corners, many
  // colours inside.
  std::ifstream file(SPACEDUEL_WINDOW_ICON_RGBA, std::ios::binary);
  const std::vector<unsigned char> rgba{std::istreambuf_iterator<char>(file), {}};
  ASSERT_EQ(rgba.size(), 64u * 64u * 4u);
  ASSERT_EQ(identity.icon.size(), 2u + 64u * 64u) << "no icon of 64 by 64 on the window";
  EXPECT_EQ(identity.icon[0], 64u);
  EXPECT_EQ(identity.icon[1], 64u);
  std::set<unsigned long> colours;
  int differing = 0;
  for (size_t i = 0; i < 64u * 64u; ++i) {
    const unsigned char* p = &rgba[i * 4];
    const unsigned long expected = static_cast<unsigned long>(p[3]) << 24 | static_cast<unsigned long>(p[0]) << 16 |
                                   static_cast<unsigned long>(p[1]) << 8 | p[2];
    if ((identity.icon[2 + i] & 0xffffffffu) != expected) ++differing;
    colours.insert(expected);
  }
  EXPECT_EQ(differing, 0) << "pixels of the window's icon differ from the generated icon";
  EXPECT_EQ(rgba[3], 0) << "the top left corner is not transparent";
  EXPECT_EQ(rgba[(32 * 64 + 32) * 4 + 3], 255) << "the middle is not opaque";
  EXPECT_GT(colours.size(), 500u);

  game.tap("Escape");
  expectCleanExit(game, 0);
}

}  // namespace
