#include "models.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "detmath.h"
#include "geometry/ModelFiles.h"
#include "mesh.h"

namespace assetgen {
namespace {

// ---- triangle budgets -------------------------------------------------------
// Under llvmpipe every triangle is set up and binned on the main thread, and
// the imported meshes are not vertex-joined, so a triangle costs three runs
// of the vertex stage. Each model gets what a player can see of it in a
// 400x600 view (70 degree vertical field, about 340 px per unit at one unit
// away); tests/unit/test_assets.cpp holds the files to these numbers.
//
//   model                 budget  seen as
//   fighter                 1900  own ship always on screen, ~200 px wide from
//                                 behind; the other one mostly far and small
//   station                 1350  30-150 px across the arena, ~300 px close up;
//                                 several in view, each with 8 spheres
//   station collision        400  never drawn; a coarse stand-in for physics
//   decoration sphere         48  1 unit wide, at most ~20 px; 8 per station
//   laser bolt                48  a spot end-on, up to a dozen pixels
//   rocket                   300  a handful in flight at most
//   power-up                 750  ~3 units, drawn in both views every frame,
//                                 ~150 px when flown through
//   sun query sphere          80  never shown, only counted for the flare
//   arrow, cube          100, 12  small helpers
//
// A round outline looks round when its polygon stays within about a pixel
// of the circle: r * (1 - cos(pi / sides)) < 1 px at the largest size the
// part is seen at. Surfaces are smoothed across their sides, so only the
// outline shows the side count.

// ---- shared helpers ---------------------------------------------------------

// Catmull-Rom through keyed rows (first column is the key).
std::vector<float> sampleKeys(const std::vector<std::vector<float>>& keys, float at) {
  size_t n = keys.size();
  size_t i = 0;
  while (i + 2 < n && keys[i + 1][0] <= at) ++i;
  const auto& p1 = keys[i];
  const auto& p2 = keys[i + 1];
  const auto& p0 = keys[i == 0 ? 0 : i - 1];
  const auto& p3 = keys[i + 2 < n ? i + 2 : n - 1];
  float t = clamp01((at - p1[0]) / (p2[0] - p1[0]));
  std::vector<float> out(p1.size());
  for (size_t c = 0; c < p1.size(); ++c) {
    float m1 = (p2[c] - p0[c]) * 0.5f, m2 = (p3[c] - p1[c]) * 0.5f;
    float t2 = t * t, t3 = t2 * t;
    out[c] = (2 * t3 - 3 * t2 + 1) * p1[c] + (t3 - 2 * t2 + t) * m1 + (-2 * t3 + 3 * t2) * p2[c] + (t3 - t2) * m2;
  }
  out[0] = at;
  return out;
}

// Thin lifting surface (wing or fin) as a loft through airfoil sections.
struct Section {
  Vec3 centre;     // point on the chord line; y is replaced by the chord
  float leading;   // y of the leading edge
  float trailing;  // y of the trailing edge
  float thickness;
};
Part airfoil(const std::vector<Section>& sections, Vec3 thicknessDir) {
  std::vector<std::vector<Vec3>> rings;
  for (const Section& s : sections) {
    float c = s.leading - s.trailing;
    Vec3 base(s.centre.x, 0, s.centre.z);
    auto at = [&](float y, float off) { return base + Vec3(0, y, 0) + thicknessDir * off; };
    float t = s.thickness * 0.5f;
    rings.push_back({at(s.leading, 0), at(s.leading - 0.22f * c, t), at(s.trailing + 0.3f * c, t * 0.7f),
                     at(s.trailing, 0), at(s.trailing + 0.3f * c, -t * 0.7f), at(s.leading - 0.22f * c, -t)});
  }
  Part p = loft(rings);
  p.setCrease(35);
  return p;
}

// Planar projection into a rect: u along uAxis, v along vAxis from origin.
void mapPlanar(Part& part, const UvRect& rect, Vec3 origin, Vec3 uAxis, float uLen, Vec3 vAxis, float vLen) {
  for (Tri& t : part.tris)
    for (Corner& c : t.v) {
      Vec3 d = c.p - origin;
      c.uv = rect.map(dot(d, uAxis) / uLen, dot(d, vAxis) / vLen);
    }
}

Frame axisFrame(Vec3 origin, Vec3 axis) {
  Frame f;
  f.origin = origin;
  f.y = normalize(axis);
  Vec3 ref = std::fabs(f.y.z) < 0.9f ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
  f.x = normalize(cross(f.y, ref));
  f.z = cross(f.x, f.y);
  return f;
}

// ---- fighter ----------------------------------------------------------------
// Object frame: nose along +y, right wing along +x, canopy up (+z). The two
// engine nozzles end at (+-1.2, 0, 0), where the game emits the exhaust jets;
// the nose gun's muzzle sits just short of (0, 3, 0), where shots appear.
//
// The chase camera looks from (0, -7, 1) along +y, so a shot leaving the
// muzzle is seen just above the plane through the eye and (0, 3, 0): at y = s
// that sight line is 0.3 - 0.1 * s high. Everything on the centre line (the
// fuselage deck, canopy, spine and gun) stays below it with a margin, which
// gives the fighter its low, wedge-shaped profile; only the engines and their
// fins, well off the centre line, rise above it.

// Atlas cells are inset by a few texels so filtering and the first mipmap
// levels do not blend neighbouring cells.
constexpr float kInset = 4.0f / 1024.0f;
UvRect cell(float u0, float v0, float u1, float v1) { return {u0 + kInset, v0 + kInset, u1 - kInset, v1 - kInset}; }

using shipatlas::kHullU1;
using shipatlas::kStripV1;
const UvRect kShipHull = cell(0.0f, kStripV1, kHullU1, 1.0f);
const UvRect kShipMetal = cell(kHullU1, kStripV1, 1.0f, 1.0f);
const UvRect kShipGlass = cell(0.0f, 0.0f, 0.25f, kStripV1);
const UvRect kShipGlow = cell(0.25f, 0.0f, 0.5f, kStripV1);
const UvRect kShipHazard = cell(0.5f, 0.0f, 0.75f, kStripV1);
const UvRect kShipAccent = cell(0.75f, 0.0f, 1.0f, kStripV1);

void mapHull(Part& p) { p.mapBox(kShipHull, Vec3(-2.1f, -0.55f, -2.1f), 1.0f / 4.2f, true); }

std::vector<Vec3> fuselageRing(float y, float w, float ht, float hb, float zc, int n) {
  std::vector<Vec3> ring;
  for (int k = 0; k < n; ++k) {
    float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(n);
    float c = dm::cos(a), s = dm::sin(a);
    // Rounded top, flatter belly and a soft chine at the sides.
    float ex = s >= 0 ? 0.8f : 0.55f;
    float x = w * (c < 0 ? -1.0f : 1.0f) * dm::pow(std::fabs(c), ex);
    float z = (s >= 0 ? ht : hb) * (s < 0 ? -1.0f : 1.0f) * dm::pow(std::fabs(s), s >= 0 ? 0.9f : 0.7f);
    ring.push_back({x, y, zc + z});
  }
  return ring;
}

// Seen from the chase camera a nozzle is a disc some thirty pixels across:
// twelve sides keep its rim within half a pixel of a circle.
constexpr int kNacelleSides = 12;

Part shipNacelle(float x) {
  Frame f;
  f.origin = {x, 0, 0};
  Part nacelle;
  // Profile from the glowing nozzle core (aft) to the intake spinner (fore).
  Part glow = lathe({{0, 0.2f}, {0.15f, 0.2f}, {0.185f, 0.0f}}, kNacelleSides, f, kShipGlow, 1, false);
  glow.setCrease(60);
  nacelle.append(glow);
  // The boat tail keeps its curve; no raised bands, which would stand out by
  // less than a pixel.
  Part body = lathe(
      {{0.185f, 0.0f}, {0.215f, 0.0f}, {0.238f, 0.12f}, {0.256f, 0.32f}, {0.26f, 0.8f}, {0.255f, 1.2f}, {0.24f, 1.42f}},
      kNacelleSides, f, kShipMetal, 1, false);
  body.setCrease(35);
  nacelle.append(body);
  Part lip = lathe({{0.24f, 1.42f}, {0.225f, 1.52f}, {0.2f, 1.5f}}, kNacelleSides, f, kShipHazard, 0.5f, false);
  lip.setCrease(50);
  nacelle.append(lip);
  Part intake = lathe({{0.2f, 1.5f}, {0.19f, 1.36f}, {0.09f, 1.36f}, {0.05f, 1.5f}, {0, 1.57f}}, kNacelleSides, f,
                      kShipMetal, 1, false);
  intake.setCrease(45);
  nacelle.append(intake);
  return nacelle;
}

// Highest the centre line may reach at y so the shots stay in the player's sight.
constexpr float kSightMargin = 0.04f;
float sightLimit(float y) { return 0.3f - 0.1f * y - kSightMargin; }

// From the chase camera the fighter is ~200 px wide, about 50 px per unit,
// and seen mostly from behind: the fuselage (under half a unit across) takes
// sixteen sides and sixteen sections, the nacelles twelve sides, and parts a
// few pixels thick (rails, gun, antenna) four to six.
Model buildShip() {
  Model m;
  m.name = "Fighter";

  // Fuselage: loft through super-elliptic sections, tail at y = -0.45, nose
  // at 2.8. The deck drops towards the nose under the sight line while the
  // belly keeps the volume.
  const std::vector<std::vector<float>> keys = {
      // y, half width, top, bottom, centre z
      {-0.45f, 0.31f, 0.16f, 0.19f, -0.07f},  {-0.30f, 0.37f, 0.18f, 0.23f, -0.08f},
      {0.10f, 0.42f, 0.195f, 0.26f, -0.095f}, {0.70f, 0.44f, 0.19f, 0.26f, -0.11f},
      {1.20f, 0.40f, 0.17f, 0.23f, -0.115f},  {1.70f, 0.32f, 0.14f, 0.18f, -0.115f},
      {2.10f, 0.23f, 0.10f, 0.13f, -0.10f},   {2.45f, 0.13f, 0.055f, 0.075f, -0.08f},
      {2.70f, 0.05f, 0.025f, 0.03f, -0.065f}, {2.80f, 0.012f, 0.01f, 0.01f, -0.06f},
  };
  std::vector<std::vector<Vec3>> rings;
  const int ringCount = 16;
  for (int i = 0; i < ringCount; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(ringCount - 1);
    // Denser rings towards the nose where the curvature is.
    float y = -0.45f + 3.25f * (0.35f * t * t + 0.65f * t);
    auto k = sampleKeys(keys, y);
    float top = std::min(k[2], sightLimit(y) - k[4]);
    rings.push_back(fuselageRing(y, k[1], top, k[3], k[4], 16));
  }
  Part fuselage = loft(rings);
  fuselage.setCrease(50);
  mapHull(fuselage);
  m.add(fuselage);

  // Canopy: a low teardrop of glass on a flat base sunk into the deck.
  {
    const std::vector<std::vector<float>> ck = {
        // y, half width, top z
        {-0.04f, 0.05f, 0.11f}, {0.10f, 0.13f, 0.18f},  {0.35f, 0.175f, 0.21f}, {0.65f, 0.165f, 0.185f},
        {0.95f, 0.11f, 0.125f}, {1.15f, 0.045f, 0.07f}, {1.22f, 0.01f, 0.045f},
    };
    const float base = 0.02f;
    std::vector<std::vector<Vec3>> cr;
    const int n = 10, rows = 8;
    for (int i = 0; i <= rows; ++i) {
      float y = -0.04f + 1.26f * static_cast<float>(i) / static_cast<float>(rows);
      auto k = sampleKeys(ck, y);
      float top = std::min(k[2], sightLimit(y));
      std::vector<Vec3> ring;
      for (int j = 0; j <= n; ++j) {
        float a = kPi * static_cast<float>(j) / static_cast<float>(n);
        float c = dm::cos(a), s = dm::sin(a);
        float x = k[1] * (c < 0 ? -1.0f : 1.0f) * dm::pow(std::fabs(c), 0.85f);
        ring.push_back({x, y, base + (top - base) * dm::pow(s, 0.75f)});
      }
      cr.push_back(ring);
    }
    Part canopy = loft(cr);
    canopy.setCrease(60);
    mapPlanar(canopy, kShipGlass, Vec3(-0.18f, -0.05f, 0), Vec3(1, 0, 0), 0.36f, Vec3(0, 1, 0), 1.3f);
    m.add(canopy);
  }

  // Dorsal spine from the back of the canopy down into the tail.
  {
    std::vector<std::vector<Vec3>> sp;
    const float ys[] = {-0.42f, -0.25f, -0.05f, 0.12f, 0.22f};
    const float hs[] = {0.11f, 0.13f, 0.14f, 0.135f, 0.11f};
    const float ws[] = {0.07f, 0.10f, 0.11f, 0.09f, 0.05f};
    for (int i = 0; i < 5; ++i)
      sp.push_back({{0, ys[i], hs[i] + 0.02f},
                    {ws[i], ys[i], hs[i] - 0.02f},
                    {ws[i], ys[i], 0.0f},
                    {-ws[i], ys[i], 0.0f},
                    {-ws[i], ys[i], hs[i] - 0.02f}});
    Part spine = loft(sp);
    spine.setCrease(40);
    mapHull(spine);
    m.add(spine);
  }

  // Main wings rise from the low fuselage into the engine nacelles; the
  // outer panels droop a little towards the tips.
  Part wingR =
      airfoil({{{0.3f, 0, -0.12f}, 1.45f, -0.05f, 0.09f}, {{1.2f, 0, -0.03f}, 0.85f, 0.10f, 0.06f}}, {0, 0, 1});
  Part outerR =
      airfoil({{{1.15f, 0, -0.03f}, 0.78f, 0.12f, 0.05f}, {{2.0f, 0, -0.13f}, 0.45f, 0.22f, 0.025f}}, {0, 0, 1});
  wingR.append(outerR);
  mapHull(wingR);
  m.add(wingR);
  m.add(wingR.mirroredX());

  // Canards near the nose.
  Part canardR =
      airfoil({{{0.16f, 0, -0.11f}, 2.2f, 1.78f, 0.035f}, {{0.6f, 0, -0.09f}, 1.98f, 1.84f, 0.02f}}, {0, 0, 1});
  mapHull(canardR);
  m.add(canardR);
  m.add(canardR.mirroredX());

  // Tail fins on the nacelles, canted outwards.
  {
    Vec3 root(1.2f, 0, 0.2f), tip(1.45f, 0, 0.8f);
    Vec3 span = normalize(tip - root);
    Vec3 thick = normalize(Vec3(span.z, 0, -span.x));
    Part finR = airfoil({{root, 0.9f, 0.04f, 0.05f}, {tip, 0.42f, 0.14f, 0.02f}}, thick);
    // Accent colour cell: chord along u, span along v.
    mapPlanar(finR, kShipAccent, Vec3(root.x, 0.0f, root.z), Vec3(0, 1, 0), 0.95f, span, 0.65f);
    m.add(finR);
    m.add(finR.mirroredX());
  }

  // Ventral fin under the tail.
  {
    Part vent = airfoil({{{0, 0, -0.2f}, 0.45f, -0.38f, 0.05f}, {{0, 0, -0.48f}, -0.12f, -0.44f, 0.02f}}, {1, 0, 0});
    mapPlanar(vent, kShipAccent, Vec3(0, -0.45f, -0.2f), Vec3(0, 1, 0), 0.95f, Vec3(0, 0, -1), 0.3f);
    m.add(vent);
  }

  // Engines.
  Part nacR = shipNacelle(1.2f);
  m.add(nacR);
  m.add(nacR.mirroredX());

  // Wing-tip rails with a small sensor cap.
  {
    Part rail = cylinderBetween({2.0f, 0.02f, -0.13f}, {2.0f, 0.72f, -0.13f}, 0.035f, 6, kShipMetal);
    Part cap = lathe({{0.035f, 0.0f}, {0.02f, 0.06f}, {0, 0.08f}}, 6, axisFrame({2.0f, 0.72f, -0.13f}, {0, 1, 0}),
                     kShipHazard, 1, true);
    rail.append(cap);
    rail.setCrease(70);  // six sides shaded round
    m.add(rail);
    m.add(rail.mirroredX());
  }

  // Nose gun, low on the centre line so the muzzle stays under the sight line.
  {
    const float z = -0.06f;
    Part gun = cylinderBetween({0, 2.5f, z}, {0, 2.97f, z}, 0.024f, 6, kShipMetal);
    Part muzzle = lathe({{0.0f, 2.9f}, {0.034f, 2.9f}, {0.034f, 2.975f}, {0, 2.975f}}, 6,
                        axisFrame({0, 0, z}, {0, 1, 0}), kShipMetal, 1, false);
    gun.append(muzzle);
    gun.setCrease(70);
    m.add(gun);
  }

  // Tail cone closing the fuselage.
  {
    Part tail = lathe({{0, -0.565f}, {0.08f, -0.56f}, {0.16f, -0.52f}, {0.2f, -0.44f}}, 12,
                      axisFrame({0, 0, 0}, {0, 1, 0}), kShipMetal, 1, true);
    tail.scale({1.0f, 1.0f, 0.8f});
    tail.translate({0, 0, -0.075f});
    tail.setCrease(40);
    m.add(tail);
  }

  // Short antenna stub raked back on the spine.
  m.add(cylinderBetween({0, -0.12f, 0.12f}, {0, -0.3f, 0.25f}, 0.012f, 4, kShipMetal));
  return m;
}

// ---- space station --------------------------------------------------------
// Axis along x. The game spins two decorations about that axis at x = -2.5 and
// x = 2 (spheres 1.25 off the axis), so only the thin spine crosses those slots.

// Bands repeat along u; only their v range is inset.
UvRect band(float v0, float v1) { return {0.0f, v0 + kInset, 1.0f, v1 - kInset}; }

Frame stationAxis(float x, float dir) {
  Frame f;
  f.origin = {x, 0, 0};
  f.y = {dir, 0, 0};
  f.x = {0, 1, 0};
  f.z = cross(f.x, f.y);
  return f;
}

// Stations are mostly seen across the arena, 30-150 px wide, and at most
// about 300 px close up (some 20 px per unit). The habitat ring is the
// outline players know them by: 28 sides keep it within a pixel of a circle
// even at 150 px radius. The modules on the axis are mostly seen from
// the side, where their outline is the profile and the side count hardly
// shows: twelve sides for the hub and dish, ten for the narrower dock and
// power module. Steps smaller than a pixel close up are left out.
Model buildStation(bool collision) {
  using namespace stationatlas;
  const UvRect hull = band(kHullV0, kHullV1), windows = band(kWindowV0, kWindowV1);
  const UvRect solar = band(kSolarV0, kSolarV1), dark = band(kDarkV0, kDarkV1);
  const int seg = collision ? 8 : 12;
  const int moduleSeg = collision ? 8 : 10;
  const int ringSeg = 28;
  Model m;
  m.name = collision ? "StationCollision" : "Station";

  // Spine.
  m.add(cylinderBetween({-6.0f, 0, 0}, {6.0f, 0, 0}, 0.42f, collision ? 6 : 8, hull, 2));

  // Hub.
  {
    std::vector<Vec2> prof =
        collision ? std::vector<Vec2>{{0, -1.6f}, {1.6f, -1.6f}, {1.6f, 1.1f}, {0, 1.1f}}
                  : std::vector<Vec2>{{0, -1.6f},     {1.1f, -1.6f}, {1.6f, -1.1f}, {1.6f, -0.7f}, {1.65f, -0.65f},
                                      {1.65f, 0.15f}, {1.6f, 0.2f},  {1.6f, 0.6f},  {1.1f, 1.1f},  {0, 1.1f}};
    Part hub = lathe(prof, seg, stationAxis(0, 1), hull, 3, false);
    hub.setCrease(35);
    m.add(hub);
  }

  // Habitat ring around the hub.
  {
    Frame f = stationAxis(-0.25f, 1);
    if (collision) {
      m.add(sweepLoop({{5.8f, -0.7f}, {6.8f, -0.7f}, {6.8f, 0.7f}, {5.8f, 0.7f}}, 16, f, hull));
    } else {
      // Only the outer edges are bevelled: they catch the light on the outline.
      Part ring;
      ring.append(lathe({{5.8f, -0.7f}, {6.7f, -0.7f}, {6.8f, -0.6f}}, ringSeg, f, hull, 20, false));
      ring.append(lathe({{6.8f, -0.6f}, {6.8f, 0.6f}}, ringSeg, f, windows, 9, false));
      ring.append(lathe({{6.8f, 0.6f}, {6.7f, 0.7f}, {5.8f, 0.7f}}, ringSeg, f, hull, 20, false));
      ring.append(lathe({{5.8f, 0.7f}, {5.8f, -0.7f}}, ringSeg, f, windows, 8, false));
      ring.setCrease(30);
      m.add(ring);
    }
  }

  // Spokes between hub and ring: dark flat-sided struts, without collars
  // (a pixel proud of the strut at most). With fewer than eight sides a face
  // turns to the sun and the strut reads as a bright wire.
  for (int k = 0; k < 4; ++k) {
    float a = kPi / 4 + kPi / 2 * static_cast<float>(k);
    Vec3 d(0, dm::cos(a), dm::sin(a));
    Vec3 c(-0.25f, 0, 0);
    m.add(cylinderBetween(c + d * 1.45f, c + d * 5.85f, 0.2f, collision ? 4 : 8, dark, 1));
  }

  // Pods on the ring's outer rim.
  if (!collision) {
    for (int k = 0; k < 8; ++k) {
      float a = kPi / 8 + kPi / 4 * static_cast<float>(k);
      Vec3 radial(0, dm::cos(a), dm::sin(a)), tangent(0, -dm::sin(a), dm::cos(a));
      Frame f;
      f.origin = Vec3(-0.25f, 0, 0) + radial * 6.98f;
      f.x = {1, 0, 0};
      f.y = radial;
      f.z = tangent;
      Part pod = box({0.4f, 0.2f, 0.45f}, f);
      mapPlanar(pod, dark, f.origin - tangent * 0.5f - Vec3(0.5f, 0, 0), tangent, 1.0f, Vec3(1, 0, 0), 1.0f);
      m.add(pod);
    }
  }

  // Docking module on the +x end.
  {
    Frame f = stationAxis(0, 1);
    if (collision) {
      m.add(lathe({{0, 2.7f}, {1.05f, 2.7f}, {1.05f, 5.3f}, {0.62f, 5.75f}, {0, 5.75f}}, seg, f, hull, 1, false));
    } else {
      Part dock;
      dock.append(lathe({{0, 2.7f}, {0.6f, 2.7f}, {1.05f, 3.05f}, {1.05f, 3.25f}, {0.95f, 3.25f}}, moduleSeg, f, dark,
                        4, false));
      dock.append(lathe({{0.95f, 3.25f}, {0.95f, 4.7f}}, moduleSeg, f, windows, 2, false));
      dock.append(lathe({{0.95f, 4.7f},
                         {1.05f, 4.7f},
                         {1.05f, 4.9f},
                         {0.55f, 5.3f},
                         {0.55f, 5.6f},
                         {0.62f, 5.6f},
                         {0.62f, 5.75f},
                         {0, 5.75f}},
                        moduleSeg, f, hull, 2, false));
      dock.setCrease(40);  // above the 36 degrees between ten sides
      m.add(dock);
    }
  }

  // Power module, solar wings and antenna dish on the -x end.
  {
    Frame f = stationAxis(0, -1);
    Part power = lathe(
        collision ? std::vector<Vec2>{{0, 3.3f}, {0.8f, 3.3f}, {0.8f, 4.3f}, {0, 4.3f}}
                  : std::vector<Vec2>{{0, 3.3f}, {0.65f, 3.3f}, {0.8f, 3.45f}, {0.8f, 4.15f}, {0.65f, 4.3f}, {0, 4.3f}},
        moduleSeg, f, hull, 2, false);
    power.setCrease(40);
    m.add(power);

    for (int side = -1; side <= 1; side += 2) {
      float s = static_cast<float>(side);
      if (collision) {
        Frame b;
        b.origin = {-5.15f, 0, s * 3.6f};
        m.add(box({0.6f, 0.06f, 2.85f}, b));
        continue;
      }
      // Truss along z through three solar panels.
      Frame t;
      t.origin = {-5.15f, 0, s * 3.45f};
      Part truss = box({0.07f, 0.07f, 3.0f}, t);
      mapPlanar(truss, dark, {-5.15f, 0, 0}, Vec3(0, 0, 1), 3.0f, Vec3(1, 0, 0), 0.3f);
      m.add(truss);
      for (int k = 0; k < 3; ++k) {
        Frame p;
        float zc = 1.7f + 1.95f * static_cast<float>(k);
        p.origin = {-5.15f, 0, s * zc};
        Part panel = box({0.62f, 0.03f, 0.9f}, p);
        mapPlanar(panel, solar, {-5.77f, 0, s * zc - 0.9f}, Vec3(0, 0, 1), 1.8f, Vec3(1, 0, 0), 1.24f * 0.5f);
        m.add(panel);
      }
    }

    Frame d = stationAxis(-6.0f, -1);
    std::vector<Vec2> dish =
        collision ? std::vector<Vec2>{{0, 0}, {1.3f, 0.45f}, {0, 0.2f}}
                  : std::vector<Vec2>{{0, 0}, {0.7f, 0.15f}, {1.3f, 0.45f}, {1.32f, 0.5f}, {0.7f, 0.23f}, {0, 0.12f}};
    Part dishPart = lathe(dish, seg, d, hull, 2, false);
    dishPart.setCrease(45);
    m.add(dishPart);
    if (!collision) {
      // Antenna and mast are a pixel or two thick: four sides, and a
      // six-sided knob at the tip.
      m.add(cylinderBetween({-6.1f, 0, 0}, {-7.05f, 0, 0}, 0.05f, 4, dark));
      m.add(lathe({{0, 0}, {0.12f, 0.12f}, {0, 0.25f}}, 6, stationAxis(-7.0f, -1), dark, 1, false));
      // Mast on top of the hub.
      m.add(cylinderBetween({-0.25f, 0, 1.55f}, {-0.25f, 0, 2.7f}, 0.05f, 4, dark));
      m.add(lathe({{0, 0}, {0.1f, 0.1f}, {0, 0.2f}}, 6, axisFrame({-0.25f, 0, 2.65f}, {0, 0, 1}), dark, 1, false));
    }
  }
  return m;
}

// ---- small models -----------------------------------------------------------

// Laser bolt: a glowing spindle 1.4 units long along +y, centred on the
// origin. Players mostly see it end-on from behind, so it is thick enough
// to show as a bright spot at thirty units. Its colours lie above 1, which
// the lit shader draws as the bolt's own light: red-hot at the tail,
// white-hot at the head, whatever side the sun is on. End-on it is a spot up
// to a dozen pixels across: eight sides keep it round, and five profile
// points do for the side view.
Model buildBolt() {
  Model m;
  m.name = "LaserBolt";
  m.writeColors = true;
  Part outer =
      lathe({{0, -0.7f}, {0.12f, -0.5f}, {0.2f, 0.0f}, {0.15f, 0.4f}, {0, 0.7f}}, 8, Frame(), {0, 0, 1, 1}, 1, false);
  outer.setCrease(60);
  for (Tri& t : outer.tris)
    for (Corner& c : t.v) {
      float k = clamp01((c.p.y + 0.7f) / 1.4f);
      c.c = lerp(Vec3(1.9f, 0.3f, 0.2f), Vec3(2.0f, 1.75f, 1.6f), k * k);
    }
  m.add(outer);
  return m;
}

// Homing rocket: 1.45 units along +y from the nozzle at the origin to the
// nose, as thick as its collision box. The nozzle, the band and the nose
// glow (colours above 1): the target sees a red point coming, the shooter a
// hot nozzle going.
Model buildRocket() {
  const Vec3 kRocketScale(1.3f, 1.45f, 1.3f);
  Model m;
  m.name = "Rocket";
  m.writeColors = true;
  Frame f;
  const UvRect all{0, 0, 1, 1};
  Part nozzle =
      lathe({{0, 0.05f}, {0.045f, 0.05f}, {0.055f, 0.0f}, {0.065f, 0.0f}, {0.07f, 0.06f}}, 8, f, all, 1, false);
  nozzle.setColor({2.0f, 1.1f, 0.4f});
  Part body = lathe({{0.07f, 0.06f}, {0.07f, 0.45f}}, 8, f, all, 1, false);
  body.setColor({0.85f, 0.86f, 0.88f});
  Part band = lathe({{0.07f, 0.45f}, {0.072f, 0.46f}, {0.072f, 0.52f}, {0.07f, 0.53f}}, 8, f, all, 1, false);
  band.setColor({1.9f, 1.6f, 0.3f});
  Part body2 = lathe({{0.07f, 0.53f}, {0.07f, 0.72f}}, 8, f, all, 1, false);
  body2.setColor({0.85f, 0.86f, 0.88f});
  Part nose = lathe({{0.07f, 0.72f}, {0.062f, 0.8f}, {0.045f, 0.88f}, {0.022f, 0.95f}, {0, 1.0f}}, 8, f, all, 1, false);
  nose.setColor({1.9f, 0.35f, 0.2f});
  Part rocket;
  for (Part* p : {&nozzle, &body, &band, &body2, &nose}) rocket.append(*p);
  rocket.setCrease(40);
  rocket.scale(kRocketScale);
  m.add(rocket);
  for (int k = 0; k < 4; ++k) {
    float a = kPi / 4 + kPi / 2 * static_cast<float>(k);
    Vec3 out(dm::cos(a), 0, dm::sin(a));
    Vec3 thick(-dm::sin(a), 0, dm::cos(a));
    Part fin = airfoil({{out * 0.05f, 0.28f, 0.03f, 0.018f}, {out * 0.17f, 0.13f, 0.02f, 0.01f}}, thick);
    fin.setColor({0.6f, 0.08f, 0.06f});
    for (Tri& t : fin.tris)
      for (Corner& c : t.v) c.uv = {0.5f, 0.5f};
    fin.scale(kRocketScale);
    m.add(fin);
  }
  return m;
}

// Decorative sphere: radius 0.5, poles on z; station panels wrap twice around it.
Model buildSphere() {
  Model m;
  m.name = "Sphere";
  // Eight of these spin around every station, so they cost eight times over.
  // Beside a station seen close up they are about ten pixels in radius;
  // eight sides and four bands (45 degrees apart both ways, the equator kept
  // so the sphere still spans a unit) stay within a pixel of a circle.
  m.add(uvSphere(0.5f, 8, 4, {0, stationatlas::kHullV0 + kInset, 2, stationatlas::kHullV1 - kInset}));
  return m;
}

// The sun's stand-in for the visibility query: unit icosphere.
Model buildLowPolySphere() {
  Model m;
  m.name = "LowPolySphere";
  m.writeColors = true;
  Part s = icoSphere(1.0f, 1);
  s.setColor({1.0f, 0.92f, 0.7f});
  m.add(s);
  return m;
}

// Arrow of length 1 from the origin along +y.
Model buildArrow() {
  Model m;
  m.name = "ArrowY";
  m.writeColors = true;
  Part a =
      lathe({{0, 0}, {0.025f, 0}, {0.025f, 0.78f}, {0.075f, 0.78f}, {0, 1.0f}}, 16, Frame(), {0, 0, 1, 1}, 1, false);
  a.setCrease(40);
  a.setColor({0.2f, 0.9f, 0.3f});
  m.add(a);
  return m;
}

// Unit cube (edges of length 1) with every face showing a square of station panels.
Model buildCube() {
  Model m;
  m.name = "Cube";
  Part b = box({0.5f, 0.5f, 0.5f}, Frame());
  for (Tri& t : b.tris)
    for (Corner& c : t.v) c.uv = {c.uv.x * 0.5f, stationatlas::kHullV0 + kInset + c.uv.y * (0.5f - 2 * kInset)};
  m.add(b);
  return m;
}

// Power-up: a faceted crystal in a two-ring gimbal, about 1000 units across;
// the game scales it by 0.003 to roughly three world units.
Model buildPowerUp() {
  Model m;
  m.name = "PowerUp";
  m.writeColors = true;
  // Crystal: octagonal bipyramid with a short belt, flat facets.
  {
    Part gem;
    gem.crease = 0;
    const int n = 8;
    const float r = 210, belt = 70, tip = 370;
    for (int k = 0; k < n; ++k) {
      float a0 = 2 * kPi * static_cast<float>(k) / n, a1 = 2 * kPi * static_cast<float>(k + 1) / n;
      Vec3 d0(dm::cos(a0), dm::sin(a0), 0), d1(dm::cos(a1), dm::sin(a1), 0);
      Corner top, bot, a, b, c, d;
      top.p = {0, 0, tip};
      bot.p = {0, 0, -tip};
      a.p = d0 * r + Vec3(0, 0, belt);
      b.p = d1 * r + Vec3(0, 0, belt);
      c.p = d1 * r + Vec3(0, 0, -belt);
      d.p = d0 * r + Vec3(0, 0, -belt);
      float shade = (k % 2) ? 1.0f : 0.8f;
      Vec3 hi = Vec3(0.45f, 1.0f, 0.9f) * shade, lo = Vec3(0.1f, 0.75f, 0.65f) * shade;
      for (Corner* q : {&top, &bot}) q->c = hi;
      for (Corner* q : {&a, &b, &c, &d}) q->c = lo;
      for (Corner* q : {&top, &bot, &a, &b, &c, &d}) q->uv = {0.5f + q->p.x / 1000, 0.5f + q->p.z / 1000};
      gem.tri(top, a, b);
      gem.tri(bot, c, d);
      gem.quad(d, c, b, a);
    }
    gem.orientOutward();
    m.add(gem);
  }
  // Gimbal rings around x and y, with pivot caps where they cross. Even
  // close up the tube is a few pixels thick (smooth normals round it off
  // with six sides) and a ring some sixty pixels in radius: 24 segments.
  std::vector<Vec2> tube;
  for (int i = 0; i < 6; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / 6;
    tube.push_back({440 + 32 * dm::cos(a), 32 * dm::sin(a)});
  }
  const Vec3 gold(1.0f, 0.72f, 0.18f);
  for (int k = 0; k < 2; ++k) {
    Frame f;
    f.y = k == 0 ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    f.x = {0, 0, 1};
    f.z = cross(f.x, f.y);
    Part ring = sweepLoop(tube, 24, f, {0, 0, 1, 1}, 4);
    ring.setCrease(180);
    ring.setColor(gold);
    m.add(ring);
  }
  for (int s = -1; s <= 1; s += 2) {
    Part cap = uvSphere(62, 8, 5, {0, 0, 1, 1});
    cap.translate({0, 0, 440.0f * static_cast<float>(s)});
    cap.setColor({1.0f, 0.9f, 0.55f});
    m.add(cap);
  }
  return m;
}

struct ModelJob {
  const char* file;
  bool collada;
  std::function<Model()> build;
};

const std::vector<ModelJob>& jobs() {
  static const std::vector<ModelJob> list = {
      {modelfile::Ship, false, buildShip},
      {modelfile::Station, false, [] { return buildStation(false); }},
      {modelfile::StationCollision, false, [] { return buildStation(true); }},
      {modelfile::Projectile, false, buildBolt},
      {modelfile::Rocket, false, buildRocket},
      {modelfile::DecorationSphere, false, buildSphere},
      {modelfile::Sun, false, buildLowPolySphere},
      {modelfile::Arrow, false, buildArrow},
      {modelfile::Cube, true, buildCube},
      {modelfile::PowerUp, true, buildPowerUp},
  };
  return list;
}

}  // namespace

int modelCount() { return static_cast<int>(jobs().size()); }

GeneratedFile writeModel(int index, const std::string& dataDir) {
  const ModelJob& job = jobs()[static_cast<size_t>(index)];
  Model model = job.build();
  GeneratedFile out;
  out.path = job.file;
  std::string full = dataDir + "/" + job.file;
  out.ok = job.collada ? model.writeCollada(full) : model.writeObj(full);
  out.detail = std::to_string(model.triangleCount()) + " triangles";
  return out;
}

}  // namespace assetgen
