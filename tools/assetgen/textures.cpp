/*
 * Paints the flat textures from arithmetic, noise and seeded random draws, then saves each one as
 * a TGA file. writeTexture looks up a kJobs entry and calls its writer, which fills an Image:
 * region by region for the ship and station atlases, or texel by texel through sprite() for the
 * round effects. The atlas painters work in layers, setting a base colour and then multiplying or
 * blending details over it, so the order of passes shows in the result. Painters of one atlas
 * share a fixed-seed Rng, so adding, removing or moving a draw changes the random choices that
 * follow it in that texture.
 */
#include "textures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "detmath.h"
#include "image.h"
#include "models.h"
#include "noise.h"
#include "rng.h"

namespace assetgen {
namespace {

// ---- drawing helpers --------------------------------------------------------

struct Rect {
  int x0, y0, x1, y1;  // half-open
  int w() const { return x1 - x0; }
  int h() const { return y1 - y0; }
};

inline float sq(float v) { return v * v; }

// Visits the rectangle row by row. An empty or inverted rectangle makes no calls, so callers may
// pass insets that have shrunk to nothing.
void forEach(const Rect& r, const std::function<void(int, int)>& fn) {
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) fn(x, y);
}

// Scales colour only and leaves alpha alone, because alpha holds the glow set by glowAt. Nothing
// is clamped here, so repeated factors above 1 can push a channel past 1.
void mulRgb(Image& img, int x, int y, float k) {
  Rgba& p = img.wrapped(x, y);
  p.r *= k;
  p.g *= k;
  p.b *= k;
}
// Moves the texel towards c: a = 0 keeps the old colour and a = 1 replaces it. The weight is not
// clamped, so callers pass it already in [0, 1].
void blendRgb(Image& img, int x, int y, Vec3 c, float a) {
  Rgba& p = img.wrapped(x, y);
  p.r = mixf(p.r, c.x, a);
  p.g = mixf(p.g, c.y, a);
  p.b = mixf(p.b, c.z, a);
}

// Engraved seam: dark line with a faint highlight beside it.
// Marks a texel as a light of its own: the lit shaders make texels whose
// alpha is below 1 shine by 1 - alpha, whatever side the sun is on.
void glowAt(Image& img, int x, int y, float glow) {
  Rgba& p = img.wrapped(x, y);
  // Taking the minimum lets overlapping lights keep the strongest glow, and a later, weaker one
  // cannot dim it. A glow of 0.6 caps alpha at 0.4.
  p.a = std::min(p.a, 1.0f - clamp01(glow));
}

// Touches two rows: y is darkened by depth and y + 1 is lightened by about a third of that, which
// reads as a groove with a lit lip. x1 is exclusive.
void seamH(Image& img, int x0, int x1, int y, float depth) {
  for (int x = x0; x < x1; ++x) {
    mulRgb(img, x, y, 1 - depth);
    mulRgb(img, x, y + 1, 1 + depth * 0.35f);
  }
}
void seamV(Image& img, int x, int y0, int y1, float depth) {
  for (int y = y0; y < y1; ++y) {
    mulRgb(img, x, y, 1 - depth);
    mulRgb(img, x + 1, y, 1 + depth * 0.35f);
  }
}

// Shades the 13 texels within 2.2 of the centre. The centre keeps its brightness; at strength 1
// the texel one step up and left gets 1 + 0.25 * (1 - 1.41 / 2.5), about 1.11, and its opposite
// gets 0.89. Rows count upwards, so positive dy is up.
void rivet(Image& img, int cx, int cy, float strength) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
      if (d > 2.2f) continue;
      // Lit from the upper left: bright on that side, shadow opposite.
      float k = 1 + strength * (0.25f * static_cast<float>(dy - dx) / 2.0f) * (1 - d / 2.5f);
      mulRgb(img, cx + dx, cy + dy, k);
    }
}

// Raised or sunken rectangle with bevelled edges.
void bevelRect(Image& img, const Rect& r, float raise, int edge = 2) {
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      int dl = x - r.x0, dr = r.x1 - 1 - x, db = y - r.y0, dt = r.y1 - 1 - y;
      float k = 1;
      // The top and left edges get the highlight, then the second test overrides it, so corners
      // shared with the bottom or right edge come out dark. A negative raise swaps light and shade
      // and makes the rectangle look sunken.
      if (dt < edge || dl < edge) k = 1 + raise;
      if (db < edge || dr < edge) k = 1 - raise;
      mulRgb(img, x, y, k);
    }
}

// ---- fighter texture --------------------------------------------------------
// Atlas: hull camouflage (left three quarters, upper three quarters), engine
// metal (right quarter), and along the bottom glass, engine glow, hazard
// stripes and fin accent.

