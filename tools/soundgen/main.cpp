// spaceduel-soundgen <output directory>
// Synthesises the game's six sounds as WAV files, ready for the MP3
// encoder. Everything is computed from fixed seeds, so every run writes
// the same bytes.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>

#include "Effects.h"
#include "audio/SoundId.h"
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

  // In the order of the game's sound ids, whose names the files take.
  Buffer (*const makers[])() = {rocketLaunch, laserZap, speedJingle, juiceJingle, kaboomJingle, blessingLoop};
  static_assert(std::size(makers) == kSoundCount, "one maker per sound id");
  for (int id = 0; id < kSoundCount; ++id) {
    const std::string path = (outDir / (std::string(kSoundNames[id]) + ".wav")).string();
    if (!writeWav(path, makers[id]())) {
      std::fprintf(stderr, "spaceduel-soundgen: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
      return 1;
    }
  }
  return 0;
}
