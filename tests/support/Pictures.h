#pragma once

#include "support/GameProcess.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// A rectangle of the window, y counted from the top; x1, y1 excluded.
struct Region {
  int x0, y0, x1, y1;
};

// The part of each view of the 800 x 600 window between the heads-up
// display's two rows.
constexpr Region kLeftView{0, 60, 400, 530};
constexpr Region kRightView{400, 60, 800, 530};
constexpr Region kBothViews{0, 60, 800, 530};

// Mean brightness (0..255) of a region.
double meanBrightnessIn(const Image& shot, const Region& r);
// Mean absolute difference per channel (0..255) of a region in two
// screenshots of the same size.
double differenceIn(const Image& a, const Image& b, const Region& r);
// How many pixels of a region pass a test.
int countPixels(const Image& shot, const Region& r, const std::function<bool(const uint8_t*)>& test);
// Whether a pixel changed clearly between two screenshots.
bool changedAt(const Image& a, const Image& b, int x, int y);
// Whether any pixel of a region changed clearly.
bool anyChangeIn(const Image& a, const Image& b, const Region& r);

// Whether the message box is on screen: column for column it then looks like
// the triangle counter's box beside it, whatever the scene behind (so the
// stats must be shown).
bool messageBoxShown(const Image& shot);

// Takes screenshots until one passes the check and returns it; fails the
// test when the time is up first (and returns the last one taken).
Image waitFor(GameProcess& game, const std::function<bool(const Image&)>& check, const std::string& name,
              std::chrono::seconds timeout = std::chrono::seconds(10));
// Returns a picture once two in a row, taken half a second apart, show both
// views alike: the match stands still, though frames are still drawn. Fails
// the test when the views still move after ten seconds.
Image waitUntilStill(GameProcess& game, const std::string& name);
// Pauses the match and returns a picture of it standing still.
Image freeze(GameProcess& game, const std::string& name);