void paintShipHull(Image& img, const Rect& r, Rng& rng) {
  const Vec3 tones[4] = {{0.47f, 0.50f, 0.54f}, {0.35f, 0.39f, 0.44f}, {0.24f, 0.27f, 0.32f}, {0.58f, 0.60f, 0.62f}};
  // Splinter camouflage: warped cellular pattern, the cell picks a tone.
  forEach(r, [&](int x, int y) {
    float u = static_cast<float>(x - r.x0) / static_cast<float>(r.w());
    float v = static_cast<float>(y - r.y0) / static_cast<float>(r.h());
    // The noise offsets bend the cell borders. The two axes use different seeds, and wy also a
    // shifted position, so they do not move in step.
    float wx = u * 7 + 0.35f * fbm2Periodic(u * 3, v * 3, 64, 64, 2, 11);
    float wy = v * 7 + 0.35f * fbm2Periodic(u * 3 + 5, v * 3, 64, 64, 2, 12);
    int cell = 0;
    worley2Periodic(wx * 1.3f, wy * 0.8f, 4096, 4096, 77, &cell);
    uint32_t h = hash32(static_cast<uint32_t>(cell) * 2654435761u + 3);
    int tone = static_cast<int>(h % 7u);
    // The remainder weights the tones: 0 to 2 give the first tone (3 in 7), 3 and 4 the second (2
    // in 7), 5 the third and 6 the last. The hash depends on the cell alone, so a whole cell
    // shares one tone.
    Vec3 c = tones[tone < 3 ? 0 : (tone < 5 ? 1 : (tone < 6 ? 2 : 3))];
    float grain = 1 + 0.05f * (hashUnit(hash3(x, y, 0, 13)) - 0.5f);
    float grime = 1 + 0.10f * fbm2Periodic(u * 6, v * 6, 64, 64, 4, 14);
    img.setRgb(x, y, c * (grain * grime));
  });

  // Panels: recursive split of the region; seams and rivet rows.
  std::vector<Rect> stack{r}, panels;
  while (!stack.empty()) {
    Rect p = stack.back();
    stack.pop_back();
    bool big = p.w() > 150 || p.h() > 150;
    // Anything over 150 on a side is split without a draw, since big short-circuits the test.
    // Sides between 71 and 150 are split 70% of the time, and a piece with both sides at 70 or
    // less becomes a panel.
    if ((p.w() > 70 || p.h() > 70) && (big || rng.uniform() < 0.7f)) {
      // Usually cuts across the longer side, which keeps panels from turning into slivers; one
      // time in five it goes the other way for variety.
      bool vertical = p.w() > p.h() ? rng.uniform() < 0.8f : rng.uniform() < 0.2f;
      if (vertical) {
        // The cut is the exclusive end of one half and the start of the other, so the halves
        // neither overlap nor leave a gap. A width of 200 with a factor of 0.3 gives 60 and 140.
        int cut = p.x0 + static_cast<int>(static_cast<float>(p.w()) * rng.range(0.3f, 0.7f));
        stack.push_back({p.x0, p.y0, cut, p.y1});
        stack.push_back({cut, p.y0, p.x1, p.y1});
      } else {
        int cut = p.y0 + static_cast<int>(static_cast<float>(p.h()) * rng.range(0.3f, 0.7f));
        stack.push_back({p.x0, p.y0, p.x1, cut});
        stack.push_back({p.x0, cut, p.x1, p.y1});
      }
    } else {
      panels.push_back(p);
    }
  }
  for (const Rect& p : panels) {
    float tint = rng.range(0.94f, 1.06f);
    forEach({p.x0 + 1, p.y0 + 1, p.x1, p.y1}, [&](int x, int y) { mulRgb(img, x, y, tint); });
    // Each panel draws only its bottom and left seams; the neighbours above and to the right
    // supply the others, so shared borders are not darkened twice.
    seamH(img, p.x0, p.x1, p.y0, 0.45f);
    seamV(img, p.x0, p.y0, p.y1, 0.45f);
    if (rng.uniform() < 0.6f) {
      // Five texels in from the border, a rivet reaches offsets 3 to 7 and stays clear of the seam
      // at 0 and its highlight at 1.
      for (int x = p.x0 + 6; x < p.x1 - 3; x += 10) rivet(img, x, p.y0 + 5, 1.0f);
      for (int y = p.y0 + 6; y < p.y1 - 3; y += 10) rivet(img, p.x0 + 5, y, 1.0f);
    }
    // Occasional access hatch.
    if (rng.uniform() < 0.25f && p.w() > 60 && p.h() > 60) {
      int hw = rng.below(20) + 18, hh = rng.below(16) + 14;
      // The size test above keeps both ranges positive: the narrowest panel allowed is 61 wide and
      // the widest hatch 37, leaving 61 - 37 - 20 = 4. Change the threshold and the hatch sizes
      // together.
      int hx = p.x0 + 10 + rng.below(p.w() - hw - 20), hy = p.y0 + 10 + rng.below(p.h() - hh - 20);
      Rect hatch{hx, hy, hx + hw, hy + hh};
      seamH(img, hatch.x0, hatch.x1, hatch.y0, 0.35f);
      seamH(img, hatch.x0, hatch.x1, hatch.y1, 0.35f);
      seamV(img, hatch.x0, hatch.y0, hatch.y1, 0.35f);
      // The extra texel closes the corner at (x1, y1), which neither the top seam nor an ordinary
      // right seam would reach.
      seamV(img, hatch.x1, hatch.y0, hatch.y1 + 1, 0.35f);
    }
  }

  // Markings: dark spine stripe along the centre line, red bands at the wing tips.
  const int midX = r.x0 + r.w() / 2;
  forEach({midX - 10, r.y0, midX + 10, r.y1}, [&](int x, int y) {
    // The half texel centres the test on the 20-column stripe: offsets run from -9.5 to 9.5, so
    // two columns on each side get the weaker blend and soften the edge.
    float edge = std::fabs(static_cast<float>(x - midX) + 0.5f) > 8 ? 0.55f : 0.8f;
    blendRgb(img, x, y, Vec3(0.12f, 0.13f, 0.16f), edge);
  });
  for (int side = 0; side < 2; ++side) {
    int cx = side == 0 ? r.x0 + r.w() * 9 / 100 : r.x0 + r.w() * 91 / 100;
    forEach({cx - 16, r.y0 + r.h() * 15 / 100, cx + 16, r.y0 + r.h() * 33 / 100}, [&](int x, int y) {
      bool whiteEdge = std::abs(x - cx) >= 12;
      blendRgb(img, x, y, whiteEdge ? Vec3(0.85f, 0.85f, 0.82f) : Vec3(0.7f, 0.1f, 0.07f), 0.85f);
    });
  }

  // Scratches and chipped paint.
  for (int i = 0; i < 260; ++i) {
    float x = static_cast<float>(r.x0) + rng.uniform() * static_cast<float>(r.w());
    float y = static_cast<float>(r.y0) + rng.uniform() * static_cast<float>(r.h());
    // Half a turn covers every orientation, since a scratch has no front or back.
    float a = rng.uniform() * kPi, len = rng.range(4, 22);
    // Steps shorter than a texel leave no holes in the line. Some texels are hit twice and
    // brightened twice, which makes the scratch uneven.
    for (float t = 0; t < len; t += 0.7f) {
      int px = static_cast<int>(x + dm::cos(a) * t), py = static_cast<int>(y + dm::sin(a) * t);
      // Without this test a scratch running off the top or right of the hull would mark another
      // region of the atlas.
      if (px >= r.x0 && px < r.x1 && py >= r.y0 && py < r.y1) mulRgb(img, px, py, 1.1f);
    }
  }
}

