// spaceduel-bench: plays the real game for a fixed number of frames with a
// scripted input tape and prints where the frame time goes.
//
//   spaceduel-bench [--frames N] [--dt SECONDS] [--cpu] [--place NAME]
//
// Without --dt the game runs on its own clock, as when played; with it every
// frame advances the match by the same time. Run it from build/bin like the
// game. Every other frame is profiled phase by phase; the frame times are
// those of the frames in between, which run exactly as in the game. With
// --cpu every time is the processor time of the whole process (all threads
// of the software rasteriser included) instead of the wall clock: steadier
// on a machine busy with other work. With --place the phases of that place
// of the flight path are printed on their own.

#include "FlightTape.h"

#include "core/Game.h"
#include "core/MainLoop.h"
#include "profiling/Profiler.h"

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
  bool cpu = false;
  std::string place;
};

using Samples = std::vector<double>;
using PhaseSamples = std::map<std::string, Samples>;

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--frames") && hasValue) {
      options.frames = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--dt") && hasValue) {
      options.dt = std::max(0.0, std::atof(argv[++i]));
    } else if (!std::strcmp(argv[i], "--cpu")) {
      options.cpu = true;
    } else if (!std::strcmp(argv[i], "--place") && hasValue) {
      options.place = argv[++i];
    } else {
      std::fprintf(stderr, "usage: spaceduel-bench [--frames N] [--dt SECONDS] [--cpu] [--place NAME]\n");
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

void printPhases(const PhaseSamples& phases) {
  std::printf("%-28s %10s %10s\n", "phase", "median_ms", "p95_ms");
  for (const auto& [phase, samples] : phases)
    std::printf("%-28s %10.2f %10.2f\n", phase.c_str(), percentile(samples, 0.5), percentile(samples, 0.95));
}

// A phase's name without its view prefix, shortened to fit a table column.
std::string columnOf(const std::string& phase) {
  static const std::map<std::string, std::string> kShort{
      {"shipsAndStations", "models"},   {"powerUpShotsAndGrid", "shots"}, {"flareSprites", "flares"},
      {"flareScreenPass", "flarePass"}, {"update.physics", "physics"},    {"update.jets", "jetStep"},
      {"sunQuery", "sunQuery"}};
  const std::string bare = phase.rfind("view", 0) == 0 ? phase.substr(phase.find('.') + 1) : phase;
  const auto found = kShort.find(bare);
  return found == kShort.end() ? bare : found->second;
}

// Every place's median frame and the median of each phase there, both views
// of a phase added together.
void printPlaceTable(const std::vector<Waypoint>& places, const std::map<std::string, Samples>& frameTimes,
                     const std::map<std::string, std::vector<std::map<std::string, double>>>& profiledFrames) {
  std::vector<std::string> columns;
  for (const auto& [place, frames] : profiledFrames)
    for (const auto& frame : frames)
      for (const auto& [column, spent] : frame)
        if (std::find(columns.begin(), columns.end(), column) == columns.end()) columns.push_back(column);
  std::sort(columns.begin(), columns.end());
  std::printf("%-16s %7s", "place/median_ms", "frame");
  for (const std::string& column : columns) std::printf(" %9s", column.c_str());
  std::printf("\n");
  for (const Waypoint& place : places) {
    const auto frames = frameTimes.find(place.name);
    const auto profiled = profiledFrames.find(place.name);
    if (frames == frameTimes.end() || profiled == profiledFrames.end()) continue;
    std::printf("%-16s %7.1f", place.name.c_str(), percentile(frames->second, 0.5));
    for (const std::string& column : columns) {
      Samples samples;
      for (const auto& frame : profiled->second) {
        const auto spent = frame.find(column);
        samples.push_back(spent == frame.end() ? 0.0 : spent->second);
      }
      std::printf(" %9.1f", percentile(samples, 0.5));
    }
    std::printf("\n");
  }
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

  Profiler::instance().useProcessTime(options.cpu);
  Samples frameTimes;
  PhaseSamples phaseTimes;
  PhaseSamples placePhaseTimes;
  std::map<std::string, Samples> placeTimes;
  Samples residentByFrame;
  // Per place, every profiled frame's phases by table column.
  std::map<std::string, std::vector<std::map<std::string, double>>> placeColumns;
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
    const double beginMs = Profiler::instance().now();
    const bool goOn = loop.runFrame(now, commands);
    const double spentMs = Profiler::instance().now() - beginMs;
    const auto finish = Clock::now();
    ++framesRun;
    residentByFrame.push_back(residentMegabytes());
    if (frame == 0) {
      startup = std::chrono::duration<double>(finish - processStart).count();
      firstFrameMemory = residentMegabytes();
    }
    const std::string& place = tape.placeOf(frame).name;
    if (profiled) {
      std::map<std::string, double> columns;
      for (const auto& [phase, spent] : Profiler::instance().takeFrame()) {
        phaseTimes[phase].push_back(spent);
        if (place == options.place) placePhaseTimes[phase].push_back(spent);
        columns[columnOf(phase)] += spent;
      }
      placeColumns[place].push_back(columns);
      // A phase inside another would be counted twice in every table below.
      const std::vector<std::string> overlaps = Profiler::instance().takeOverlaps();
      for (const std::string& overlap : overlaps)
        std::fprintf(stderr, "spaceduel-bench: frame %d: phase %s\n", frame, overlap.c_str());
      if (!overlaps.empty()) return 1;
    } else {
      const double milliseconds =
          options.cpu ? spentMs : std::chrono::duration<double, std::milli>(finish - begin).count();
      frameTimes.push_back(milliseconds);
      placeTimes[place].push_back(milliseconds);
    }
    if (!goOn) break;
  }

  std::printf("start-up to the first frame shown: %.2f s%s\n\n", startup,
              options.cpu ? " (wall clock; every other time is processor time)" : "");
  printPhases(phaseTimes);
  std::printf("\n%-28s %10s %10s\n", "place of player 1", "median_ms", "p95_ms");
  for (const Waypoint& place : tape.getWaypoints()) {
    const auto found = placeTimes.find(place.name);
    if (found == placeTimes.end()) continue;
    std::printf("%-28s %10.2f %10.2f\n", place.name.c_str(), percentile(found->second, 0.5),
                percentile(found->second, 0.95));
  }
  std::printf("\n");
  printPlaceTable(tape.getWaypoints(), placeTimes, placeColumns);
  if (!options.place.empty()) {
    std::printf("\nphases at %s\n", options.place.c_str());
    printPhases(placePhaseTimes);
  }
  std::printf("\nresident memory: %.1f MB after the first frame, %.1f MB at the end, peak %.1f MB\n", firstFrameMemory,
              residentMegabytes(), peakResidentMegabytes());
  // Growth late in the run, against a stretch after the warm-up.
  if (framesRun >= 400) {
    const auto middle = residentByFrame.begin() + 200;
    const double settled = *std::max_element(middle, middle + 100);
    const double late = *std::max_element(residentByFrame.end() - 100, residentByFrame.end());
    std::printf("resident memory: at most %.1f MB in frames 200-300, at most %.1f MB in the last 100 frames\n", settled,
                late);
  }
  std::printf("frames %d median_ms %.2f p95_ms %.2f worst_ms %.2f startup_s %.2f\n", framesRun,
              percentile(frameTimes, 0.5), percentile(frameTimes, 0.95),
              *std::max_element(frameTimes.begin(), frameTimes.end()), startup);
  glfwTerminate();
  return 0;
}
