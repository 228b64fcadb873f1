// Saves what the game's window shows, read back from GL, for the tools that
// take pictures of the real game.
#pragma once

#include <string>

// Writes the picture last shown in the window as a binary PPM, top row
// first; false when the file cannot be written.
bool saveShownPicture(const std::string& path);
