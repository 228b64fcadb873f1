/*
 * Checks the heads-up display from two sides: through its own getters, and through the CEGUI
 * windows it builds, which the tests look up by name. Most tests drive a freshly built Hud
 * directly, passing time with update, while kLayout serves as the shared table of expected
 * windows. Two tests render it and count lit pixels in the back buffer, and a death test builds it
 * on a damaged copy of the data tree. The last groups connect the display to the ships of a match,
 * change a ship, call update and then read the bars and counters.
 */
#include "hud/Hud.h"

#include "core/Game.h"
#include "physics/Ship.h"
#include "support/GlTest.h"
#include "support/GuiWindows.h"
#include "support/MatchTest.h"
#include "support/NamedCase.h"
#include "support/TemporaryDataTree.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/falagard/WidgetLookFeel.h>
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kStartMessage = "Game started, arena opened, kill the bastard..";

using testsupport::counter;
using testsupport::guiWindow;

// The static_cast checks nothing at run time, so the name must belong to a progress bar; a
// spinner's name would compile but be undefined behaviour.
float progress(const char* name) { return static_cast<CEGUI::ProgressBar*>(guiWindow(name))->getProgress(); }

// GoogleTest builds a new fixture for each test, so every test starts with a new Hud whose start
// message has not aged yet. The GlTest base is constructed before the hud member and destroyed
// after it.
class HudTest : public GlTest {
 protected:
  Hud hud;
};

// Position and width are fractions of the parent, not pixels: on a display 800 wide, a root child
// of width 0.25 covers 200 pixels. There is no height here because RowsAreReadableBands checks
// that in pixels.
struct WindowRow {
  const char* name;
  const char* type;
  const char* parent;
  float x;
  float y;
  float width;
};

// The layout in creation order; children fill their frame window.
const WindowRow kLayout[] = {
    {"health1Window", "TaharezLook/FrameWindow", "root", 0.0f, 0.0f, 0.25f},
    {"health1ProgressBar", "TaharezLook/ProgressBar", "health1Window", 0.0f, 0.0f, 1.0f},
    {"health2Window", "TaharezLook/FrameWindow", "root", 0.75f, 0.0f, 0.25f},
    {"health2ProgressBar", "TaharezLook/ProgressBar", "health2Window", 0.0f, 0.0f, 1.0f},
    {"fragsWindow1", "TaharezLook/FrameWindow", "root", 0.25f, 0.0f, 0.125f},
    {"m_frags1Spinner", "TaharezLook/Spinner", "fragsWindow1", 0.0f, 0.0f, 1.0f},
    {"fragsWindow2", "TaharezLook/FrameWindow", "root", 0.5f, 0.0f, 0.125f},
    {"m_frags2Spinner", "TaharezLook/Spinner", "fragsWindow2", 0.0f, 0.0f, 1.0f},
    {"rocketWindow1", "TaharezLook/FrameWindow", "root", 0.375f, 0.0f, 0.125f},
    {"m_rocket1Spinner", "TaharezLook/Spinner", "rocketWindow1", 0.0f, 0.0f, 1.0f},
    {"rocketWindow2", "TaharezLook/FrameWindow", "root", 0.625f, 0.0f, 0.125f},
    {"m_rocket2Spinner", "TaharezLook/Spinner", "rocketWindow2", 0.0f, 0.0f, 1.0f},
    {"frameRateWindow", "TaharezLook/FrameWindow", "root", 0.0f, 0.9f, 0.15f},
    {"m_fpsSpinner", "TaharezLook/Spinner", "frameRateWindow", 0.0f, 0.0f, 1.0f},
    {"m_trianglesWindow", "TaharezLook/FrameWindow", "root", 0.15f, 0.9f, 0.25f},
    {"m_triangleSpinner", "TaharezLook/Editbox", "m_trianglesWindow", 0.0f, 0.0f, 1.0f},
    {"m_messageWindow", "TaharezLook/FrameWindow", "root", 0.4f, 0.9f, 0.6f},
    {"m_messageBoxEdit", "TaharezLook/Editbox", "m_messageWindow", 0.0f, 0.0f, 1.0f},
};

