#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "audio/SoundId.h"

struct Mix_Chunk;

// Plays the game's music and effects; one channel per sound id, on which a
// new play restarts the sound.
class SoundManager {
 public:
  // Starts audio (silently without an output device) and loads every sound.
  SoundManager();
  // Stops every sound and closes the audio device.
  ~SoundManager();
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  // Plays the sound from its start on the id's own channel, cutting off
  // what that channel played before.
  void play(SoundId id);

  // Reports a failed audio call (a negative result) with the library's
  // reason; the game carries on without that sound.
  static void checkResult(int result);

  // The decoded sound of an id, null when it could not be loaded.
  Mix_Chunk* getSound(SoundId id) const;
  // The mixer channel an id plays on.
  static int channelOf(SoundId id) { return static_cast<int>(id); }
  float getVolume(SoundId id) const { return volumes[channelOf(id)]; }

 private:
  // A decoded sound: the mixer's chunk plays from the samples held here.
  struct LoadedSound {
    std::vector<std::int16_t> samples;
    Mix_Chunk* chunk = nullptr;
  };

  static void printError(int result, const std::string& reason);
  void startAudio();
  bool openDevice(std::string& reason);
  void loadSounds();
  static LoadedSound loadSound(const std::string& path);

  std::map<SoundId, LoadedSound> sounds;
  float volumes[kSoundCount] = {};
  bool deviceOpen = false;
};
