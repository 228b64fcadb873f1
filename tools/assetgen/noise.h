// Gradient noise used by the textures and skies. The 3D form is evaluated on
// view directions so cube-map faces meet without seams; the periodic 2D form
// makes textures that tile.
#pragma once

#include <cstdint>

#include "vec.h"

namespace assetgen {

// Perlin-style gradient noise, roughly in [-1, 1].
float noise3(float x, float y, float z, uint32_t seed);

// Periodic 2D gradient noise: repeats every (periodX, periodY) lattice cells.
float noise2Periodic(float x, float y, int periodX, int periodY, uint32_t seed);

// Fractal sums; the 2D one keeps the periodicity (each octave doubles the period).
float fbm3(Vec3 p, int octaves, uint32_t seed, float lacunarity = 2.0f, float gain = 0.5f);
float fbm2Periodic(float x, float y, int periodX, int periodY, int octaves, uint32_t seed);

// Ridged variant: sharp bright filaments where the noise crosses zero.
float ridged3(Vec3 p, int octaves, uint32_t seed);

// Cellular distance (Worley F1) on a periodic 2D lattice; returns distance in cells.
float worley2Periodic(float x, float y, int periodX, int periodY, uint32_t seed, int* cellId = nullptr);

}  // namespace assetgen