TEST_F(HudTest, BuildsEveryWindowOfTheLayout) {
  CEGUI::Window* root = guiWindow("root");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->getType(), "DefaultWindow");
  for (const WindowRow& row : kLayout) {
    SCOPED_TRACE(row.name);
    CEGUI::Window* window = guiWindow(row.name);
    // Stops the test at a missing window, since the lines below dereference the pointer.
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getType(), row.type);
    EXPECT_EQ(window->getParent()->getName(), row.parent);
    EXPECT_EQ(window->getPosition(), CEGUI::UVector2(CEGUI::UDim(row.x, 0.0f), CEGUI::UDim(row.y, 0.0f)));
    // The UDim comparison covers both scale and pixel offset, so a window sized with an offset
    // fails even if it comes out equally wide on this display.
    EXPECT_EQ(window->getSize().d_width, CEGUI::UDim(row.width, 0.0f));
  }
}

struct TextRow {
  const char* name;
  const char* text;
};

// For a frame window getText gives the caption, for an edit box its content. m_triangleSpinner is
// an Editbox in the layout, so its count is compared as the text "0" here and not with the numeric
// spinners in the next test.
TEST_F(HudTest, StartsWithTheCaptionsAndTexts) {
  const TextRow rows[] = {
      {"health1Window", "Leben"},          {"health2Window", "Leben"},
      {"fragsWindow1", "Frags"},           {"fragsWindow2", "Frags"},
      {"rocketWindow1", "Rockets"},        {"rocketWindow2", "Rockets"},
      {"frameRateWindow", "Fps"},          {"m_trianglesWindow", "Triangles drawn"},
      {"m_messageWindow", "Message"},      {"m_triangleSpinner", "0"},
      {"m_messageBoxEdit", kStartMessage},
  };
  for (const TextRow& row : rows) EXPECT_EQ(guiWindow(row.name)->getText(), row.text) << row.name;
}

TEST_F(HudTest, StartsWithFullHealthAndZeroCounters) {
  for (const char* bar : {"health1ProgressBar", "health2ProgressBar"}) EXPECT_EQ(progress(bar), 1.0f) << bar;
  for (const char* name :
       {"m_frags1Spinner", "m_frags2Spinner", "m_rocket1Spinner", "m_rocket2Spinner", "m_fpsSpinner"})
    EXPECT_EQ(counter(name), 0.0) << name;
  // No update has run yet, so the start message has age zero and must still be up.
  EXPECT_TRUE(hud.isMessageVisible());
  EXPECT_TRUE(hud.isStatsVisible());
}

// Every window of a row lies in its band and is tall enough for a caption
// and a line of text (the display is 800 x 600).
TEST_F(HudTest, RowsAreReadableBands) {
  for (const WindowRow& row : kLayout) {
    // Child rows are skipped because their y is relative to their own frame window: the 0 of
    // m_fpsSpinner would otherwise place it in the top band although it sits at the bottom.
    if (std::string(row.parent) != "root") continue;
    SCOPED_TRACE(row.name);
    const CEGUI::Rectf area = guiWindow(row.name)->getUnclippedOuterRect().get();
    EXPECT_GE(area.getHeight(), 40.0f);
    // The table holds just two values of y for root children, 0 and 0.9. With 600 rows the lower
    // band starts at 0.9 x 600 = 540, and the upper one may take the same 60 rows.
    if (row.y == 0.0f) {
      EXPECT_LE(area.bottom(), 60.0f);
    } else {
      EXPECT_GE(area.top(), 540.0f);
      EXPECT_LE(area.bottom(), 600.0f);
    }
  }
}

