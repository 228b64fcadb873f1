// spaceduel-bench: plays the real game for a fixed number of frames with a
// scripted input tape and prints where the frame time goes.
//
//   spaceduel-bench [--frames N] [--dt SECONDS]
//
// Without --dt the game runs on its own clock, as when played; with it every
// frame advances the match by the same time. Run it from build/bin like the
// game. Every other frame is profiled phase by phase; the frame times are
// those of the frames in between, which run exactly as in the game.

#include "FlightTape.h"

#include "core/Game.h"
#include "core/MainLoop.h"
#include "core/Profiler.h"

#include <GLFW/glfw3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  int frames = 600;
  double dt = 0.0;  // 0: the game's own clock
};

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--frames") && hasValue) {
      options.frames = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--dt") && hasValue) {
      options.dt = std::max(0.0, std::atof(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: spaceduel-bench [--frames N] [--dt SECONDS]\n");
      std::exit(2);
    }
  }
  return options;
}

// The value below which the given share of the samples lies.
double percentile(std::vector<double> samples, double share) {
  if (samples.empty()) return 0.0;
  std::sort(samples.begin(), samples.end());
  const auto index = static_cast<size_t>(share * static_cast<double>(samples.size() - 1) + 0.5);
  return samples[std::min(index, samples.size() - 1)];
}

// Resident memory now, in megabytes.
double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

double peakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto processStart = Clock::now();
  const Options options = parseOptions(argc, argv);
  constexpr int kFramesPerWaypoint = 20;

  Game* game = Game::instance();
  game->init();
  MainLoop loop;
  FlightTape tape(kFramesPerWaypoint);

  std::vector<double> frameTimes;
  std::map<std::string, std::vector<double>> phaseTimes;
  std::map<std::string, std::vector<double>> placeTimes;
  double startup = 0.0;
  int framesRun = 0;
  double firstFrameMemory = 0.0;
  const double clockStart = glfwGetTime();
  for (int frame = 0; frame < options.frames; ++frame) {
    const FrameCommands commands = tape.apply(frame);
    // The glFinish brackets of a profiled frame keep the rasteriser threads
    // from overlapping with the next pass, so frame times come from the
    // frames between the profiled ones.
    const bool profiled = frame % 2 == 1;
    Profiler::instance().setEnabled(profiled);
    const double now = options.dt > 0.0 ? clockStart + options.dt * (frame + 1) : glfwGetTime();
    const auto begin = Clock::now();
    const bool goOn = loop.runFrame(now, commands);
    const auto finish = Clock::now();
    ++framesRun;
    if (frame == 0) {
      startup = std::chrono::duration<double>(finish - processStart).count();
      firstFrameMemory = residentMegabytes();
    }
    if (profiled) {
      for (const auto& [phase, spent] : Profiler::instance().takeFrame()) phaseTimes[phase].push_back(spent);
    } else {
      const double milliseconds = std::chrono::duration<double, std::milli>(finish - begin).count();
      frameTimes.push_back(milliseconds);
      placeTimes[tape.placeOf(frame).name].push_back(milliseconds);
    }
    if (!goOn) break;
  }

  std::printf("start-up to the first frame shown: %.2f s\n\n", startup);
  std::printf("%-28s %10s %10s\n", "phase", "median_ms", "p95_ms");
  for (const auto& [phase, samples] : phaseTimes)
    std::printf("%-28s %10.2f %10.2f\n", phase.c_str(), percentile(samples, 0.5), percentile(samples, 0.95));
  std::printf("\n%-28s %10s %10s\n", "place of player 1", "median_ms", "p95_ms");
  for (const Waypoint& place : tape.getWaypoints()) {
    const auto found = placeTimes.find(place.name);
    if (found == placeTimes.end()) continue;
    std::printf("%-28s %10.2f %10.2f\n", place.name.c_str(), percentile(found->second, 0.5),
                percentile(found->second, 0.95));
  }
  std::printf("\nresident memory: %.1f MB after the first frame, %.1f MB at the end, peak %.1f MB\n",
              firstFrameMemory, residentMegabytes(), peakResidentMegabytes());
  std::printf("frames %d median_ms %.2f p95_ms %.2f worst_ms %.2f startup_s %.2f\n", framesRun,
              percentile(frameTimes, 0.5), percentile(frameTimes, 0.95),
              *std::max_element(frameTimes.begin(), frameTimes.end()), startup);
  glfwTerminate();
  return 0;
}
