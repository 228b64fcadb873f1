#pragma once

#include <gtest/gtest.h>

// A test that needs GL: the game's own window and context, opened once per
// test process (the suite runs on the X server that scripts/test starts).
class GlTest : public testing::Test {
 protected:
  static void SetUpTestSuite();
};