// Every caption fits the part of its title bar that the skin leaves to the
// text, in the font the title bar draws it with (the display is 800 x 600).
TEST_F(HudTest, CaptionsFitTheirTitleBars) {
  for (const WindowRow& row : kLayout) {
    if (std::string(row.parent) != "root") continue;
    SCOPED_TRACE(row.name);
    // The cast relies on each child of root being a FrameWindow, which the type column of kLayout
    // states and BuildsEveryWindowOfTheLayout checks.
    const CEGUI::Titlebar* titlebar = static_cast<CEGUI::FrameWindow*>(guiWindow(row.name))->getTitlebar();
    const CEGUI::WidgetLookFeel& look =
        CEGUI::WidgetLookManager::getSingleton().getWidgetLook(titlebar->getLookNFeel());
    CEGUI::ImagerySection::TextComponentIterator caption = look.getImagerySection("caption").getTextComponentIterator();
    // Reading the current value of an iterator that is already at its end is not allowed, so a
    // skin without text in this section stops the test here. Only the first text component is
    // measured.
    ASSERT_FALSE(caption.isAtEnd());
    const float room = caption.getCurrentValue().getComponentArea().getPixelRect(*titlebar).getWidth();
    const float text = titlebar->getFont()->getTextExtent(titlebar->getText());
    // Without this check an empty caption, zero pixels wide, would fit any title bar and pass.
    EXPECT_GT(text, 0.0f);
    EXPECT_LE(text, room) << titlebar->getText();
  }
}

// Eight seconds pass in all, more than the five a message lasts, but the second message is only
// four seconds old at the end. It would be hidden if showMessage kept the old age.
TEST_F(HudTest, NewMessageReplacesTheOldAndRestartsTheTimer) {
  hud.showMessage("first");
  hud.update(4.0f);
  hud.showMessage("second");
  hud.update(4.0f);
  EXPECT_EQ(hud.getMessage(), "second");
  EXPECT_EQ(guiWindow("m_messageBoxEdit")->getText(), "second");
  EXPECT_TRUE(hud.isMessageVisible());
}

// The updates are frame lengths in seconds, applied in order. In the braces below, the name comes
// first because the base class is initialised before the members.
struct TimeoutCase : testsupport::NamedCase {
  std::vector<float> updates;
  bool visible;
};

class HudMessageTimeout : public HudTest, public testing::WithParamInterface<TimeoutCase> {};

// Hidden only once more than five seconds have passed since the message.
TEST_P(HudMessageTimeout, HidesTheMessageAfterFiveSeconds) {
  // Replaces the start message, so the age counted by the updates belongs to this message alone.
  hud.showMessage("hello");
  for (float dt : GetParam().updates) hud.update(dt);
  EXPECT_EQ(hud.isMessageVisible(), GetParam().visible);
  // The flag and the real window are checked separately, as either could change without the other.
  EXPECT_EQ(guiWindow("m_messageWindow")->isVisible(), GetParam().visible);
}

// The limit itself still shows the message: 5.0, or 2.5 + 2.5, which is exact in floating point,
// stays visible, while 5.0 + 0.01 hides it. The printed case becomes part of the test name, so
// case names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Ages, HudMessageTimeout,
    testing::Values(TimeoutCase{"New", {}, true}, TimeoutCase{"FourSeconds", {4.0f}, true},
                    TimeoutCase{"FiveSeconds", {5.0f}, true}, TimeoutCase{"FiveSecondsInTwoFrames", {2.5f, 2.5f}, true},
                    TimeoutCase{"JustOverFive", {5.0f, 0.01f}, false}, TimeoutCase{"FiveAndAHalf", {5.5f}, false},
                    TimeoutCase{"SixFramesOfOneSecond", {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, false}),
    testing::PrintToStringParamName());

TEST_F(HudTest, HidesTheStartMessageAfterFiveSeconds) {
  hud.update(5.25f);
  EXPECT_FALSE(hud.isMessageVisible());
}

// If the age of 6 seconds were kept, the new message would be 11 seconds old after the last
// update. Starting again from zero it is exactly 5, which still counts as visible.
TEST_F(HudTest, MessageAfterTimeoutShowsAgain) {
  hud.update(6.0f);
  hud.showMessage("back");
  EXPECT_TRUE(hud.isMessageVisible());
  EXPECT_EQ(hud.getMessage(), "back");
  hud.update(5.0f);
  EXPECT_TRUE(hud.isMessageVisible());
}