void paintShipMetal(Image& img, const Rect& r, Rng& rng) {
  forEach(r, [&](int x, int y) {
    float u = static_cast<float>(x - r.x0) / static_cast<float>(r.w());
    float v = static_cast<float>(y - r.y0) / static_cast<float>(r.h());
    // Brushed along the circumference (u), heat-tinted near the nozzle (v = 0).
    float brush = fbm2Periodic(u * 2, v * 90, 2, 4096, 3, 21);
    Vec3 c = Vec3(0.30f, 0.31f, 0.34f) * (1 + 0.12f * brush);
    // The discolouration is full at the nozzle and gone at v = 0.2, while its own hue turns from
    // violet to straw within the first 0.08. At v = 0.1 heat is 0.5, so the tint is mixed in at
    // 0.4.
    float heat = 1 - smoothstep(0.0f, 0.2f, v);
    Vec3 tint = lerp(Vec3(0.36f, 0.25f, 0.42f), Vec3(0.45f, 0.33f, 0.18f), smoothstep(0.0f, 0.08f, v));
    c = lerp(c, tint, heat * 0.8f);
    img.setRgb(x, y, c);
  });
  // Ring seams along the engine and panel seams around it.
  const float rings[] = {0.1f, 0.22f, 0.4f, 0.47f, 0.62f, 0.78f, 0.9f};
  for (float v : rings) seamH(img, r.x0, r.x1, r.y0 + static_cast<int>(v * static_cast<float>(r.h())), 0.5f);
  for (int k = 0; k < 6; ++k) {
    int x = r.x0 + k * r.w() / 6 + 2;
    // Starts at a tenth of the height, level with the first ring, which leaves the heat-tinted lip
    // without lengthwise seams.
    seamV(img, x, r.y0 + r.h() / 10, r.y1, 0.4f);
    for (int y = r.y0 + r.h() / 10 + 6; y < r.y1; y += 12) rivet(img, x + 5, y, 0.9f);
  }
  // Vent louvres between two of the rings.
  for (int k = 0; k < 6; ++k) {
    // Leaves a 10-texel margin on both sides of each sixth of the circumference, clear of the
    // lengthwise seams. Each slat is three rows, the lowest darkest, repeated every six rows.
    int x0 = r.x0 + k * r.w() / 6 + 10, x1 = x0 + r.w() / 6 - 20;
    for (int y = r.y0 + static_cast<int>(0.49f * static_cast<float>(r.h()));
         y < r.y0 + static_cast<int>(0.6f * static_cast<float>(r.h())); y += 6)
      forEach({x0, y, x1, y + 3}, [&](int x, int yy) { mulRgb(img, x, yy, yy == y ? 0.45f : 0.7f); });
  }
  (void)rng;
}

