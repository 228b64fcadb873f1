// The game's models: fighter, station (drawn and collision), laser bolt,
// rocket, spheres, arrow, cube and the power-up.
#pragma once

#include <string>

#include "generated.h"

namespace assetgen {

// Texture atlas layouts shared between the models and their textures.
namespace shipatlas {
// Hull camouflage: u < kHullU1, v > kStripV1; engine metal: u > kHullU1, v > kStripV1.
// The strip v < kStripV1 holds four cells left to right: glass, engine glow,
// hazard stripes, fin accent.
constexpr float kHullU1 = 0.75f, kStripV1 = 0.25f;
}  // namespace shipatlas
namespace stationatlas {
// Horizontal bands of the tileable station texture (v ranges).
constexpr float kHullV0 = 0.0f, kHullV1 = 0.5f;
constexpr float kWindowV0 = 0.5f, kWindowV1 = 0.75f;
constexpr float kSolarV0 = 0.75f, kSolarV1 = 0.875f;
constexpr float kDarkV0 = 0.875f, kDarkV1 = 1.0f;
}  // namespace stationatlas

// Number of model files; the jobs are indexed 0 .. modelCount() - 1.
int modelCount();
GeneratedFile writeModel(int index, const std::string& dataDir);

}  // namespace assetgen
