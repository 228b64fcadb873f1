// spaceduel-soundgen <output directory>
// Synthesises the game's six sounds as WAV files, ready for the MP3
// encoder. Everything is computed from fixed seeds, so every run writes
// the same bytes.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "Effects.h"
#include "Music.h"
#include "Wav.h"

using namespace soundgen;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path outDir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(outDir, error);
  if (error) {
    std::fprintf(stderr, "spaceduel-soundgen: cannot create %s: %s\n", outDir.c_str(), error.message().c_str());
    return 1;
  }

  const struct {
    const char* name;
    Buffer (*make)();
  } sounds[] = {
      {"rocket", rocketLaunch},         {"laser", laserZap},
      {"zombies_speed", speedJingle},   {"zombies_juice", juiceJingle},
      {"zombies_kaboom", kaboomJingle}, {"the_blessing", blessingLoop},
  };
  for (const auto& sound : sounds) {
    const std::string path = (outDir / (std::string(sound.name) + ".wav")).string();
    if (!writeWav(path, sound.make())) {
      std::fprintf(stderr, "spaceduel-soundgen: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
      return 1;
    }
  }
  return 0;
}