// Each toggle also announces the new state through the message box, so it replaces whatever
// message was there.
TEST_F(HudTest, TogglingStatsHidesAndShowsBothWindows) {
  hud.toggleStats();
  EXPECT_FALSE(hud.isStatsVisible());
  EXPECT_FALSE(guiWindow("frameRateWindow")->isVisible());
  EXPECT_FALSE(guiWindow("m_trianglesWindow")->isVisible());
  EXPECT_EQ(hud.getMessage(), "Switched performance stats display off.");
  EXPECT_TRUE(hud.isMessageVisible());

  hud.toggleStats();
  EXPECT_TRUE(hud.isStatsVisible());
  EXPECT_TRUE(guiWindow("frameRateWindow")->isVisible());
  EXPECT_TRUE(guiWindow("m_trianglesWindow")->isVisible());
  EXPECT_EQ(hud.getMessage(), "Switched performance stats display on.");
}

TEST_F(HudTest, TogglingStatsShowsAHiddenMessage) {
  // Hides the start message first, so that a visible message afterwards can only come from the
  // toggle.
  hud.update(6.0f);
  hud.toggleStats();
  EXPECT_TRUE(hud.isMessageVisible());
}

TEST_F(HudTest, SetFpsSetsTheSpinner) {
  hud.setFps(42.5f);
  // 42.5 has an exact binary form, so the float passed in and the double read back compare equal
  // without a tolerance.
  EXPECT_EQ(counter("m_fpsSpinner"), 42.5);
}

TEST_F(HudTest, UpdateShowsTheTrianglesOfTheLastFrame) {
  const unsigned triangles = 1234;
  hud.setTriangleCount(triangles);
  // A step of zero seconds copies the count into the window without ageing the message.
  hud.update(0.0f);
  EXPECT_EQ(guiWindow("m_triangleSpinner")->getText(), std::to_string(triangles));
}

TEST_F(HudTest, DisplaySizeReachesTheGui) {
  hud.setDisplaySize(0.0f, 0.0f, 1024.0f, 768.0f);
  EXPECT_EQ(CEGUI::System::getSingleton().getRenderer()->getDisplaySize(), CEGUI::Sizef(1024.0f, 768.0f));
  // The CEGUI system is a singleton shared by the whole process, so the size goes back to the 800
  // x 600 that the pixel figures of other tests assume.
  hud.setDisplaySize(0.0f, 0.0f, 800.0f, 600.0f);
}

