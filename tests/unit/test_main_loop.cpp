#include "core/FrameCounter.h"
#include "core/Game.h"
#include "core/MainLoop.h"
#include "hud/Hud.h"
#include "input/Command.h"
#include "physics/Ship.h"
#include "support/GuiWindows.h"
#include "support/MatchTest.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

struct FrameCase : testsupport::NamedCase {
  std::vector<double> frameTimes;
  // The report expected after each frame; 0 where none is due.
  std::vector<float> reports;
};

class FrameCounterTest : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameCounterTest, ReportsFramesOfEachSpanLongerThanASecond) {
  const FrameCase& c = GetParam();
  FrameCounter counter;
  for (size_t i = 0; i < c.frameTimes.size(); ++i) {
    float frames = 0.0f;
    const bool reported = counter.addFrame(c.frameTimes[i], frames);
    EXPECT_EQ(reported, c.reports[i] != 0.0f) << "frame " << i;
    if (reported) {
      EXPECT_EQ(frames, c.reports[i]) << "frame " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Spans, FrameCounterTest,
                         testing::Values(
                             // Exactly one second is not yet more than a second.
                             FrameCase{"exactlyOneSecond", {0.5, 0.5, 0.25}, {0, 0, 3}},
                             // The count is reported as is, not divided by the 1.5 s it took.
                             FrameCase{"countNotDividedByTime", {0.5, 0.5, 0.5}, {0, 0, 3}},
                             // The long first frame reports at once; the excess is dropped, so the
                             // next report needs a full second again.
                             FrameCase{"excessDropped", {3.0, 0.6, 0.6}, {1, 0, 2}},
                             // Eight frames of 1/8 s add up to exactly one second: no report yet.
                             FrameCase{"manySmallFrames", std::vector<double>(9, 0.125), {0, 0, 0, 0, 0, 0, 0, 0, 9}}),
                         testing::PrintToStringParamName());

class MainLoopTiming : public MatchTest {};

// The loop's clock starts with the windowing library, before the scene is
// built: the first frame lasts the whole start-up, so a start-up of more
// than five seconds hides the start message in the first frame. Every later
// frame lasts from the one before.
TEST_F(MainLoopTiming, FirstFrameLastsFromTheTimerStart) {
  Game* game = Game::instance();
  Ship* ship = game->getShip1();
  ship->resetState();
  ASSERT_TRUE(game->getHud()->isMessageVisible());
  FrameCommands firing;
  firing.players[0].fireLaser = true;
  MainLoop loop;
  loop.runFrame(0.12, firing);
  EXPECT_NEAR(ship->getLaserTimer(), 0.12f, 1e-6f);
  loop.runFrame(0.14, firing);
  EXPECT_NEAR(ship->getLaserTimer(), 0.14f, 1e-6f);

  MainLoop slowStart;
  slowStart.runFrame(5.5);
  EXPECT_FALSE(game->getHud()->isMessageVisible());
}

// The loop goes on, frame after frame, from the players' input or from
// scripted commands, until a frame's commands ask to quit (Escape held).
TEST_F(MainLoopTiming, FramesGoOnUntilTheirCommandsQuit) {
  MainLoop loop;
  const FrameCommands playing;
  EXPECT_TRUE(loop.runFrame(0.02, playing));
  EXPECT_TRUE(loop.runFrame(0.04));
  FrameCommands quitting;
  quitting.quit = true;
  EXPECT_FALSE(loop.runFrame(0.06, quitting));
}

// What the frame-rate counter on show reads.
double shownFrameRate() { return testsupport::counter("m_fpsSpinner"); }

// Once more than a second of frames has gone by, the loop shows their
// number on the display, and the count starts again.
TEST_F(MainLoopTiming, EachSecondsFramesReachTheFrameRateCounter) {
  MainLoop loop;
  const FrameCommands playing;
  double now = 0.0;
  const double before = shownFrameRate();
  for (int frame = 1; frame <= 5; ++frame) {
    loop.runFrame(now += 0.25, playing);
    EXPECT_EQ(shownFrameRate(), frame < 5 ? before : 5.0) << "frame " << frame << " of a quarter second";
  }
  for (int frame = 1; frame <= 9; ++frame) {
    loop.runFrame(now += 0.125, playing);
    EXPECT_EQ(shownFrameRate(), frame < 9 ? 5.0 : 9.0) << "frame " << frame << " of an eighth of a second";
  }
}

}  // namespace
