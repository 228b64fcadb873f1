#pragma once

#include <iterator>

// The game's sounds; each id's number is also its mixer channel.
enum class SoundId : int { Rocket, Laser, Boost, ArmorPlus, RocketPlus, Music };
constexpr int kSoundCount = 6;

// Each sound's name, in the order of the ids: the sound generator writes
// NAME.wav, the build encodes it to sounds/NAME.mp3 in the data tree (it
// reads the list from here), and the game plays that file.
constexpr const char* kSoundNames[] = {
    "rocket", "laser", "zombies_speed", "zombies_juice", "zombies_kaboom", "the_blessing",
};
static_assert(std::size(kSoundNames) == kSoundCount, "one name per sound id");