// Pixels of a strip of the window's back buffer brighter than black.
int litPixels(int y, int height) {
  // A row of 800 RGBA pixels takes 3200 bytes, a multiple of four, so the default pack alignment
  // adds no padding and the buffer size is exact. The strip must lie within the window's 600 rows.
  std::vector<unsigned char> pixels(static_cast<size_t>(800) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Nothing has swapped the buffers since the drawing, so the picture is still in the back buffer.
  glReadBuffer(GL_BACK);
  glReadPixels(0, y, 800, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  int lit = 0;
  // The sum is compared before it is added, so each pixel contributes 0 or 1. A colour of (10, 10,
  // 10) sums to 30 and is not lit; (10, 10, 11) is. Alpha is left out.
  for (size_t i = 0; i < pixels.size(); i += 4) lit += pixels[i] + pixels[i + 1] + pixels[i + 2] > 30;
  return lit;
}

// The GUI must reach the window whatever the game left bound: an offscreen
// target, a small viewport and a vertex buffer (the GUI draws from client
// memory).
TEST_F(HudTest, RenderDrawsIntoTheWindowWhateverWasBound) {
  // The window is cleared to black first, so any pixel found lit later was drawn by hud.render.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, 800, 600);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  GLuint target = 0;
  GLuint colour = 0;
  GLuint buffer = 0;
  glGenRenderbuffers(1, &colour);
  glBindRenderbuffer(GL_RENDERBUFFER, colour);
  // The target has only 16 x 16 = 256 pixels, and so does the viewport set below. Drawing sent
  // there or squeezed into it could not light the more than 1000 pixels expected in each strip.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 16, 16);
  glGenFramebuffers(1, &target);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  // While an array buffer is bound, GL takes vertex pointers as offsets into it, so drawing from
  // client memory works only after it is unbound.
  glBufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_STATIC_DRAW);
  glViewport(0, 0, 16, 16);
  glEnable(GL_DEPTH_TEST);

  hud.render();
  glFinish();

  // The depth test was switched on above, and render must leave it on for whoever draws next.
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  // GL counts rows from the bottom: the top row is above 548, the bottom
  // row below 60, and the middle stays clear.
  EXPECT_GT(litPixels(560, 30), 1000);
  EXPECT_GT(litPixels(10, 30), 1000);
  EXPECT_EQ(litPixels(250, 100), 0);

  glDeleteBuffers(1, &buffer);
  glDeleteFramebuffers(1, &target);
  glDeleteRenderbuffers(1, &colour);
}

// The wire-frame switch leaves lines as the polygon mode; the display is
// still drawn filled, and the mode is handed back.
TEST_F(HudTest, DrawsFilledUnderWireFrame) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, 800, 600);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);

  hud.render();
  glFinish();

  // GL may return two values for the polygon mode, one for front and one for back faces, so the
  // array needs both elements.
  GLint mode[2] = {0, 0};
  glGetIntegerv(GL_POLYGON_MODE, mode);
  EXPECT_EQ(mode[0], GL_LINE);
  // The mode is put back once it has been read, so later tests in the same context do not draw in
  // lines.
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  EXPECT_GT(litPixels(560, 30), 1000);
  EXPECT_GT(litPixels(10, 30), 1000);
}

// A data tree of its own with the real GUI files but one replaced (or left
// out, given no content).
class GuiTree : public TemporaryDataTree {
 public:
  // The file is relative to the cegui directory, and a null content leaves it missing. The copy
  // must come before the removal, or it would bring the original back. The temporary stream closes
  // at the end of its statement, so the new content is on disk when the constructor returns.
  GuiTree(const std::string& file, const char* content) : TemporaryDataTree("gui") {
    fs::copy(fs::path(SPACEDUEL_DATA_DIR) / "cegui", data() / "cegui", fs::copy_options::recursive);
    const fs::path replaced = data() / "cegui" / file;
    fs::remove(replaced);
    if (content) std::ofstream(replaced) << content;
  }
};

struct BrokenDataCase : testsupport::NamedCase {
  const char* file;
  const char* content;
  const char* message;
};

// Based on GlTest rather than HudTest, whose hud member would already be built from the intact
// data before the test body could replace a file.
class HudBrokenData : public GlTest, public testing::WithParamInterface<BrokenDataCase> {};

// Named instead of an uncaught exception and a core dump.
TEST_P(HudBrokenData, SaysWhatIsWrongAndExits) {
  // In this style the child process runs the test program again from the start of this test
  // instead of continuing from a bare fork, which is unreliable once other threads exist. The
  // child therefore builds its own GuiTree as well.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const GuiTree tree(GetParam().file, GetParam().content);
  EXPECT_EXIT(Hud(), testing::ExitedWithCode(1), GetParam().message);
}

// The messages are regular expressions searched for in the child's error output. Literal brackets
// have to be escaped, as in CutImageset, while an unescaped dot also matches itself.
INSTANTIATE_TEST_SUITE_P(
    Files, HudBrokenData,
    testing::Values(BrokenDataCase{"MissingScheme", "schemes/TaharezLook.scheme", nullptr,
                                   "Hud: could not load the GUI data: .*schemes/TaharezLook.scheme does not exist"},
                    BrokenDataCase{"CutFont", "fonts/DejaVuSans-10.font", "<Font version=",
                                   "Hud: could not load the GUI data: XML.*loading .*fonts/DejaVuSans-10.font"},
                    BrokenDataCase{"ImageNotAPicture", "imagesets/TaharezLook.png", "not a picture",
                                   "Hud: could not load the GUI data: .*TaharezLook.png"},
                    // The picture it names is read before the cut.
                    BrokenDataCase{"CutImageset", "imagesets/TaharezLook.imageset",
                                   "<Imageset imagefile=\"TaharezLook.png\" name=\"TaharezLook\" version=\"2\">\n"
                                   "<Image height=",
                                   "Hud: could not load the GUI data: XML.* \\(in \\.\\./data/cegui/imagesets/"
                                   "TaharezLook.imageset\\)"}),
    testing::PrintToStringParamName());

