#pragma once

#include <gtest/gtest.h>

// A test that runs against the whole match: the game's window, physics
// world, scene and GUI, built once per test process exactly as the game
// builds them.
class MatchTest : public testing::Test {
 protected:
  static void SetUpTestSuite();
};
