// The game's models: fighter, station (drawn and collision), laser bolt,
// rocket, spheres, arrow, cube and the power-up.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct GeneratedFile {
    std::string path;   // relative to the data directory
    bool ok = false;
    std::string detail; // short description for the summary
};

// Texture atlas regions shared between the models and their textures.
namespace shipatlas {
constexpr float kHullU1 = 0.75f, kStripV1 = 0.25f; // hull: u < 0.75, v > 0.25; metal: u > 0.75, v > 0.25
// Bottom strip, four cells left to right: glass, engine glow, hazard, accent.
} // namespace shipatlas
namespace stationatlas {
// Horizontal bands of the tileable station texture (v ranges).
constexpr float kHullV0 = 0.0f, kHullV1 = 0.5f;
constexpr float kWindowV0 = 0.5f, kWindowV1 = 0.75f;
constexpr float kSolarV0 = 0.75f, kSolarV1 = 0.875f;
constexpr float kDarkV0 = 0.875f, kDarkV1 = 1.0f;
} // namespace stationatlas

// Number of model files; the jobs are indexed 0 .. modelCount() - 1.
int modelCount();
GeneratedFile writeModel(int index, const std::string& dataDir);

} // namespace assetgen
