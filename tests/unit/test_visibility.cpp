#include "render/Renderer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct VisibilityCase {
  const char* name;
  unsigned samples;
  float visibility;
};

class SunVisibility : public testing::TestWithParam<VisibilityCase> {};

TEST_P(SunVisibility, GrowsWithTheSamplesUpToAllOfTheSun) {
  EXPECT_FLOAT_EQ(sunVisibility(GetParam().samples), GetParam().visibility);
}

INSTANTIATE_TEST_SUITE_P(Samples, SunVisibility,
                         testing::Values(VisibilityCase{"None", 0, 0.0f},
                                         VisibilityCase{"One", 1, 1.0f / 11000.0f},
                                         VisibilityCase{"Half", 5500, 0.5f},
                                         VisibilityCase{"All", 11000, 1.0f},
                                         VisibilityCase{"MoreThanAll", 11001, 1.0f},
                                         VisibilityCase{"FarMore", 4000000, 1.0f}),
                         [](const testing::TestParamInfo<VisibilityCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
