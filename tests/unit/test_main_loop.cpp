#include "core/FrameCounter.h"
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

}  // namespace