// Divides the strip into four parts, each size / 4 columns wide and with its own u and v from 0 to
// 1.
void paintShipStrip(Image& img, int y0, int y1, int size) {
  // Glass.
  forEach({0, y0, size / 4, y1}, [&](int x, int y) {
    float u = static_cast<float>(x) / (static_cast<float>(size) / 4.0f),
          v = static_cast<float>(y - y0) / static_cast<float>(y1 - y0);
    Vec3 c = lerp(Vec3(0.02f, 0.05f, 0.09f), Vec3(0.14f, 0.3f, 0.42f), smoothstep(0.0f, 1.0f, v));
    float centre = 1 - std::fabs(u - 0.5f) * 2;
    c = c * (0.7f + 0.4f * centre);
    // A reflection along the line u + 0.6 v = 0.75: it sits at u = 0.75 at the bottom and leans
    // over to u = 0.15 at the top, fading out over a width of 0.06.
    float streak = dm::exp(-sq((u + v * 0.6f - 0.75f) / 0.06f));
    c = c + Vec3(0.55f, 0.65f, 0.7f) * streak * 0.6f;
    // Frame bar between windscreen and canopy.
    if (std::fabs(v - 0.62f) < 0.018f) c = Vec3(0.12f, 0.13f, 0.15f);
    img.setRgb(x, y, c);
  });
  // Engine glow: white-hot at the core (v = 0) to dark red at the lip, a
  // light of its own.
  forEach({size / 4, y0, size / 2, y1}, [&](int x, int y) {
    float u = static_cast<float>(x - size / 4) / (static_cast<float>(size) / 4.0f),
          v = static_cast<float>(y - y0) / static_cast<float>(y1 - y0);
    // u * 8 spans exactly one noise period of 8, so the pattern joins up where the left and right
    // edges meet.
    float flicker = 0.9f + 0.1f * fbm2Periodic(u * 8, v * 3, 8, 4096, 3, 31);
    Vec3 c;
    if (v < 0.35f)
      c = lerp(Vec3(1.0f, 0.98f, 0.9f), Vec3(1.0f, 0.72f, 0.3f), v / 0.35f);
    else
      c = lerp(Vec3(1.0f, 0.72f, 0.3f), Vec3(0.35f, 0.06f, 0.02f), smoothstep(0.35f, 1.0f, v));
    img.setRgb(x, y, c * flicker);
    // Full glow up to v = 0.35, then a fade to none at the lip. Halfway, at v = 0.675, the glow is
    // 0.5 and alpha at most 0.5.
    glowAt(img, x, y, 1.0f - smoothstep(0.35f, 1.0f, v));
  });
  // Hazard stripes.
  forEach({size / 2, y0, size * 3 / 4, y1}, [&](int x, int y) {
    // x + y is constant along a diagonal, so this gives slanted bands, each 22 texels wide along a
    // row, that alternate between the two colours.
    int d = ((x + y) / 22) & 1;
    Vec3 c = d ? Vec3(0.85f, 0.66f, 0.1f) : Vec3(0.08f, 0.08f, 0.08f);
    float wear = fbm2Periodic(static_cast<float>(x) * 0.05f, static_cast<float>(y) * 0.05f, 4096, 4096, 3, 41);
    if (wear > 0.25f) c = Vec3(0.3f, 0.31f, 0.33f);
    img.setRgb(x, y, c);
  });
  // Fin accent: deep red with a pale chevron towards the tip (v near 1).
  forEach({size * 3 / 4, y0, size, y1}, [&](int x, int y) {
    float u = static_cast<float>(x - size * 3 / 4) / (static_cast<float>(size) / 4.0f),
          v = static_cast<float>(y - y0) / static_cast<float>(y1 - y0);
    Vec3 c = Vec3(0.52f, 0.08f, 0.06f) * (1 + 0.08f * fbm2Periodic(u * 10, v * 10, 4096, 4096, 3, 51));
    // Subtracting the distance from the middle makes the band climb towards both sides: it spans v
    // = 0.62 to 0.72 at the centre and 0.745 to 0.845 at the edges, which stays below the dark tip
    // starting at 0.9.
    float chevron = v - 0.25f * std::fabs(u - 0.5f);
    if (chevron > 0.62f && chevron < 0.72f) c = Vec3(0.85f, 0.84f, 0.8f);
    if (v > 0.9f) c = Vec3(0.15f, 0.15f, 0.17f);
    img.setRgb(x, y, c);
  });
  seamH(img, 0, size, y1 - 1, 0.0f);
}

// Region borders come from the shipatlas constants, so the painting follows them when they change.
// The strip is painted last and sets every texel of its rows, covering rivet shading that wraps
// over from the top of the image.
bool shipTexture(const std::string& path) {
  const int size = 1024;
  Image img(size, size);
  Rng rng(0x5417u);
  const int strip = static_cast<int>(size * shipatlas::kStripV1);
  const int hullW = static_cast<int>(size * shipatlas::kHullU1);
  paintShipHull(img, {0, strip, hullW, size}, rng);
  paintShipMetal(img, {hullW, strip, size, size}, rng);
  paintShipStrip(img, 0, strip, size);
  return img.writeTga(path, 4, 0x51);
}

// ---- station texture ----------------------------------------------------------
// Tiles horizontally. Bands from v = 0: hull panels (half), windows, solar
// cells, dark structure.

