/*
 * Builds lattice noise on the stateless hashes from rng.h, so a value depends on nothing but its
 * coordinates, periods and seed. The 3D path hashes raw lattice corners, while the 2D paths wrap
 * the corner or cell indices first, which is what makes their output tile. The fractal sums call
 * the base noises once per octave with a shifted seed and divide by the summed weights. No state
 * is kept between calls, so samples can be evaluated in any order.
 */
#include "noise.h"

#include <cmath>

#include "rng.h"

namespace assetgen {
namespace {

// Quintic ease whose first and second derivatives vanish at 0 and 1, so neighbouring cells join
// without visible creases.
inline float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// Gradients: the 12 cube-edge midpoints plus four repeats, so a 4-bit index
// picks one without a division or branches.
const float kGrad3[16][3] = {{1, 1, 0},  {-1, 1, 0},  {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                             {1, 0, -1}, {-1, 0, -1}, {0, 1, 1},  {0, -1, 1},  {0, 1, -1}, {0, -1, -1},
                             {1, 1, 0},  {-1, 1, 0},  {0, -1, 1}, {0, -1, -1}};

// The top four bits of the hash give an index from 0 to 15, exactly the table's size.
inline float grad3(uint32_t h, float x, float y, float z) {
  const float* g = kGrad3[h >> 28];
  return g[0] * x + g[1] * y + g[2] * z;
}

inline float grad2(uint32_t h, float x, float y) {
  switch (h & 7u) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}

// The % operator keeps the sign of v, so -1 % 4 is -1 and needs the period added to become 3. The
// period must be positive.
inline int wrap(int v, int period) {
  int r = v % period;
  return r < 0 ? r + period : r;
}

}  // namespace

float noise3(float x, float y, float z, uint32_t seed) {
  // Floor comes before the cast because a cast alone truncates towards zero and would merge the
  // cells on either side of 0.
  float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
  float tx = x - fx, ty = y - fy, tz = z - fz;
  float u = fade(tx), v = fade(ty), w = fade(tz);

  float n000 = grad3(hash3(ix, iy, iz, seed), tx, ty, tz);
  float n100 = grad3(hash3(ix + 1, iy, iz, seed), tx - 1, ty, tz);
  float n010 = grad3(hash3(ix, iy + 1, iz, seed), tx, ty - 1, tz);
  float n110 = grad3(hash3(ix + 1, iy + 1, iz, seed), tx - 1, ty - 1, tz);
  float n001 = grad3(hash3(ix, iy, iz + 1, seed), tx, ty, tz - 1);
  float n101 = grad3(hash3(ix + 1, iy, iz + 1, seed), tx - 1, ty, tz - 1);
  float n011 = grad3(hash3(ix, iy + 1, iz + 1, seed), tx, ty - 1, tz - 1);
  float n111 = grad3(hash3(ix + 1, iy + 1, iz + 1, seed), tx - 1, ty - 1, tz - 1);

  float x00 = mixf(n000, n100, u), x10 = mixf(n010, n110, u);
  float x01 = mixf(n001, n101, u), x11 = mixf(n011, n111, u);
  float y0 = mixf(x00, x10, v), y1 = mixf(x01, x11, v);
  return mixf(y0, y1, w);
}

float noise2Periodic(float x, float y, int periodX, int periodY, uint32_t seed) {
  float fx = std::floor(x), fy = std::floor(y);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = x - fx, ty = y - fy;
  // Only the hashed indices wrap; the offsets stay local to the cell, so the gradients repeat
  // while the interpolation is unchanged.
  int x0 = wrap(ix, periodX), x1 = wrap(ix + 1, periodX);
  int y0 = wrap(iy, periodY), y1 = wrap(iy + 1, periodY);
  float n00 = grad2(hash3(x0, y0, 0, seed), tx, ty);
  float n10 = grad2(hash3(x1, y0, 0, seed), tx - 1, ty);
  float n01 = grad2(hash3(x0, y1, 0, seed), tx, ty - 1);
  float n11 = grad2(hash3(x1, y1, 0, seed), tx - 1, ty - 1);
  float u = fade(tx), v = fade(ty);
  return mixf(mixf(n00, n10, u), mixf(n01, n11, u), v) * 0.7071f * 1.4f;
}

float fbm3(Vec3 p, int octaves, uint32_t seed, float lacunarity, float gain) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * noise3(p.x, p.y, p.z, seed + static_cast<uint32_t>(i) * 101u);
    norm += amp;
    amp *= gain;
    p = p * lacunarity;
  }
  // Dividing by the summed weights keeps the range independent of the octave count. At least one
  // octave is needed, otherwise this is 0 / 0.
  return sum / norm;
}

float fbm2Periodic(float x, float y, int periodX, int periodY, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * noise2Periodic(x, y, periodX, periodY, seed + static_cast<uint32_t>(i) * 101u);
    norm += amp;
    amp *= 0.5f;
    x *= 2;
    y *= 2;
    // Periods must double along with the coordinates: with period 4, moving x by 4 moves the
    // second octave by 8, its own period.
    periodX *= 2;
    periodY *= 2;
  }
  return sum / norm;
}

float ridged3(Vec3 p, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    float n = 1.0f - std::fabs(noise3(p.x, p.y, p.z, seed + static_cast<uint32_t>(i) * 131u));
    sum += amp * n * n;
    norm += amp;
    amp *= 0.5f;
    // A factor slightly off 2 keeps the octaves' lattice points, where the noise is zero, from
    // stacking ridges at every integer position.
    p = p * 2.03f;
  }
  return sum / norm;
}

float worley2Periodic(float x, float y, int periodX, int periodY, uint32_t seed, int* cellId) {
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float best = 1e9f;
  int bestId = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      int cx = ix + dx, cy = iy + dy;
      // The wrapped cell feeds the hash and the unwrapped one places the point. With periodX 4,
      // cell 4 reuses the point of cell 0 but sits at x = 4 and up, so distances stay right across
      // the seam.
      int wx = wrap(cx, periodX), wy = wrap(cy, periodY);
      uint32_t h = hash3(wx, wy, 7, seed);
      float px = static_cast<float>(cx) + hashUnit(h);
      float py = static_cast<float>(cy) + hashUnit(hash32(h));
      float d = (px - x) * (px - x) + (py - y) * (py - y);
      if (d < best) {
        best = d;
        bestId = wy * periodX + wx;
      }
    }
  }
  if (cellId) *cellId = bestId;
  return std::sqrt(best);
}

}  // namespace assetgen
