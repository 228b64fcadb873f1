#pragma once

#include "support/GameProcess.h"

#include <gtest/gtest.h>

// A test on a started game, which it ends with Escape once the test has run
// through (after a fatal failure the process is left to its destructor).
class StartedGame : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game.waitForStart()) << game.standardError(); }
  void TearDown() override {
    if (!HasFatalFailure()) endWithEscape(game);
  }

  GameProcess game;
};