void paintStationHull(Image& img, int y0, int y1, Rng& rng) {
  const int W = img.width(), cell = 64;
  const int cols = W / cell, rows = (y1 - y0) / cell;
  forEach({0, y0, W, y1}, [&](int x, int y) {
    // v is divided by the width as well, not by the band height, so the noise keeps the same scale
    // in both directions. Eight units across with a period of 8 make it tile in u.
    float u = static_cast<float>(x) / static_cast<float>(W), v = static_cast<float>(y - y0) / static_cast<float>(W);
    float grime = fbm2Periodic(u * 8, v * 8, 8, 8, 4, 61);
    img.setRgb(x, y, Vec3(0.6f, 0.61f, 0.63f) * (1 + 0.12f * grime));
  });
  // One flag per 64-texel cell, set once a panel covers it. The scan goes row by row and skips
  // taken cells, so panels never overlap.
  std::vector<int> used(static_cast<size_t>(cols * rows), 0);
  for (int cy = 0; cy < rows; ++cy)
    for (int cx = 0; cx < cols; ++cx) {
      if (used[static_cast<size_t>(cy * cols + cx)]) continue;
      int sw = 1 + (rng.uniform() < 0.35f ? 1 : 0) + (rng.uniform() < 0.15f ? 1 : 0);
      int sh = 1 + (rng.uniform() < 0.3f ? 1 : 0);
      // The band does not wrap vertically, so a two-row panel in the last row is cut to one.
      if (cy + sh > rows) sh = rows - cy;
      for (int k = 1; k < sw; ++k)
        if (used[static_cast<size_t>(cy * cols + (cx + k) % cols)]) sw = k;
      for (int j = 0; j < sh; ++j)
        for (int k = 0; k < sw; ++k) used[static_cast<size_t>((cy + j) * cols + (cx + k) % cols)] = 1;
      Rect p{cx * cell, y0 + cy * cell, cx * cell + sw * cell, y0 + (cy + sh) * cell};
      float tone = rng.range(0.82f, 1.12f);
      forEach(p, [&](int x, int y) { mulRgb(img, x, y, tone); });
      bevelRect(img, p, 0.18f, 3);
      // Picks the decoration: 0 and 1 give a grille, 2 to 6 one kind each, and 7 to 9 the rivet
      // border. A single cell leaves an inset 48 wide, so the width test for windows passes even
      // there.
      int kind = rng.below(10);
      Rect in{p.x0 + 8, p.y0 + 8, p.x1 - 8, p.y1 - 8};
      if (kind <= 1) {  // vent grille
        for (int y = in.y0 + 2; y < in.y1 - 2; y += 6)
          forEach({in.x0 + 4, y, in.x1 - 4, y + 3}, [&](int x, int yy) { mulRgb(img, x, yy, yy == y ? 0.35f : 0.6f); });
      } else if (kind == 2) {  // greebles: small raised boxes
        for (int i = 0; i < 6; ++i) {
          int bw = 6 + rng.below(18), bh = 6 + rng.below(14);
          int bx = in.x0 + rng.below(std::max(1, in.w() - bw)), by = in.y0 + rng.below(std::max(1, in.h() - bh));
          Rect b{bx, by, bx + bw, by + bh};
          float t = rng.range(0.75f, 1.2f);
          forEach(b, [&](int x, int y) { mulRgb(img, x, y, t); });
          bevelRect(img, b, 0.25f, 2);
          // The shadow lies three rows below the box and two texels to the right, matching the
          // light from the upper left used by rivet and bevelRect.
          forEach({bx + 2, by - 3, bx + bw + 2, by}, [&](int x, int y) { mulRgb(img, x, y, 0.8f); });
        }
      } else if (kind == 3) {  // hatch with handles
        bevelRect(img, in, -0.2f, 2);
        forEach({in.x0 + in.w() / 2 - 6, in.y0 + 6, in.x0 + in.w() / 2 + 6, in.y0 + 9},
                [&](int x, int y) { mulRgb(img, x, y, 0.5f); });
      } else if (kind == 4) {  // pipes running along u
        for (int k = 0; k < 3; ++k) {
          int py = in.y0 + 6 + k * 12;
          for (int y = py; y < py + 8 && y < in.y1; ++y) {
            // Half a sine wave over the eight rows rounds the pipe: s is about 0.2 on the outer
            // rows and 0.98 in the middle, so the shade goes from 0.64 to 1.19. The rows use p
            // rather than in, so pipes reach the panel's sides.
            float s = dm::sin((static_cast<float>(y - py) + 0.5f) / 8.0f * kPi);
            forEach({p.x0, y, p.x1, y + 1},
                    [&](int x, int yy) { blendRgb(img, x, yy, Vec3(0.5f, 0.5f, 0.52f) * (0.5f + 0.7f * s), 0.9f); });
          }
        }
      } else if (kind == 5) {  // warning stripes and a beacon
        forEach({in.x0, in.y0, in.x1, in.y0 + 8}, [&](int x, int y) {
          if (((x + y) / 6) & 1)
            blendRgb(img, x, y, Vec3(0.8f, 0.6f, 0.08f), 0.9f);
          else
            blendRgb(img, x, y, Vec3(0.1f, 0.1f, 0.1f), 0.9f);
        });
        Vec3 lamp = rng.uniform() < 0.5f ? Vec3(1.0f, 0.25f, 0.15f) : Vec3(0.3f, 1.0f, 0.4f);
        int lx = in.x0 + in.w() / 2, ly = in.y0 + in.h() / 2;
        for (int dy = -4; dy <= 4; ++dy)
          for (int dx = -4; dx <= 4; ++dx) {
            float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            if (d < 4.5f) {
              // The lamp is solid out to 1.8 texels and down to about 0.27 at 4. Glow uses the
              // same weight, so colour and emission fade together.
              blendRgb(img, lx + dx, ly + dy, lamp, clamp01(1.6f - d / 3));
              glowAt(img, lx + dx, ly + dy, clamp01(1.6f - d / 3));
            }
          }
      } else if (kind == 6 && in.w() > 40) {  // small window pair
        for (int k = 0; k < 2; ++k) {
          Rect w{in.x0 + 6 + k * 22, in.y0 + in.h() / 2 - 5, in.x0 + 20 + k * 22, in.y0 + in.h() / 2 + 5};
          forEach(w, [&](int x, int y) {
            blendRgb(img, x, y, Vec3(1.0f, 0.85f, 0.55f), 1);
            glowAt(img, x, y, 0.6f);
          });
          // The rectangle is two texels larger than the pane all round and the bevel is two wide,
          // so only the frame is shaded and the pane keeps its colour. The negative raise sets it
          // back into the hull.
          bevelRect(img, {w.x0 - 2, w.y0 - 2, w.x1 + 2, w.y1 + 2}, -0.15f, 2);
        }
      } else {  // rivet border
        for (int x = p.x0 + 6; x < p.x1 - 4; x += 9) {
          rivet(img, x, p.y0 + 6, 1.0f);
          rivet(img, x, p.y1 - 7, 1.0f);
        }
      }
    }
}

