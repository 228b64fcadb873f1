// spaceduel-pictures: plays the benchmark's flight tape with a fixed frame
// time and saves the window's picture at chosen frames, so that a change
// meant only to make frames cheaper can be checked to draw the same.
//
//   spaceduel-pictures --out DIR --at F1,F2,... [--dt SECONDS]
//
// Writes DIR/frame_F.ppm for every listed frame. Run it from build/bin like
// the game; scripts/pictures compares the files with the references.
//
// The game walks its objects in the order of their addresses, and the
// particle effects draw their random numbers in that walk. So that every run
// walks them in the same order (the order they were made in), this program
// hands out memory from one growing region and never reuses it.

#include "FlightTape.h"

#include "core/Game.h"
#include "core/MainLoop.h"
#include "core/PowerUpManager.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <new>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kRegionBytes = size_t{1} << 36;

char* reserveRegion() {
  void* region =
      mmap(nullptr, kRegionBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (region == MAP_FAILED) std::abort();
  return static_cast<char*>(region);
}

std::atomic<size_t> g_regionUsed{0};

}  // namespace

void* operator new(size_t size) {
  static char* const region = reserveRegion();
  const size_t rounded = (std::max<size_t>(size, 1) + 15) & ~size_t{15};
  const size_t at = g_regionUsed.fetch_add(rounded);
  if (at + rounded > kRegionBytes) throw std::bad_alloc();
  return region + at;
}

void operator delete(void*) noexcept {}
void operator delete(void*, size_t) noexcept {}

namespace {

struct Options {
  std::string out;
  std::vector<int> frames;
  double dt = 0.05;
};

[[noreturn]] void usage() {
  std::fprintf(stderr, "usage: spaceduel-pictures --out DIR --at F1,F2,... [--dt SECONDS]\n");
  std::exit(2);
}

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--out") && hasValue) {
      options.out = argv[++i];
    } else if (!std::strcmp(argv[i], "--at") && hasValue) {
      std::istringstream list(argv[++i]);
      std::string frame;
      while (std::getline(list, frame, ',')) options.frames.push_back(std::atoi(frame.c_str()));
    } else if (!std::strcmp(argv[i], "--dt") && hasValue) {
      options.dt = std::atof(argv[++i]);
    } else {
      usage();
    }
  }
  if (options.out.empty() || options.frames.empty() || options.dt <= 0.0) usage();
  return options;
}

// Writes the picture last shown in the window as a binary PPM, top row first.
bool saveShownPicture(const std::string& path) {
  int width = 0;
  int height = 0;
  glfwGetFramebufferSize(glfwGetCurrentContext(), &width, &height);
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", width, height);
  const size_t row = static_cast<size_t>(width) * 3;
  for (int y = height - 1; y >= 0; --y) std::fwrite(pixels.data() + row * y, 1, row, file);
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parseOptions(argc, argv);
  constexpr int kFramesPerWaypoint = 20;
  constexpr unsigned kSeed = 17;
  const int lastFrame = *std::max_element(options.frames.begin(), options.frames.end());

  Game* game = Game::instance();
  game->init();
  // The game seeds its random numbers from the clock when the first
  // power-up appears; a fixed seed puts it, and every jet particle after
  // it, in the same place in every run.
  PowerUpManager::instance();
  std::srand(kSeed);
  PowerUpManager::instance()->generateNewPowerUp();
  MainLoop loop;
  FlightTape tape(kFramesPerWaypoint);
  int status = 0;
  for (int frame = 0; frame <= lastFrame; ++frame) {
    const FrameCommands commands = tape.apply(frame);
    // The loop's clock starts at 0, so the first frame also lasts dt.
    if (!loop.runFrame(options.dt * (frame + 1), commands)) break;
    if (std::find(options.frames.begin(), options.frames.end(), frame) == options.frames.end()) continue;
    const std::string path = options.out + "/frame_" + std::to_string(frame) + ".ppm";
    if (!saveShownPicture(path)) {
      std::fprintf(stderr, "Could not write %s\n", path.c_str());
      status = 1;
    }
  }
  glfwTerminate();
  return status;
}