// Against the match's own ships.
class HudShips : public MatchTest {
 protected:
  // The source looks the match up again at each call and captures nothing, so it holds no pointer
  // of its own to the game.
  void SetUp() override {
    hud.setPanelSource([] { return Game::instance()->hudPanels(); });
  }

  Hud hud;
  // Member initialisers run after the base constructor but before SetUp, so the match has to exist
  // by the time MatchTest is constructed.
  Ship* ship1 = Game::instance()->getShip1();
  Ship* ship2 = Game::instance()->getShip2();
};

TEST_F(HudShips, HealthBarsFollowTheShips) {
  ship1->resetState();
  ship2->resetState();
  ship1->hit(0.25f);
  ship2->hit(0.5f);
  hud.update(0.0f);
  EXPECT_FLOAT_EQ(progress("health1ProgressBar"), 0.75f);
  EXPECT_FLOAT_EQ(progress("health2ProgressBar"), 0.5f);
}

// A ship that falls below zero has respawned before the Hud reads it.
TEST_F(HudShips, KilledShipShowsFullHealthAtOnce) {
  ship1->resetState();
  ship1->hit(1.5f);
  hud.update(0.0f);
  EXPECT_FLOAT_EQ(progress("health1ProgressBar"), 1.0f);
}

// A player's frags are the other ship's deaths.
TEST_F(HudShips, FragsCountTheOtherShipsDeaths) {
  // The deaths so far are taken as a baseline, so the test does not depend on the ships starting
  // at zero.
  const int ship1Deaths = ship1->getDeaths();
  const int ship2Deaths = ship2->getDeaths();
  for (int i = 0; i < 3; ++i) ship1->die();
  hud.update(0.0f);
  EXPECT_EQ(counter("m_frags2Spinner"), ship1Deaths + 3);
  EXPECT_EQ(counter("m_frags1Spinner"), ship2Deaths);
}

TEST_F(HudShips, RocketCountersFollowTheShips) {
  ship1->setRockets(7);
  ship2->setRockets(0);
  hud.update(0.0f);
  EXPECT_EQ(counter("m_rocket1Spinner"), 7.0);
  EXPECT_EQ(counter("m_rocket2Spinner"), 0.0);
}

// The match's own display, as the game made it, reads the match's ships at
// each update.
class MatchDisplay : public MatchTest {};

// Each update hands the display the match's own figures: the ships' health,
// rockets and frags, and the triangles of the last frame drawn.
TEST_F(MatchDisplay, ShowsTheMatchsShipsAtEachUpdate) {
  Game* game = Game::instance();
  Ship* ship1 = game->getShip1();
  Ship* ship2 = game->getShip2();
  ship1->resetState();
  ship2->resetState();
  ship1->hit(0.25f);
  ship2->setRockets(4);
  const int ship2Deaths = ship2->getDeaths();
  // The rockets were set before this death, so the 4 expected below must outlast it.
  ship2->die();
  game->update(0.0f);
  EXPECT_FLOAT_EQ(progress("health1ProgressBar"), 0.75f);
  EXPECT_EQ(counter("m_rocket2Spinner"), 4.0);
  EXPECT_EQ(counter("m_frags1Spinner"), ship2Deaths + 1);
  // The triangles of the last frame drawn (the start's unshown one).
  ASSERT_GT(game->getTriangleCount(), 0u);
  // The check for a count above zero matters here: the box starts at "0", so a count of zero would
  // match even if update had never written to it.
  EXPECT_EQ(guiWindow("m_triangleSpinner")->getText(), std::to_string(game->getTriangleCount()));
}

}  // namespace
