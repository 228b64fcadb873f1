#include "profiling/Profiler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace {

using std::chrono::milliseconds;

// Milliseconds of processor time the calling thread has used.
double threadTime() {
  timespec spent{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
  return static_cast<double>(spent.tv_sec) * 1e3 + static_cast<double>(spent.tv_nsec) * 1e-6;
}

// Milliseconds the profiler's clock moves while the process sleeps, and
// while another thread works, with the worker's own processor time.
struct ClockMoves {
  double overSleep = 0.0;
  double overWork = 0.0;
  double work = 0.0;
};

ClockMoves measureClock(bool processTime) {
  Profiler& profiler = Profiler::instance();
  profiler.useProcessTime(processTime);
  ClockMoves moves;
  double start = profiler.now();
  std::this_thread::sleep_for(milliseconds(200));
  moves.overSleep = profiler.now() - start;

  start = profiler.now();
  std::thread worker([&moves] {
    const double begun = threadTime();
    volatile unsigned sum = 0;
    while (threadTime() - begun < 50.0)
      for (unsigned i = 0; i < 100000u; ++i) sum = sum + i;
    moves.work = threadTime() - begun;
  });
  worker.join();
  moves.overWork = profiler.now() - start;
  profiler.useProcessTime(false);
  return moves;
}

// The bench's processor-time clock counts the work of every thread of the
// process (the rasteriser's threads do most of a frame) and nothing while
// it waits; the default clock is the wall clock.
TEST(ProfilerClock, ProcessTimeCountsEveryThreadsWorkAndNoWaiting) {
  const ClockMoves process = measureClock(true);
  EXPECT_LT(process.overSleep, 20.0);
  EXPECT_GE(process.overWork, 0.99 * process.work);

  const ClockMoves wall = measureClock(false);
  EXPECT_GE(wall.overSleep, 199.0);
}

}  // namespace
