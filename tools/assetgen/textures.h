// Flat textures: ship and station surfaces, particle sprites and lens flares.
#pragma once

#include <string>

#include "generated.h"

namespace assetgen {

int textureCount();
GeneratedFile writeTexture(int index, const std::string& dataDir);

}  // namespace assetgen
