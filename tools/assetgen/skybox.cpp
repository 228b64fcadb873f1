/*
 * Renders cube-map faces of procedural skies and writes each as a TGA. A flat index selects a sky
 * and a face; writeFace then samples the warp on a coarse grid, the nebula on a finer one, adds
 * the sun per pixel, splats the stars and finally applies the exposure curve. Everything is
 * computed from view directions rather than pixel positions, so separately rendered faces agree
 * along their edges. Colours stay linear and unbounded until that last step, so new light sources
 * belong before it.
 */
#include "skybox.h"

#include <cmath>
#include <vector>

#include "detmath.h"
#include "image.h"
#include "noise.h"
#include "rng.h"

namespace assetgen {
namespace {

// The table below fills this by position, so a field added or moved here must be matched in every
// entry.
struct Sky {
  const char* name;
  const char* faces[6];  // file stems for +x, -x, +y, -y, +z, -z
  int size;
  // Normalized before use, so only its direction affects the picture.
  Vec3 light;             // light position the game uses with this sky
  Vec3 bandNormal;        // pole of the galactic band
  Vec3 colA, colB, colC;  // faint glow, bright cloud, hot filaments
  Vec3 colD;              // secondary hue mixed in by region
  Vec3 background;
  Vec3 sunTint;
  // Scales the cloud term alone; the broad glow and the filaments ignore it.
  float nebulaGain;
  // Base for all of the sky's noise fields, which add small offsets to it, and for its star
  // generator.
  uint32_t seed;
};

// The position of a stem decides which direction is drawn into that file; the third one, ending in
// _dn or bottom4, receives +y. Inserting a sky anywhere but at the end renumbers the face indices
// after it.
const Sky kSkies[] = {
    {"violentdays",
     {"violentdays_ft", "violentdays_bk", "violentdays_dn", "violentdays_up", "violentdays_rt", "violentdays_lf"},
     512,
     {337.436005f, -189.451004f, 319.028992f},
     {0.3f, 0.8f, 0.5f},
     {0.5f, 0.04f, 0.07f},
     {1.0f, 0.45f, 0.12f},
     {1.0f, 0.86f, 0.55f},
     {0.62f, 0.08f, 0.42f},
     {0.014f, 0.006f, 0.012f},
     {1.0f, 0.8f, 0.55f},
     1.0f,
     1001},
    {"stormydays",
     {"stormydays_ft", "stormydays_bk", "stormydays_dn", "stormydays_up", "stormydays_rt", "stormydays_lf"},
     512,
     {337.436005f, -189.451004f, 319.028992f},
     {-0.6f, 0.2f, 0.75f},
     {0.03f, 0.1f, 0.42f},
     {0.1f, 0.5f, 0.78f},
     {0.8f, 0.92f, 1.0f},
     {0.38f, 0.16f, 0.6f},
     {0.004f, 0.008f, 0.02f},
     {0.8f, 0.9f, 1.0f},
     1.05f,
     2002},
    {"my_sky_1024",
     {"my_sky_1024_right1", "my_sky_1024_left2", "my_sky_1024_bottom4", "my_sky_1024_top3", "my_sky_1024_front5",
      "my_sky_1024_back6"},
     1024,
     {-11.0f, -10.0f, 430.0f},
     {0.7f, -0.5f, 0.2f},
     {0.3f, 0.05f, 0.5f},
     {0.08f, 0.62f, 0.36f},
     {0.75f, 1.0f, 0.85f},
     {0.05f, 0.35f, 0.62f},
     {0.01f, 0.005f, 0.015f},
     {1.0f, 0.95f, 0.85f},
     1.0f,
     3003},
};
constexpr int kSkyCount = static_cast<int>(sizeof kSkies / sizeof kSkies[0]);

struct Star {
  Vec3 dir;
  Vec3 color;
  float intensity;
};

// Seeded from the sky alone, so each face regenerates the identical list and a star near an edge
// appears on both sides. Candidates are drawn until enough survive the rejection test.
std::vector<Star> makeStars(const Sky& sky) {
  Rng rng(sky.seed * 7919u + 17u);
  Vec3 band = normalize(sky.bandNormal);
  std::vector<Star> stars;
  const int count = 26000;
  stars.reserve(count);
  while (static_cast<int>(stars.size()) < count) {
    // Uniform z with uniform phi covers the sphere evenly; a uniform polar angle would crowd the
    // poles.
    float z = rng.range(-1, 1), phi = rng.range(0, 2 * kPi);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    Vec3 d(r * dm::cos(phi), r * dm::sin(phi), z);
    // Crowd the faint stars towards the galactic band.
    float b = dot(d, band);
    // Acceptance is 1 on the band's plane and falls to about 0.35 far from it; at b = 0.2 it is
    // about 0.74.
    float keep = 0.35f + 0.65f * dm::exp(-b * b / (2 * 0.2f * 0.2f));
    float pick = rng.uniform();
    float u = rng.uniform();
    // High powers make bright stars rare: u = 0.5 gives about 0.058, u = 0.99 about 2.16, and the
    // limit is 3.55.
    float intensity = 0.05f + 0.5f * dm::pow(u, 6.0f) + 3.0f * dm::pow(u, 60.0f);
    float temp = rng.uniform();
    // Rejection comes after all five draws, so each candidate consumes the same amount of the
    // random sequence. Stars of 0.3 and above are kept everywhere.
    if (pick > keep && intensity < 0.3f) continue;
    // The thresholds are cumulative: 20% bluish, 50% near white, 22% yellowish and 8% orange.
    Vec3 color = temp < 0.2f    ? Vec3(0.65f, 0.76f, 1.0f)
                 : temp < 0.7f  ? Vec3(1.0f, 0.98f, 0.95f)
                 : temp < 0.92f ? Vec3(1.0f, 0.86f, 0.62f)
                                : Vec3(1.0f, 0.6f, 0.45f);
    stars.push_back({d, color, intensity});
  }
  return stars;
}

struct Nebula {
  Vec3 emission;
  float transmittance;  // how much of the starlight behind gets through
};

// `warp` is the smooth large-scale displacement field at d.
Nebula nebula(const Sky& sky, Vec3 d, Vec3 warp) {
  const uint32_t s = sky.seed;
  // Displacing the sample point by the warp bends the noise into swirls instead of even blobs.
  Vec3 p = d * 2.2f + warp * 1.4f;
  Vec3 band = normalize(sky.bandNormal);
  float b = dot(d, band);
  float inBand = dm::exp(-b * b / (2 * 0.38f * 0.38f));

  float density = smoothstep(-0.22f, 0.45f, fbm3(p, 6, s + 1)) * (0.35f + 0.65f * inBand);
  float filaments = ridged3(p * 1.7f + Vec3(5, 9, 1), 4, s + 3);
  float lanes = smoothstep(0.0f, 0.42f, fbm3(p * 2.6f + Vec3(11, 3, 7), 4, s + 2));
  // The warp's y and z components double as slow regional masks here and for colD, which saves
  // further noise calls.
  float broad = smoothstep(-0.35f, 0.45f, warp.y) * (0.4f + 0.6f * inBand);

  Vec3 cloud = lerp(sky.colA, sky.colB, smoothstep(0.0f, 0.8f, density));
  cloud = lerp(cloud, sky.colD, smoothstep(0.05f, 0.45f, warp.z) * 0.7f);
  float f2 = filaments * filaments, f4 = f2 * f2;
  // The sixth power isolates the ridge crests: 0.9 becomes about 0.53 but 0.5 only about 0.016.
  // Multiplying by density confines them to the clouds.
  Vec3 e = sky.colA * (broad * 0.22f) + cloud * (density * sky.nebulaGain) + sky.colC * (f4 * f2 * density * 0.7f);
  // Absorption peaks at 0.6 inside the band, so emission keeps at least 40% and starlight at least
  // 52%.
  float absorb = lanes * (0.3f + 0.3f * inBand);
  Nebula n;
  // The narrow glow along the band is added after absorption, so the lanes do not darken it.
  n.emission = e * (1 - absorb) + Vec3(0.9f, 0.85f, 0.8f) * (0.05f * dm::exp(-b * b / (2 * 0.12f * 0.12f)));
  n.transmittance = 1 - 0.8f * absorb;
  return n;
}

// Separate offsets and seeds keep the three components from moving together, which would push
// everything along one diagonal.
Vec3 warpAt(const Sky& sky, Vec3 d) {
  Vec3 p = d * 1.6f;
  return {fbm3(p + Vec3(1.7f, 9.2f, 3.1f), 4, sky.seed + 11), fbm3(p + Vec3(8.3f, 2.8f, 5.5f), 4, sky.seed + 12),
          fbm3(p + Vec3(4.4f, 6.1f, 0.7f), 4, sky.seed + 13)};
}

// Values of f on a (g + 1) x (g + 1) node grid over a face. The nodes include
// the face edges, where neighbouring faces evaluate exactly the same
// directions (g is a power of two, so the coordinates are exact), which keeps
// bilinear lookups continuous across the seams.
template <typename T, typename F>
std::vector<T> faceGrid(int face, int g, F f) {
  // Rows hold g + 1 nodes, not g; gridLookup relies on the same layout.
  std::vector<T> out(static_cast<size_t>((g + 1) * (g + 1)));
  for (int j = 0; j <= g; ++j)
    for (int i = 0; i <= g; ++i) {
      float s = static_cast<float>(i) / static_cast<float>(g), t = static_cast<float>(j) / static_cast<float>(g);
      out[static_cast<size_t>(j * (g + 1) + i)] = f(normalize(cubeFaceDirection(face, s, t)), s, t);
    }
  return out;
}

// Supplies just the two operators gridLookup needs, so colour and transmittance are interpolated
// in one pass.
struct Vec4Pack {
  Vec3 rgb;
  float a = 1;
  Vec4Pack operator*(float k) const { return {rgb * k, a * k}; }
  Vec4Pack operator+(const Vec4Pack& o) const { return {rgb + o.rgb, a + o.a}; }
};

// Bilinear interpolation over a faceGrid result, for s and t within [0, 1] and the same g the grid
// was built with.
template <typename T>
T gridLookup(const std::vector<T>& grid, int g, float s, float t) {
  float gx = s * static_cast<float>(g), gy = t * static_cast<float>(g);
  // The cap keeps the right and lower neighbours inside the grid. With g = 4 and s = 1, i0 becomes
  // 3 and fx becomes 1, which selects the last node.
  int i0 = std::min(static_cast<int>(gx), g - 1), j0 = std::min(static_cast<int>(gy), g - 1);
  float fx = gx - static_cast<float>(i0), fy = gy - static_cast<float>(j0);
  const T& a = grid[static_cast<size_t>(j0 * (g + 1) + i0)];
  const T& b = grid[static_cast<size_t>(j0 * (g + 1) + i0 + 1)];
  const T& c = grid[static_cast<size_t>((j0 + 1) * (g + 1) + i0)];
  const T& d = grid[static_cast<size_t>((j0 + 1) * (g + 1) + i0 + 1)];
  return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
}

// Projects a direction onto a face's plane; false when it points away.
bool projectToFace(int face, Vec3 d, float& s, float& t) {
  // Here ma is the component along the face's axis, and sc and tc undo the signs used in
  // cubeFaceDirection; the two switches must change together.
  float ma, sc, tc;
  switch (face) {
    case 0:
      ma = d.x;
      sc = -d.z;
      tc = -d.y;
      break;
    case 1:
      ma = -d.x;
      sc = d.z;
      tc = -d.y;
      break;
    case 2:
      ma = d.y;
      sc = d.x;
      tc = d.z;
      break;
    case 3:
      ma = -d.y;
      sc = d.x;
      tc = -d.z;
      break;
    case 4:
      ma = d.z;
      sc = d.x;
      tc = -d.y;
      break;
    default:
      ma = -d.z;
      sc = -d.x;
      tc = -d.y;
      break;
  }
  // A cube corner still has ma of about 0.58, so this cuts nothing on the face itself. Directions
  // past the edges also pass, so s and t may fall outside [0, 1].
  if (ma <= 0.2f) return false;
  s = (sc / ma + 1) * 0.5f;
  t = (tc / ma + 1) * 0.5f;
  return true;
}

constexpr int kCurveSteps = 4096;
// The curve is within 0.00001 of 1 at this point, so clamping brighter values loses nothing
// visible.
constexpr float kCurveMax = 12.0f;

bool writeFace(const Sky& sky, int face, const std::string& path) {
  const int n = sky.size;
  Image img(n, n);
  const Vec3 sun = normalize(sky.light);

  // The warp varies slowly: a coarse grid is plenty. The nebula itself is
  // evaluated at half resolution and interpolated; stars and sun stay sharp.
  const int gw = n / 8, gn = n / 2;
  std::vector<Vec3> warp = faceGrid<Vec3>(face, gw, [&](Vec3 d, float, float) { return warpAt(sky, d); });
  // The sun's broad haze is smooth too, so it rides along on the same grid.
  std::vector<Vec4Pack> neb = faceGrid<Vec4Pack>(face, gn, [&](Vec3 d, float s, float t) {
    Nebula nb = nebula(sky, d, gridLookup(warp, gw, s, t));
    // Rounding can push the dot product of two unit vectors just past 1, where acos is undefined.
    float ang = dm::acos(clampf(dot(d, sun), -1, 1));
    Vec3 haze = sky.sunTint * (0.35f * dm::exp(-ang / 0.22f) + 0.08f * dm::exp(-ang / 0.8f));
    return Vec4Pack{sky.background + nb.emission + haze, nb.transmittance};
  });
  // Comparing cosines lets pixels far from the sun skip the acos and exp calls.
  const float nearSun = dm::cos(0.6f);

  // Kept per pixel for the star pass, which runs after the whole face has been filled.
  std::vector<float> transmit(static_cast<size_t>(n) * n);
  for (int y = 0; y < n; ++y) {
    float t = (static_cast<float>(y) + 0.5f) / static_cast<float>(n);
    for (int x = 0; x < n; ++x) {
      float s = (static_cast<float>(x) + 0.5f) / static_cast<float>(n);
      Vec3 d = normalize(cubeFaceDirection(face, s, t));
      Vec4Pack nb = gridLookup(neb, gn, s, t);
      Vec3 c = nb.rgb;
      transmit[static_cast<size_t>(y) * n + x] = nb.a;
      // Sun: a hot disc and a tight glow (negligible beyond 0.6 rad).
      float cosA = dot(d, sun);
      if (cosA > nearSun) {
        float ang = dm::acos(clampf(cosA, -1, 1));
        // Fully bright inside 0.036 rad, fading to nothing at 0.046 rad to soften the rim.
        float disc = 1 - smoothstep(0.036f, 0.046f, ang);
        c += Vec3(1, 1, 1) * (disc * 4.0f) + sky.sunTint * (1.4f * dm::exp(-ang / 0.05f));
      }
      img.setRgb(x, y, c);
    }
  }

  // Stars, splatted by true angular distance so a star on an edge lands on
  // both faces consistently; dust lanes dim the stars behind them.
  const float texelAngle = (kPi / 2) / static_cast<float>(n);
  // Faces above 512 get a wider spot in texels, 0.84 instead of 0.6, because their texels cover a
  // smaller angle.
  const float sigma = 0.6f * texelAngle * (n > 512 ? 1.4f : 1.0f);
  for (const Star& st : makeStars(sky)) {
    float s, t;
    if (!projectToFace(face, st.dir, s, t)) continue;
    float halo = st.intensity > 1.0f ? 3.5f : 1.0f;
    // Covers three sigmas of the widest lobe plus a spare texel: at n = 512 that is 3 texels for a
    // plain star and 8 for one with a halo.
    int radius = static_cast<int>(std::ceil(3.0f * sigma * halo / texelAngle)) + 1;
    int cx = static_cast<int>(s * static_cast<float>(n)), cy = static_cast<int>(t * static_cast<float>(n));
    // A centre slightly off the face is kept, since its spot can still spill over the edge; the
    // loops below clip to the image.
    if (cx < -radius || cy < -radius || cx >= n + radius || cy >= n + radius) continue;
    for (int y = std::max(0, cy - radius); y <= std::min(n - 1, cy + radius); ++y)
      for (int x = std::max(0, cx - radius); x <= std::min(n - 1, cx + radius); ++x) {
        Vec3 d = normalize(cubeFaceDirection(face, (static_cast<float>(x) + 0.5f) / static_cast<float>(n),
                                             (static_cast<float>(y) + 0.5f) / static_cast<float>(n)));
        Vec3 diff = d - st.dir;
        float a2 = dot(diff, diff);  // squared chord ~ squared angle
        float k = dm::exp(-a2 / (2 * sigma * sigma));
        if (halo > 1) k += 0.06f * dm::exp(-a2 / (2 * sigma * sigma * halo * halo));
        // Transmittance is read at the pixel being lit, not at the star's centre, so a lane can
        // cut through a halo.
        k *= st.intensity * transmit[static_cast<size_t>(y) * n + x];
        Rgba& p = img.at(x, y);
        p.r += st.color.x * k;
        p.g += st.color.y * k;
        p.b += st.color.z * k;
      }
  }

  // Soft exposure curve 1 - exp(-v): linear in the darks, saturating towards white.
  static const std::vector<float> curve = [] {
    // Two extra entries are needed because an input at kCurveMax gives i = 4096, and the
    // interpolation also reads i + 1.
    std::vector<float> table(kCurveSteps + 2);
    for (int i = 0; i <= kCurveSteps + 1; ++i)
      table[static_cast<size_t>(i)] = 1 - dm::exp(-kCurveMax * static_cast<float>(i) / kCurveSteps);
    return table;
  }();
  auto expose = [&](float v) {
    // An input of 1 maps to 341.33, so entries 341 and 342 are blended with weight 0.33.
    float f = clampf(v, 0, kCurveMax) * (kCurveSteps / kCurveMax);
    int i = static_cast<int>(f);
    return mixf(curve[static_cast<size_t>(i)], curve[static_cast<size_t>(i) + 1], f - static_cast<float>(i));
  };
  // Must follow the star pass: the curve is not additive, so light added afterwards would escape
  // the soft saturation.
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      Rgba& p = img.at(x, y);
      p.r = expose(p.r);
      p.g = expose(p.g);
      p.b = expose(p.b);
    }
  return img.writeTga(path, 3, sky.seed);
}

}  // namespace

