#pragma once

#include <filesystem>
#include <string>

// The game reads everything from ../data/ beside the folder it runs in.
// Without it nothing works, so it is looked for before anything starts.
namespace datatree {

// Empty when ../data/ seen from workingDirectory holds the folders the game
// cannot play without; otherwise the one line that tells the player where
// it looked. Missing sounds are no reason to stop: the game plays silently.
std::string missingDataMessage(const std::filesystem::path& workingDirectory);

}  // namespace datatree
