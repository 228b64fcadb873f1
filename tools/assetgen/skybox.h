// The three environment cube maps. Each texel's colour is a function of its
// 3D view direction, so faces meet without seams; the sun glow of each sky
// sits in the direction of the light the game pairs with that sky.
#pragma once

#include <string>

#include "generated.h"
#include "vec.h"

namespace assetgen {

// GL cube-map face order: +x, -x, +y, -y, +z, -z.
// Direction through the face point (s, t), both in [0, 1], following GL's
// cube-map selection rules (t = 0 is the first row stored in the file).
Vec3 cubeFaceDirection(int face, float s, float t);

// One job per face; faces of all skies are numbered consecutively.
int skyboxFaceCount();
GeneratedFile writeSkyboxFace(int index, const std::string& dataDir);

}  // namespace assetgen
