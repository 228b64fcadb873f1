#include "audio/SoundManager.h"
#include "support/NamedCase.h"
#include "support/TemporaryDataTree.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

const char* const kSoundFiles[kSoundCount] = {"rocket.mp3",        "laser.mp3",          "zombies_speed.mp3",
                                              "zombies_juice.mp3", "zombies_kaboom.mp3", "the_blessing.mp3"};

// Sets an environment variable for one test.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name(name) {
    if (const char* old = std::getenv(name)) previous = old;
    setenv(name, value, 1);
  }
  ~ScopedEnvironment() {
    if (previous) {
      setenv(name, previous->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

 private:
  const char* name;
  std::optional<std::string> previous;
};

// A data tree of its own: data/sounds with the real sounds except the ones a
// test replaces (or leaves out, given no content).
class SoundTree : public TemporaryDataTree {
 public:
  explicit SoundTree(const std::map<std::string, std::optional<std::string>>& replaced) : TemporaryDataTree("sounds") {
    fs::create_directories(data() / "sounds");
    for (const char* name : kSoundFiles) {
      const fs::path target = data() / "sounds" / name;
      const auto found = replaced.find(name);
      if (found == replaced.end()) {
        fs::copy_file(fs::path(SPACEDUEL_DATA_DIR) / "sounds" / name, target);
      } else if (found->second) {
        std::ofstream(target) << *found->second;
      }
    }
  }
};

testing::AssertionResult contains(const std::string& text, const std::string& part) {
  if (text.find(part) != std::string::npos) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "\"" << text << "\" does not contain \"" << part << "\"";
}

std::map<int, int> finishedPlays;

void countFinishedPlay(int channel) { ++finishedPlays[channel]; }

// Bytes of one sample frame in the mixer's format.
Uint32 bytesPerFrame() {
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  return SDL_AUDIO_BITSIZE(format) / 8 * static_cast<Uint32>(channels);
}

TEST(SoundManager, OpensAudioWithoutLibraryNoise) {
  testing::internal::CaptureStderr();
  SoundManager sounds;
  const std::string errors = testing::internal::GetCapturedStderr();

  EXPECT_NE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
  EXPECT_FALSE(contains(errors, "ALSA lib"));
  EXPECT_FALSE(contains(errors, "FMOD error"));
}

TEST(SoundManager, FallsBackToSilentOutputWithoutDevice) {
  if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "audio was started by another test of this process";
  const ScopedEnvironment noDriver("SDL_AUDIODRIVER", "no-such-driver");
  testing::internal::CaptureStderr();
  SoundManager sounds;
  const std::string errors = testing::internal::GetCapturedStderr();

  EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
  EXPECT_TRUE(contains(errors, "No audio device ("));
  EXPECT_TRUE(contains(errors, "the game plays without sound"));
  EXPECT_FALSE(contains(errors, "FMOD error"));
  sounds.play(SoundId::Music);
  EXPECT_TRUE(Mix_Playing(SoundManager::channelOf(SoundId::Music)));
}

TEST(SoundManager, LoadsEverySoundWhole) {
  SoundManager sounds;
  for (int index = 0; index < kSoundCount; ++index) {
    SCOPED_TRACE(kSoundFiles[index]);
    const auto id = static_cast<SoundId>(index);
    ASSERT_NE(sounds.getSound(id), nullptr);
    EXPECT_GT(sounds.getSound(id)->alen, 0u);
  }
}

// Sixteen bars at 100 beats a minute: any padding the encoder added would
// be heard as a gap each time the music wraps.
TEST(SoundManager, MusicIsAWholeNumberOfBars) {
  SoundManager sounds;
  constexpr Uint32 kLoopFrames = 16 * 4 * 44100 * 6 / 10;
  EXPECT_EQ(sounds.getSound(SoundId::Music)->alen, kLoopFrames * bytesPerFrame());
}

struct VolumeCase : testsupport::NamedCase {
  SoundId id;
  float volume;
  int mixerVolume;
};

class SoundManagerVolume : public testing::TestWithParam<VolumeCase> {};

TEST_P(SoundManagerVolume, PlaysAtTheVolumeOfItsId) {
  SoundManager sounds;
  const VolumeCase& c = GetParam();
  sounds.play(c.id);
  EXPECT_FLOAT_EQ(sounds.getVolume(c.id), c.volume);
  EXPECT_EQ(Mix_Volume(SoundManager::channelOf(c.id), -1), c.mixerVolume);
}

INSTANTIATE_TEST_SUITE_P(EveryId, SoundManagerVolume,
                         testing::Values(VolumeCase{"Rocket", SoundId::Rocket, 0.8f, 102},
                                         VolumeCase{"Laser", SoundId::Laser, 0.5f, 64},
                                         VolumeCase{"Boost", SoundId::Boost, 1.0f, 128},
                                         VolumeCase{"ArmorPlus", SoundId::ArmorPlus, 1.0f, 128},
                                         VolumeCase{"RocketPlus", SoundId::RocketPlus, 1.0f, 128},
                                         VolumeCase{"Music", SoundId::Music, 1.0f, 128}),
                         testing::PrintToStringParamName());

TEST(SoundManager, EachIdPlaysItsSoundOnItsOwnChannel) {
  SoundManager sounds;
  for (int index = 0; index < kSoundCount; ++index) sounds.play(static_cast<SoundId>(index));
  for (int index = 0; index < kSoundCount; ++index) {
    SCOPED_TRACE(kSoundFiles[index]);
    const auto id = static_cast<SoundId>(index);
    EXPECT_EQ(SoundManager::channelOf(id), index);
    EXPECT_EQ(Mix_GetChunk(index), sounds.getSound(id));
  }
}

// The music never ends by itself, so a finished play can only be the
// restart cutting the first one off.
TEST(SoundManager, PlayingAgainRestartsOnTheSameChannel) {
  SoundManager sounds;
  const int channel = SoundManager::channelOf(SoundId::Music);
  finishedPlays.clear();
  Mix_ChannelFinished(countFinishedPlay);
  sounds.play(SoundId::Music);
  sounds.play(SoundId::Music);
  Mix_ChannelFinished(nullptr);

  EXPECT_EQ(finishedPlays[channel], 1);
  EXPECT_TRUE(Mix_Playing(channel));
  EXPECT_EQ(Mix_GetChunk(channel), sounds.getSound(SoundId::Music));
  EXPECT_EQ(Mix_Playing(-1), 1);
}

class SoundManagerUnknownId : public testing::TestWithParam<int> {};

TEST_P(SoundManagerUnknownId, SaysItIsNotFoundAndPlaysNothing) {
  SoundManager sounds;
  testing::internal::CaptureStderr();
  sounds.play(static_cast<SoundId>(GetParam()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Sound type " + std::to_string(GetParam()) + ": not found\n");
  EXPECT_EQ(Mix_Playing(-1), 0);
}

INSTANTIATE_TEST_SUITE_P(OutsideTheTable, SoundManagerUnknownId, testing::Values(-1, 6, 100), [](const auto& info) {
  return info.param < 0 ? "Minus" + std::to_string(-info.param) : std::to_string(info.param);
});

struct BrokenFileCase : testsupport::NamedCase {
  const char* name;
  std::optional<std::string> content;
  // Part of the message that says why.
  const char* reason;
  // A FIFO stands in place of the file.
  bool fifo = false;
};

// One silent MPEG-1 layer III frame, mono at 44.1 kHz, of the given bit
// rate (kbit/s, one the format has): its side information and main data are
// zeros, which decode to 1152 frames of silence.
std::string silentMp3Frame(int kbps) {
  static const std::map<int, int> kBitrateIndex = {{32, 1}, {64, 5}, {128, 9}, {320, 14}};
  const std::size_t size = 144 * kbps * 1000 / 44100;
  std::string frame(size, '\0');
  frame[0] = '\xff';
  frame[1] = '\xfb';
  frame[2] = static_cast<char>(kBitrateIndex.at(kbps) << 4);
  frame[3] = '\xc0';
  return frame;
}

// Silent MP3 frames: the first at firstKbps, the rest at kbps, filling the
// given size. With no header that counts them, a decoder can only guess
// the length from the first frame's bit rate.
std::string silentMp3(int firstKbps, int kbps, std::size_t bytes) {
  std::string file = silentMp3Frame(firstKbps);
  const std::string frame = silentMp3Frame(kbps);
  while (file.size() + frame.size() <= bytes) file += frame;
  return file;
}

// The seconds a file of silent 32 kbit/s frames plays.
std::string slowMp3(double seconds) {
  const std::size_t frames = static_cast<std::size_t>(seconds * 44100 / 1152) + 1;
  return silentMp3(32, 32, frames * silentMp3Frame(32).size());
}

// The real laser sound cut to half its size.
std::string halfOfLaser() {
  std::ifstream file(fs::path(SPACEDUEL_DATA_DIR) / "sounds" / "laser.mp3", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return bytes.substr(0, bytes.size() / 2);
}

class SoundManagerBrokenFile : public testing::TestWithParam<BrokenFileCase> {};

// A bad file costs its sound and nothing else.
TEST_P(SoundManagerBrokenFile, IsReportedAndPlaysSilently) {
  const SoundTree tree({{GetParam().name, GetParam().content}});
  if (GetParam().fifo) {
    ASSERT_EQ(mkfifo((std::string("../data/sounds/") + GetParam().name).c_str(), 0600), 0);
  }
  testing::internal::CaptureStderr();
  SoundManager sounds;
  const std::string loadErrors = testing::internal::GetCapturedStderr();

  EXPECT_TRUE(contains(loadErrors, "FMOD error! ( -1 "));
  EXPECT_TRUE(contains(loadErrors, "../data/sounds/laser.mp3"));
  EXPECT_TRUE(contains(loadErrors, GetParam().reason));
  EXPECT_EQ(sounds.getSound(SoundId::Laser), nullptr);
  EXPECT_NE(sounds.getSound(SoundId::Rocket), nullptr);

  testing::internal::CaptureStderr();
  sounds.play(SoundId::Laser);
  EXPECT_TRUE(contains(testing::internal::GetCapturedStderr(), "FMOD error! ( -1 "));
  EXPECT_FALSE(Mix_Playing(SoundManager::channelOf(SoundId::Laser)));

  sounds.play(SoundId::Rocket);
  EXPECT_TRUE(Mix_Playing(SoundManager::channelOf(SoundId::Rocket)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundManagerBrokenFile,
    testing::Values(BrokenFileCase{"Missing", "laser.mp3", std::nullopt, "cannot be opened"},
                    BrokenFileCase{"NotASound", "laser.mp3", "this is no sound", "laser.mp3: "},
                    BrokenFileCase{"Fifo", "laser.mp3", std::nullopt, "refused: it is a FIFO, not a regular file",
                                   true},
                    BrokenFileCase{"CutShort", "laser.mp3", halfOfLaser(), "refused: it is cut short: it ends after "},
                    BrokenFileCase{"DecodesTooLong", "laser.mp3", slowMp3(301),
                                   "refused: it decodes to more than the 300.0 s a sound may have"}),
    testing::PrintToStringParamName());

// Resident memory of this process in KiB: now, or its peak since the last
// reset.
long residentKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  }
  return -1;
}

// Five minutes at the mixer's rate are 52 MiB; the rest of the sounds and
// the audio device take a few more. The sanitizer build's allocator keeps
// freed blocks in quarantine, so all that the sounds' loading allocated
// stays resident (100 MiB seen); either is far below the whole file decoded
// (the old decoder grew by 719 MiB on the file below).
#if defined(__SANITIZE_ADDRESS__)
constexpr long kDecodePeakKiB = 160 * 1024;
#else
constexpr long kDecodePeakKiB = 72 * 1024;
#endif

// A variable-bit-rate file whose fast first frame makes its length look a
// tenth of what it is: the decoder's estimate from the headers is well
// under the limit, but all of it would decode to some 370 MB. Decoding
// stops at the limit, and the peak memory shows it never held much more.
TEST(SoundManager, RefusesASoundLongerThanItsHeadersSayAtTheLimit) {
  const std::string understated = silentMp3(320, 32, 8 * 1024 * 1024 - 1);
  const SoundTree tree({{"laser.mp3", understated}});

  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = residentKiB("VmRSS:");
  testing::internal::CaptureStderr();
  SoundManager sounds;
  const std::string errors = testing::internal::GetCapturedStderr();
  const long peak = residentKiB("VmHWM:");

  EXPECT_TRUE(
      contains(errors, "FMOD error! ( -1 ../data/sounds/laser.mp3: refused: it decodes to more than the 300.0 s"));
  EXPECT_EQ(sounds.getSound(SoundId::Laser), nullptr);
  EXPECT_NE(sounds.getSound(SoundId::Music), nullptr);
  EXPECT_LT(peak - before, kDecodePeakKiB) << "peak " << peak << " KiB, before " << before << " KiB";

  Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromConstMem(understated.data(), static_cast<int>(understated.size())), 1);
  ASSERT_NE(music, nullptr) << Mix_GetError();
  EXPECT_LT(Mix_MusicDuration(music), 300.0);
  Mix_FreeMusic(music);
}

}  // namespace
