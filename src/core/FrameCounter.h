#pragma once

// Counts drawn frames and reports the count once more than a second has
// gone by. The report is the number of frames of that span, not divided by
// its length, and the time past the second is dropped.
class FrameCounter {
 public:
  // Adds one frame that took dt seconds; returns true and sets frames when a
  // report is due.
  bool addFrame(double dt, float& frames);

 private:
  float second = 0.0f;
  int count = 0;
};
