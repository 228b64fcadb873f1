#pragma once

#include "core/FrameCounter.h"

// The body of the game loop, shared by the game and the benchmark: draw the
// frame, then step the match by the time since the previous frame.
class MainLoop {
 public:
  // Runs one frame at timer value now (seconds). Returns false once Escape
  // is held or the window has been closed.
  bool runFrame(double now);

 private:
  double last = 0.0;
  FrameCounter frameCounter;
};
