#pragma once

#include <gtest/gtest.h>

// A test that needs GL: the game's own window and context, opened once per
// test process (the suite runs on the X server that scripts/test starts).
class GlTest : public testing::Test {
 protected:
  static void SetUpTestSuite();
};

// A test that needs GL but no match: the same window, opened by a renderer
// of the test's own, so that no Game is ever made.
class MatchlessGlTest : public testing::Test {
 protected:
  static void SetUpTestSuite();
};