void paintStationWindows(Image& img, int y0, int y1, Rng& rng) {
  const int W = img.width();
  forEach({0, y0, W, y1}, [&](int x, int y) {
    float u = static_cast<float>(x) / static_cast<float>(W), v = static_cast<float>(y - y0) / static_cast<float>(W);
    img.setRgb(x, y, Vec3(0.42f, 0.43f, 0.46f) * (1 + 0.1f * fbm2Periodic(u * 8, v * 8, 8, 8, 4, 71)));
  });
  const int h = y1 - y0;
  seamH(img, 0, W, y0 + 10, 0.5f);
  seamH(img, 0, W, y1 - 12, 0.5f);
  forEach({0, y0 + h / 2 - 3, W, y0 + h / 2 + 3}, [&](int x, int y) { mulRgb(img, x, y, 0.7f); });
  for (int row = 0; row < 2; ++row) {
    int cy = y0 + h / 4 + row * h / 2;
    for (int k = 0; k < W / 32; ++k) {
      int cx = k * 32 + 16;
      bool lit = rng.uniform() < 0.8f;
      // Tint and brightness are drawn for dark windows too, so each window uses three draws and
      // changing the share of lit ones leaves the other choices in place.
      Vec3 light = rng.uniform() < 0.8f ? Vec3(1.0f, 0.86f, 0.58f) : Vec3(0.7f, 0.85f, 1.0f);
      float bright = rng.range(0.75f, 1.0f);
      // Tall windows: from across the arena the band's light is their
      // share of its area.
      for (int y = cy - 28; y <= cy + 28; ++y)
        for (int x = cx - 14; x <= cx + 14; ++x) {
          float dx = std::fabs(static_cast<float>(x - cx)) / 11.0f, dy = std::fabs(static_cast<float>(y - cy)) / 22.0f;
          // Equals 1 on the outline. With dx = dy = 1 it is about 1.19, so the corners are rounded
          // off. The loops reach 14 / 11 and 28 / 22, about 1.27, which is enough for the frame
          // ending at 1.25.
          float d = dm::pow(dm::pow(dx, 4.0f) + dm::pow(dy, 4.0f), 0.25f);  // rounded rectangle
          if (d < 1.0f) {
            Vec3 c = lit ? light * (bright * (0.85f + 0.15f * (1 - dy)))
                         : Vec3(0.06f, 0.08f, 0.12f) + Vec3(0.1f, 0.12f, 0.15f) * (1 - dy);
            blendRgb(img, x, y, c, 1);
            if (lit) glowAt(img, x, y, bright);
          } else if (d < 1.25f) {
            mulRgb(img, x, y, y > cy ? 1.25f : 0.6f);  // frame
          }
        }
    }
  }
}

void paintStationSolar(Image& img, int y0, int y1) {
  const int W = img.width();
  forEach({0, y0, W, y1}, [&](int x, int y) {
    int lx = x % 32, ly = (y - y0) % 32;
    // Three whole waves across the width bring the sheen back to its start at the right edge, so
    // it tiles; the y term slants the bands.
    float sheen = 0.5f + 0.5f * dm::sin(static_cast<float>(x) * 2 * kPi / static_cast<float>(W) * 3 +
                                        static_cast<float>(y) * 0.02f);
    Vec3 c = lerp(Vec3(0.04f, 0.08f, 0.25f), Vec3(0.12f, 0.2f, 0.45f),
                  sheen * 0.6f + 0.2f * (static_cast<float>(ly) / 32.0f));
    if (lx == 0 || ly == 0)
      c = Vec3(0.55f, 0.57f, 0.6f);
    else if (lx % 8 == 0)
      c = c * 1.4f;
    // Tested last so that the frame, three rows at the bottom and three at the top, covers the
    // grid lines.
    if (y - y0 < 3 || y1 - y <= 3) c = Vec3(0.3f, 0.3f, 0.32f);
    img.setRgb(x, y, c);
  });
}

