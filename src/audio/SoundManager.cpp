#include "audio/SoundManager.h"

#include "audio/Mp3Decoder.h"
#include "io/DataFile.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <cmath>
#include <iostream>
#include <string>

namespace {

struct SoundPlay {
  bool looping;
  float volume;
};

// Indexed by sound id.
constexpr SoundPlay kSoundPlays[] = {
    {false, 0.8f}, {false, 0.5f}, {false, 1.0f}, {false, 1.0f}, {false, 1.0f}, {true, 1.0f},
};
static_assert(std::size(kSoundPlays) == kSoundCount, "one way of playing per sound id");

// Where a sound's file lies in the data tree.
std::string soundPath(int index) { return std::string(kDataRoot) + "sounds/" + kSoundNames[index] + ".mp3"; }

// Room for the sound ids' own channels and more.
constexpr int kMixerChannels = 100;
// The sounds are made at this rate; a device running at another rate is fed
// converted samples, so the chunks keep their exact length.
constexpr int kSampleRate = 44100;
constexpr int kChunkFrames = 1024;
// A sound is decoded whole into memory: five minutes at the device's rate
// are 53 MB, eight times the length of the music.
constexpr std::size_t kMaxSoundFrames = 300 * kSampleRate;

// ALSA writes its own complaints to the console when there is no sound
// card; the game reports that case itself, once.
extern "C" void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

SoundManager::SoundManager() {
  startAudio();
  loadSounds();
}

// Tests make several managers in one process; the game never destroys its
// own.
SoundManager::~SoundManager() {
  if (!deviceOpen) return;
  Mix_HaltChannel(-1);
  for (auto& [id, sound] : sounds) Mix_FreeChunk(sound.chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Opens the default output device, or the silent one when there is none.
void SoundManager::startAudio() {
  snd_lib_error_set_handler(ignoreAlsaError);
  if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) checkResult(-1);
  std::string reason;
  deviceOpen = openDevice(reason);
  if (!deviceOpen) {
    std::cerr << "No audio device (" << reason << "): the game plays without sound" << std::endl;
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    deviceOpen = openDevice(reason);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!deviceOpen) printError(-1, reason);
  }
  Mix_AllocateChannels(kMixerChannels);
  // Nothing may pick a sound id's channel as a free one.
  Mix_ReserveChannels(kSoundCount);
}

// Starts SDL's audio and opens the device its current driver offers. On
// failure audio is stopped again and reason tells why.
bool SoundManager::openDevice(std::string& reason) {
  // SDL would otherwise take over SIGINT and SIGTERM and turn them into quit
  // events that this game never reads, so the game could not be ended.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
    reason = SDL_GetError();
    return false;
  }
  if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 2, kChunkFrames, nullptr, 0) == 0) return true;
  reason = Mix_GetError();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

// Decodes every file whole; a file that fails is reported and its id plays
// nothing.
void SoundManager::loadSounds() {
  for (int index = 0; index < kSoundCount; ++index) {
    sounds[static_cast<SoundId>(index)] = loadSound(soundPath(index));
    volumes[index] = kSoundPlays[index].volume;
  }
}

// Decodes one file; no chunk, after saying why, when it is missing,
// refused, broken or decodes to more than the longest sound the game takes.
SoundManager::LoadedSound SoundManager::loadSound(const std::string& path) {
  LoadedSound sound;
  const DataFile file = readDataFile(path, DataKind::Sound);
  if (!file.ok()) {
    printError(-1, file.error);
    return sound;
  }
  DecodedSound decoded = decodeMp3(file.bytes, kSampleRate, kMaxSoundFrames);
  if (!decoded.ok()) {
    printError(-1, std::string(path) + ": " + decoded.error);
    return sound;
  }
  sound.samples = std::move(decoded.samples);
  // The chunk plays from the samples kept beside it; freeing it leaves them.
  sound.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(sound.samples.data()),
                                  static_cast<Uint32>(sound.samples.size() * sizeof(std::int16_t)));
  if (!sound.chunk) printError(-1, std::string(path) + ": " + Mix_GetError());
  return sound;
}

// Restarting on the id's own channel stops the previous play of that id.
void SoundManager::play(SoundId id) {
  const auto found = sounds.find(id);
  if (found == sounds.end()) {
    std::cerr << "Sound type " << static_cast<int>(id) << ": not found" << std::endl;
    return;
  }
  const int channel = channelOf(id);
  Mix_Volume(channel, static_cast<int>(std::lround(volumes[channel] * MIX_MAX_VOLUME)));
  checkResult(Mix_PlayChannel(channel, found->second.chunk, kSoundPlays[channel].looping ? -1 : 0));
}

// SDL's calls fail with a negative result and leave their reason behind.
void SoundManager::checkResult(int result) {
  if (result < 0) printError(result, Mix_GetError());
}

// The one format of every audio error line.
void SoundManager::printError(int result, const std::string& reason) {
  std::cerr << "FMOD error! ( " << result << " " << reason << std::endl;
}

Mix_Chunk* SoundManager::getSound(SoundId id) const {
  const auto found = sounds.find(id);
  return found == sounds.end() ? nullptr : found->second.chunk;
}
