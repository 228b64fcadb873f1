// The game's icon for desktop menus, as a scalable SVG.
#pragma once

#include <string>

namespace assetgen {

// Writes the icon; false when the file cannot be written.
bool writeIcon(const std::string& path);

}  // namespace assetgen