void paintStationDark(Image& img, int y0, int y1) {
  const int W = img.width(), h = y1 - y0;
  forEach({0, y0, W, y1}, [&](int x, int y) {
    float u = static_cast<float>(x) / static_cast<float>(W), v = static_cast<float>(y - y0) / static_cast<float>(h);
    Vec3 c = Vec3(0.17f, 0.18f, 0.2f) * (1 + 0.15f * fbm2Periodic(u * 16, v * 2, 16, 2, 4, 81));
    // Truss: diagonal braces between two rails.
    int lx = x % 64;
    int ly = y - y0;
    bool rail = ly < 10 || ly >= h - 10;
    // Distance in rows from a line climbing the full height over 64 columns; the next test mirrors
    // it, giving an X in each bay. With h = 128 and lx = 32 both lines are at row 64, and rows 59
    // to 69 are brace.
    int diag = (lx * h / 64 - ly);
    bool brace = std::abs(diag) < 6 || std::abs((64 - lx) * h / 64 - ly) < 6;
    if (rail || brace) c = Vec3(0.34f, 0.35f, 0.37f);
    if (rail && (ly == 9 || ly == h - 10)) c = c * 0.6f;
    // Every second block of 256 columns carries warning stripes over the middle 11 rows. They
    // replace the colour chosen so far, braces included.
    if ((x / 256) % 2 == 1 && ly > h / 2 - 6 && ly < h / 2 + 6)
      c = ((x + y) / 8) & 1 ? Vec3(0.8f, 0.6f, 0.08f) : Vec3(0.08f, 0.08f, 0.08f);
    img.setRgb(x, y, c);
  });
  for (int x = 6; x < W; x += 16) {
    rivet(img, x, y0 + 5, 1.2f);
    rivet(img, x, y1 - 6, 1.2f);
  }
  // Running lights between the braces, white and amber in turn: they trace
  // the spokes, pods and trusses from across the arena.
  for (int k = 0; k < W / 64; ++k) {
    const int cx = k * 64 + 32, cy = y0 + h / 2;
    const Vec3 lamp = k % 2 ? Vec3(1.0f, 0.7f, 0.25f) : Vec3(0.85f, 0.92f, 1.0f);
    for (int dy = -7; dy <= 7; ++dy)
      for (int dx = -7; dx <= 7; ++dx) {
        // Full strength out to 2.5 texels, zero from 7.5. The loops stop at 7, where the glow
        // along an axis is down to 0.1, so the lamp has no visible square edge.
        const float glow = clamp01(1.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)) / 5.0f);
        if (glow <= 0.0f) continue;
        blendRgb(img, cx + dx, cy + dy, lamp, glow);
        glowAt(img, cx + dx, cy + dy, glow);
      }
  }
}

// Hull and windows draw from the same Rng in this order, so a change to the hull's draws also
// changes which windows are lit. The solar and dark bands use none.
bool stationTexture(const std::string& path) {
  using namespace stationatlas;
  const int size = 1024;
  Image img(size, size);
  Rng rng(0x57A7u);
  auto row = [&](float v) { return static_cast<int>(v * size); };
  paintStationHull(img, row(kHullV0), row(kHullV1), rng);
  paintStationWindows(img, row(kWindowV0), row(kWindowV1), rng);
  paintStationSolar(img, row(kSolarV0), row(kSolarV1));
  paintStationDark(img, row(kDarkV0), row(kDarkV1));
  return img.writeTga(path, 4, 0x52);
}

// ---- sprites ------------------------------------------------------------------
// Point sprites and flares are white-hot in the middle and fully transparent
// (and black) at the border, so they work with additive or alpha blending.

template <typename F>
Image sprite(int size, F shade) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Samples texel centres, which keeps the sprite symmetrical: at size 64 the first and last
      // columns give -0.984 and 0.984. The radius passed to shade goes beyond 1 in the corners.
      float px = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
      float py = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
      Rgba c = shade(px, py, std::sqrt(px * px + py * py));
      // Guarantee a clean transparent border.
      float fade = 1 - smoothstep(0.9f, 1.0f, std::sqrt(px * px + py * py));
      c.r *= fade;
      c.g *= fade;
      c.b *= fade;
      c.a *= fade;
      img.at(x, y) = c;
    }
  return img;
}

bool dustTexture(const std::string& path) {
  Image img = sprite(64, [](float, float, float r) {
    float a = dm::exp(-r * r * 7.0f) * (1 - smoothstep(0.6f, 1.0f, r));
    Rgba c;
    // The squared term whitens the centre and leaves the rim slightly blue: at a = 1 all channels
    // are 1, at a = 0.5 they are 0.475, 0.4825 and 0.5.
    c.r = 0.9f * a + 0.1f * a * a;
    c.g = 0.93f * a + 0.07f * a * a;
    c.b = a;
    c.a = a;
    return c;
  });
  return img.writeTga(path, 4);
}

bool fireTexture(const std::string& path) {
  Image img = sprite(128, [](float x, float y, float r) {
    // The offset of 8 keeps the noise coordinates positive, between 5.5 and 10.5.
    float turb = fbm2Periodic(x * 2.5f + 8, y * 2.5f + 8, 4096, 4096, 4, 91);
    // Turbulence scales the radius, so the flame ends sooner in some directions than in others and
    // gets a ragged outline.
    float f = clamp01(1 - r * (1.0f + 0.45f * turb));
    f = f * f * (3 - 2 * f);
    Vec3 c;
    // Three ramps from dark red through orange and yellow to near white. Neighbouring ramps share
    // their end colour at 0.35 and 0.7, so no ring shows where they meet.
    if (f > 0.7f)
      c = lerp(Vec3(1.0f, 0.85f, 0.4f), Vec3(1.0f, 1.0f, 0.92f), (f - 0.7f) / 0.3f);
    else if (f > 0.35f)
      c = lerp(Vec3(1.0f, 0.42f, 0.08f), Vec3(1.0f, 0.85f, 0.4f), (f - 0.35f) / 0.35f);
    else
      c = lerp(Vec3(0.35f, 0.04f, 0.01f), Vec3(1.0f, 0.42f, 0.08f), f / 0.35f);
    c = c * smoothstep(0.0f, 0.25f, f);
    Rgba o;
    o.r = c.x;
    o.g = c.y;
    o.b = c.z;
    o.a = clamp01(f * 1.3f);
    return o;
  });
  return img.writeTga(path, 4);
}

