#pragma once

#include "core/FrameCounter.h"

struct FrameCommands;

// The body of the game loop, shared by the game and the benchmark: draw the
// frame, then step the match by the time since the previous frame.
class MainLoop {
 public:
  // Runs one frame at timer value now (seconds), simulated from the
  // players' input. Returns false once Escape is held or the window has been
  // closed.
  bool runFrame(double now);
  // The same frame simulated from scripted commands instead (the
  // benchmark's tape); the window still ends it when closed.
  bool runFrame(double now, const FrameCommands& scripted);

 private:
  bool run(double now, const FrameCommands* scripted);

  double last = 0.0;
  FrameCounter frameCounter;
};
