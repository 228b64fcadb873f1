#pragma once

#include <map>
#include <string>

struct DataFile;
struct Mix_Chunk;

// Sound ids.
namespace sound {
constexpr int Rocket = 0;
constexpr int Laser = 1;
constexpr int Boost = 2;
constexpr int ArmorPlus = 3;
constexpr int RocketPlus = 4;
constexpr int Music = 5;
constexpr int Count = 6;
}  // namespace sound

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
  void play(int id);

  // Reports a failed audio call (a negative result) with the library's
  // reason; the game carries on without that sound.
  static void checkResult(int result);

  // The decoded sound of an id, null when it could not be loaded.
  Mix_Chunk* getSound(int id) const;
  // The mixer channel an id plays on.
  static int channelOf(int id) { return id; }
  float getVolume(int id) const { return volumes[id]; }

 private:
  static void printError(int result, const std::string& reason);
  void startAudio();
  bool openDevice(std::string& reason);
  void loadSounds();
  static Mix_Chunk* loadSound(const char* path);
  static double decodedSeconds(const DataFile& file);

  std::map<int, Mix_Chunk*> sounds;
  float volumes[sound::Count] = {};
  bool deviceOpen = false;
};