// Maps s and t in [0, 1] to a point on the cube of half-width 1; the result is not unit length, so
// callers normalize it. The centre of face 0 gives (1, 0, 0).
Vec3 cubeFaceDirection(int face, float s, float t) {
  float sc = 2 * s - 1, tc = 2 * t - 1;
  switch (face) {
    case 0: return {1, -tc, -sc};
    case 1: return {-1, -tc, sc};
    case 2: return {sc, 1, tc};
    case 3: return {sc, -1, -tc};
    case 4: return {sc, -tc, 1};
    default: return {-sc, -tc, -1};
  }
}

int skyboxFaceCount() { return kSkyCount * 6; }

// Expects an index from 0 to skyboxFaceCount() - 1 and does not check it. Index 8, for example, is
// face 2 of the second sky. The reported path stays relative; dataDir is prefixed only for the
// write.
GeneratedFile writeSkyboxFace(int index, const std::string& dataDir) {
  const Sky& sky = kSkies[index / 6];
  int face = index % 6;
  GeneratedFile out;
  out.path = std::string("textures/skybox/") + sky.faces[face] + ".tga";
  out.detail = std::to_string(sky.size) + "x" + std::to_string(sky.size) + " RGB";
  out.ok = writeFace(sky, face, dataDir + "/" + out.path);
  return out;
}

}  // namespace assetgen
