#pragma once

#include <gtest/gtest.h>

#include <algorithm>

// A test that runs against the whole match: the game's window, physics
// world, scene and GUI, built once per test process exactly as the game
// builds them, and random numbers from a fixed seed, so that a test comes
// out the same in every run.
class MatchTest : public testing::Test {
 protected:
  static void SetUpTestSuite();
  // One update as the main loop runs it: the input read once, the match
  // simulated from the commands read from it.
  static void playFrame(float dt);
};

// Whether one of the match's registries holds the object, compared by
// address: the registries read each object's place in their order from the
// object itself, so asking them about one already deleted reads freed memory.
template <class Registry, class T>
bool holds(const Registry& registry, const T* object) {
  return std::find(registry.begin(), registry.end(), object) != registry.end();
}
