#include "compositor/Renderer.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct VisibilityCase : testsupport::NamedCase {
  unsigned samples;
  int samplesPerPixel;
  float visibility;
};

class SunVisibility : public testing::TestWithParam<VisibilityCase> {};

// 11000 samples are all of the sun at two samples per pixel; a driver
// with more or fewer samples per pixel counts proportionally more or fewer.
TEST_P(SunVisibility, GrowsWithTheSamplesUpToAllOfTheSun) {
  EXPECT_FLOAT_EQ(sunVisibility(GetParam().samples, GetParam().samplesPerPixel), GetParam().visibility);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, SunVisibility,
    testing::Values(VisibilityCase{"None", 0, 2, 0.0f}, VisibilityCase{"One", 1, 2, 1.0f / 11000.0f},
                    VisibilityCase{"Half", 5500, 2, 0.5f}, VisibilityCase{"All", 11000, 2, 1.0f},
                    VisibilityCase{"MoreThanAll", 11001, 2, 1.0f}, VisibilityCase{"FarMore", 4000000, 2, 1.0f},
                    VisibilityCase{"SingleSampledHalf", 2750, 1, 0.5f},
                    VisibilityCase{"SingleSampledAll", 5500, 1, 1.0f},
                    VisibilityCase{"FourSamplesHalf", 11000, 4, 0.5f}, VisibilityCase{"FourSamplesAll", 22000, 4, 1.0f},
                    VisibilityCase{"EightSamplesQuarter", 11000, 8, 0.25f}),
    testing::PrintToStringParamName());

}  // namespace
