/*
 * Counts frames until their summed times pass one second, then starts again.
 */
#include "core/FrameCounter.h"

bool FrameCounter::addFrame(double dt, float& frames) {
  second = static_cast<float>(second + dt);
  ++count;
  if (!(second > 1.0f)) return false;
  second = 0.0f;
  frames = static_cast<float>(count);
  count = 0;
  return true;
}