// Callers may pass sums above 1; each channel is clamped after tinting. Alpha follows the untinted
// value, so it fades out with the brightness.
Rgba grey(float v, float tintR = 1, float tintB = 1) {
  Rgba c;
  c.r = clamp01(v * tintR);
  c.g = clamp01(v);
  c.b = clamp01(v * tintB);
  c.a = clamp01(v);
  return c;
}

// Type 0: thin ghost ring with a faint rainbow fringe.
bool flareRing(const std::string& path) {
  Image img = sprite(256, [](float, float, float r) {
    float ring = dm::exp(-sq((r - 0.72f) / 0.06f));
    float fill = 0.08f * (1 - smoothstep(0.3f, 0.75f, r));
    float v = ring * 0.9f + fill;
    Rgba c = grey(v);
    // The fringe comes from adding red just outside the ring, at 0.77, and blue just inside it, at
    // 0.66, around the peak at 0.72.
    c.r = clamp01(v + 0.25f * dm::exp(-sq((r - 0.77f) / 0.04f)));
    c.b = clamp01(v + 0.25f * dm::exp(-sq((r - 0.66f) / 0.04f)));
    return c;
  });
  return img.writeTga(path, 4);
}

// Type 1: the main glow with soft rays.
bool flareGlow(const std::string& path) {
  Image img = sprite(256, [](float x, float y, float r) {
    float core = dm::exp(-r * r / 0.012f);
    float glow = dm::exp(-r / 0.18f) * 0.7f;
    float a = dm::atan2(y, x);
    // The absolute cosine of 3a peaks six times in a turn and that of 4a eight times; the high
    // powers narrow the peaks to thin rays, the second set thinner and turned slightly.
    float rays = dm::pow(std::fabs(dm::cos(a * 3.0f)), 40.0f) * 0.5f +
                 dm::pow(std::fabs(dm::cos(a * 4.0f + 0.4f)), 80.0f) * 0.3f;
    rays *= dm::exp(-r / 0.35f);
    float streak = dm::exp(-std::fabs(y) / 0.012f) * dm::exp(-std::fabs(x) / 0.5f) * 0.5f;
    float v = core + glow + rays + streak;
    return grey(v, 1.0f, 0.95f);
  });
  return img.writeTga(path, 4);
}

// Type 2: hexagonal aperture ghost with a brighter rim.
bool flareHexagon(const std::string& path) {
  Image img = sprite(256, [](float x, float y, float) {
    float d = 0;
    for (int k = 0; k < 3; ++k) {
      float a = kPi / 3 * static_cast<float>(k) + kPi / 6;
      // The largest projection on three axes 60 degrees apart is constant along a hexagon, as a
      // radius is along a circle. Corners lie at d / 0.866, so the edge ending at 0.7 reaches
      // 0.81, inside the border fade that starts at 0.9.
      d = std::max(d, std::fabs(x * dm::cos(a) + y * dm::sin(a)));
    }
    float inside = 1 - smoothstep(0.66f, 0.7f, d);
    float rim = dm::exp(-sq((d - 0.66f) / 0.035f));
    float v = inside * (0.28f + 0.12f * d) + rim * 0.35f;
    return grey(v, 0.95f, 1.0f);
  });
  return img.writeTga(path, 4);
}

// detail is only passed on as text. The real size is set inside the writer, so both need changing
// together.
struct TextureJob {
  const char* file;
  const char* detail;
  bool (*write)(const std::string&);
};

const TextureJob kJobs[] = {
    {"textures/ship_camo.tga", "1024x1024 RGBA", shipTexture},
    {"textures/stacia1.tga", "1024x1024 RGBA", stationTexture},
    {"textures/dust_02.tga", "64x64 RGBA", dustTexture},
    {"textures/fire_01.tga", "128x128 RGBA", fireTexture},
    {"textures/lensflare/flare0_0.tga", "256x256 RGBA", flareRing},
    {"textures/lensflare/flare1_1.tga", "256x256 RGBA", flareGlow},
    {"textures/lensflare/flare2_2.tga", "256x256 RGBA", flareHexagon},
};

}  // namespace

// Counted from the table, so a new entry needs no other change here.
int textureCount() { return static_cast<int>(sizeof kJobs / sizeof kJobs[0]); }

// index must lie in [0, textureCount()); it is not checked. The returned path stays relative,
// while the file itself is written below dataDir.
GeneratedFile writeTexture(int index, const std::string& dataDir) {
  const TextureJob& job = kJobs[index];
  GeneratedFile out;
  out.path = job.file;
  out.detail = job.detail;
  out.ok = job.write(dataDir + "/" + job.file);
  return out;
}

}  // namespace assetgen
