#include "audio/SoundManager.h"

#include "io/DataFile.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <cmath>
#include <iostream>
#include <string>

namespace {

struct SoundFile {
  const char* path;
  bool looping;
  float volume;
};

// Indexed by sound id.
constexpr SoundFile kSoundFiles[kSoundCount] = {
    {"../data/sounds/rocket.mp3", false, 0.8f},         {"../data/sounds/laser.mp3", false, 0.5f},
    {"../data/sounds/zombies_speed.mp3", false, 1.0f},  {"../data/sounds/zombies_juice.mp3", false, 1.0f},
    {"../data/sounds/zombies_kaboom.mp3", false, 1.0f}, {"../data/sounds/the_blessing.mp3", true, 1.0f},
};

// Room for the sound ids' own channels and more.
constexpr int kMixerChannels = 100;
// The sounds are made at this rate; a device running at another rate is fed
// converted samples, so the chunks keep their exact length.
constexpr int kSampleRate = 44100;
constexpr int kChunkFrames = 1024;
// A sound is decoded whole into memory: five minutes at the device's rate
// are 53 MB, eight times the length of the music.
constexpr double kMaxSoundSeconds = 300.0;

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
  for (auto& [id, chunk] : sounds) Mix_FreeChunk(chunk);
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
    sounds[static_cast<SoundId>(index)] = loadSound(kSoundFiles[index].path);
    volumes[index] = kSoundFiles[index].volume;
  }
}

// Decodes one file; null, after saying why, when it is missing, refused,
// broken or would decode to more than the longest sound the game takes.
Mix_Chunk* SoundManager::loadSound(const char* path) {
  const DataFile file = readDataFile(path, DataKind::Sound);
  if (!file.ok()) {
    printError(-1, file.error);
    return nullptr;
  }
  const double seconds = decodedSeconds(file);
  if (seconds > kMaxSoundSeconds) {
    printError(-1, std::string(path) + ": refused: it plays " + std::to_string(std::lround(seconds)) +
                       " s, more than the " + std::to_string(std::lround(kMaxSoundSeconds)) + " s a sound may have");
    return nullptr;
  }
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size())), 1);
  // Unlike a failed open, the decoder's reason does not name the file.
  if (!chunk) printError(-1, std::string(path) + ": " + Mix_GetError());
  return chunk;
}

// The length the decoder gives the file from its headers, without decoding
// the samples; 0 when it cannot tell, which leaves the verdict to decoding.
double SoundManager::decodedSeconds(const DataFile& file) {
  Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size())), 1);
  if (!music) return 0.0;
  const double seconds = Mix_MusicDuration(music);
  Mix_FreeMusic(music);
  return seconds;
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
  checkResult(Mix_PlayChannel(channel, found->second, kSoundFiles[channel].looping ? -1 : 0));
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
  return found == sounds.end() ? nullptr : found->second;
}
