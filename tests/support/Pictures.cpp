/*
 * Measures parts of screenshots and polls a running game until its picture meets a condition. The
 * waiting functions take a fresh screenshot under the same name each round and test it against a
 * deadline on the steady clock. Stillness is built up in steps: freeze relies on waitUntilStill,
 * which asks anyChangeIn about both views, which in turn asks changedAt about single pixels.
 */
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

}  // namespace

double meanBrightnessIn(const Image& shot, const Region& r) { return shot.meanBrightness(r.x0, r.y0, r.x1, r.y1); }

double differenceIn(const Image& a, const Image& b, const Region& r) {
  return difference(a, b, r.x0, r.y0, r.x1, r.y1);
}

int countPixels(const Image& shot, const Region& r, const std::function<bool(const uint8_t*)>& test) {
  int count = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) count += test(shot.at(x, y));
  return count;
}

bool changedAt(const Image& a, const Image& b, int x, int y) {
  const uint8_t* p = a.at(x, y);
  const uint8_t* q = b.at(x, y);
  // The three channel differences are added: 8 in each gives 24 and still counts as unchanged, one
  // step more does not.
  return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
}

bool anyChangeIn(const Image& a, const Image& b, const Region& r) {
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x)
      if (changedAt(a, b, x, y)) return true;
  return false;
}

bool messageBoxShown(const Image& shot) {
  double sum = 0.0;
  long n = 0;
  for (int y = 541; y < 599; ++y)
    for (int dx = 0; dx < 40; ++dx)
      for (int c = 0; c < 3; ++c) {
        // Columns 700 to 739 are compared with columns 240 to 279 in the same rows, channel by
        // channel.
        sum += std::abs(shot.at(700 + dx, y)[c] - shot.at(240 + dx, y)[c]);
        ++n;
      }
  return sum / n < 2.0;
}

Image waitFor(GameProcess& game, const std::function<bool(const Image&)>& check, const std::string& name,
              std::chrono::seconds timeout) {
  const auto deadline = Clock::now() + timeout;
  Image shot = game.screenshot(name);
  while (!check(shot)) {
    // Looked at only after a failed check, so a picture taken late still gets its chance to pass.
    if (Clock::now() >= deadline) {
      ADD_FAILURE() << "waited " << timeout.count() << " s in vain for the picture " << name;
      break;
    }
    std::this_thread::sleep_for(milliseconds(200));
    shot = game.screenshot(name);
  }
  return shot;
}

Image waitUntilStill(GameProcess& game, const std::string& name) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  Image previous = game.screenshot(name);
  while (true) {
    std::this_thread::sleep_for(milliseconds(500));
    Image shot = game.screenshot(name);
    const bool still = !anyChangeIn(previous, shot, kLeftView) && !anyChangeIn(previous, shot, kRightView);
    if (still) return shot;
    if (Clock::now() > deadline) {
      ADD_FAILURE() << "the picture " << name << " still moved after ten seconds";
      return shot;
    }
    // Compared with the latest picture, not the first, so the match may move before it settles.
    previous = shot;
  }
}

Image freeze(GameProcess& game, const std::string& name) {
  game.tap("Pause");
  return waitUntilStill(game, name);
}
