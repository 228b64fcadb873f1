/*
 * Builds solids as loose triangles, then turns them into indexed vertices with normals and writes
 * those as OBJ or COLLADA text. The shape functions feed corners through Part::tri, which drops
 * collapsed triangles, and no normals are stored at that stage. Model::add copies a finished part
 * under a new group number, so moving, mapping and crease changes have to come before it. Both
 * writers call Model::build, which smooths normals within a group by crease angle and merges
 * identical vertices.
 */
#include "mesh.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>

#include "detmath.h"

namespace assetgen {
namespace {

// The cross product's length is twice the triangle's area, so limits compared with this are
// doubled areas.
float triArea2(const Vec3& a, const Vec3& b, const Vec3& c) { return length(cross(b - a, c - a)); }

// Any vector not parallel to `axis`, for building frames.
Vec3 anyPerpendicular(Vec3 axis) {
  // A reference close to the axis would give a cross product near zero, so axes close to z use x
  // instead. For axis (0, 0, 1) the result is (0, 1, 0).
  Vec3 ref = std::fabs(axis.z) < 0.9f ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
  return normalize(cross(axis, ref));
}

// A closed outline also counts the edge from the last point back to the first. Testing i + 1
// against the count, not i against count - 1, keeps an empty list from wrapping the unsigned size.
float profileLength(const std::vector<Vec2>& pts, bool closed) {
  float len = 0;
  size_t n = pts.size();
  for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
    Vec2 d = pts[(i + 1) % n] - pts[i];
    len += std::sqrt(d.x * d.x + d.y * d.y);
  }
  return len;
}

// Prints a float compactly; never prints "-0".
void putFloat(std::string& out, float v) {
  char buf[32];
  if (v == 0.0f) v = 0.0f;
  std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(v));
  out += buf;
}

// Minus zero equals zero but has different bits. Storing plain zero first keeps the two from
// becoming separate keys when vertices are merged.
uint32_t bits(float f) {
  if (f == 0.0f) f = 0.0f;
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

struct PosKey {
  int group;
  long long x, y, z;
  bool operator==(const PosKey& o) const { return group == o.group && x == o.x && y == o.y && z == o.z; }
};
// Collisions are settled by PosKey's equality, and the table is only looked up, never walked, so
// the hash does not influence the order of the output.
struct PosKeyHash {
  size_t operator()(const PosKey& k) const {
    uint64_t h = static_cast<uint64_t>(k.group) * 0x9E3779B97F4A7C15ULL;
    h ^= static_cast<uint64_t>(k.x) * 0xC2B2AE3D27D4EB4FULL;
    h ^= static_cast<uint64_t>(k.y) * 0x165667B19E3779F9ULL + (h << 6);
    h ^= static_cast<uint64_t>(k.z) * 0x27D4EB2F165667C5ULL + (h >> 3);
    return static_cast<size_t>(h);
  }
};
// Rounds to steps of 1/10000 unit so that points reached by different calculations, such as both
// ends of a full turn, still meet: 0.12341 and 0.12344 both give 1234.
PosKey posKey(int group, Vec3 p) {
  return {group, std::llround(p.x * 1e4), std::llround(p.y * 1e4), std::llround(p.z * 1e4)};
}

}  // namespace

// ---- Part -----------------------------------------------------------------

void Part::tri(const Corner& a, const Corner& b, const Corner& c) {
  if (triArea2(a.p, b.p, c.p) < 1e-9f) return;  // collapsed at an axis or pole
  Tri t;
  t.v[0] = a;
  t.v[1] = b;
  t.v[2] = c;
  // The crease is copied now. Changing the part's field later affects only triangles added
  // afterwards, while setCrease updates the existing ones too.
  t.crease = crease;
  tris.push_back(t);
}

// Splits along the a-c diagonal. Where two neighbouring corners coincide, as at a pole, tri drops
// one half and a single triangle remains.
void Part::quad(const Corner& a, const Corner& b, const Corner& c, const Corner& d) {
  tri(a, b, c);
  tri(a, c, d);
}

// The appended triangles keep their own crease angles. Once the joined part is added to a model
// they share one group, so normals can blend across the join.
void Part::append(const Part& other) { tris.insert(tris.end(), other.tris.begin(), other.tris.end()); }

// Only positions change, as normals are worked out later from the corner order. A mirroring frame
// would therefore turn the surface inside out.
void Part::transform(const Frame& f) {
  for (Tri& t : tris)
    for (Corner& c : t.v) c.p = f.apply(c.p);
}

void Part::translate(Vec3 d) {
  for (Tri& t : tris)
    for (Corner& c : t.v) c.p += d;
}

void Part::scale(Vec3 s) {
  for (Tri& t : tris)
    for (Corner& c : t.v) c.p = c.p * s;
}

// Negating x reverses the winding of each triangle, so two corners are swapped to keep the outside
// facing out.
Part Part::mirroredX() const {
  Part m = *this;
  for (Tri& t : m.tris) {
    for (Corner& c : t.v) c.p.x = -c.p.x;
    std::swap(t.v[1], t.v[2]);
  }
  return m;
}

// Adds up signed tetrahedra between the origin and each triangle. For a closed surface the sum is
// the enclosed volume wherever the origin lies, positive when corners run counter-clockwise seen
// from outside. For an open surface it depends on the position.
float Part::signedVolume() const {
  double v = 0;
  for (const Tri& t : tris) v += dot(t.v[0].p, cross(t.v[1].p, t.v[2].p));
  return static_cast<float>(v / 6.0);
}

// Flips all triangles or none, so they must already agree with one another. It cannot repair a
// part with mixed winding.
void Part::orientOutward() {
  if (signedVolume() >= 0) return;
  for (Tri& t : tris) std::swap(t.v[1], t.v[2]);
}

void Part::setCrease(float degrees) {
  crease = degrees;
  for (Tri& t : tris) t.crease = degrees;
}

void Part::setColor(Vec3 c) {
  for (Tri& t : tris)
    for (Corner& k : t.v) k.c = c;
}

// Projects each triangle along the largest component of its normal, with ties going to z, then x.
// All three corners use the same projection, so a triangle is never torn between two. With offset
// 0 and scale 0.5, corner (1, 0.4, 3) of an upward triangle maps to s = 0.5, r = 0.2. It reads
// current positions, so moving the part afterwards carries the texture along.
void Part::mapBox(const UvRect& rect, Vec3 offset, float scale, bool clampToRect) {
  for (Tri& t : tris) {
    Vec3 n = cross(t.v[1].p - t.v[0].p, t.v[2].p - t.v[0].p);
    float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    for (Corner& c : t.v) {
      Vec3 q = (c.p - offset) * scale;
      float s, r;
      if (az >= ax && az >= ay) {
        s = q.x;
        r = q.y;
      } else if (ax >= ay) {
        s = q.y;
        r = q.z;
      } else {
        s = q.x;
        r = q.z;
      }
      if (clampToRect) {
        s = clamp01(s);
        r = clamp01(r);
      }
      c.uv = rect.map(s, r);
    }
  }
}

// ---- solids -------------------------------------------------------------

Part lathe(const std::vector<Vec2>& profile, int segments, const Frame& frame, const UvRect& rect, float uRepeat,
           bool capEnds, float startAngle) {
  // Spins the profile around the frame's y axis, with x as radius and y as height. The profile
  // needs some length, because v is divided by the total.
  Part part;
  const size_t n = profile.size();
  float total = profileLength(profile, false);
  // v follows the distance along the profile, not the point number, so unevenly spaced points do
  // not stretch the texture. Steps of length 1, 2 and 1 give 0, 0.25, 0.75 and 1.
  std::vector<float> vAt(n, 0);
  for (size_t i = 1; i < n; ++i) {
    Vec2 d = profile[i] - profile[i - 1];
    vAt[i] = vAt[i - 1] + std::sqrt(d.x * d.x + d.y * d.y) / total;
  }
  auto point = [&](size_t i, int j) {
    float a = startAngle + 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
    Corner c;
    c.p = frame.apply(Vec3(profile[i].x * dm::cos(a), profile[i].y, -profile[i].x * dm::sin(a)));
    // j is not wrapped at the last segment, so the seam ends at u = uRepeat. Wrapping to 0 would
    // squeeze the whole texture backwards into that segment.
    c.uv = rect.map(uRepeat * static_cast<float>(j) / static_cast<float>(segments), vAt[i]);
    return c;
  };
  // With this corner order the visible side lies to the right of the
  // profile's direction of travel (radius to the right, height up).
  for (size_t i = 0; i + 1 < n; ++i)
    for (int j = 0; j < segments; ++j) part.quad(point(i, j), point(i, j + 1), point(i + 1, j + 1), point(i + 1, j));

  if (capEnds) {
    for (int end = 0; end < 2; ++end) {
      size_t i = end == 0 ? 0 : n - 1;
      // An end already on the axis is closed by the profile itself.
      if (profile[i].x <= 0 || n < 2) continue;
      // The cap faces away from the neighbouring profile point along the axis.
      float along = end == 0 ? profile[0].y - profile[1].y : profile[n - 1].y - profile[n - 2].y;
      // The cap is a fan around the axis point. Rim and centre share the same v, so the cap spans
      // no texture height.
      Corner centre;
      centre.p = frame.apply(Vec3(0, profile[i].y, 0));
      centre.uv = rect.map(0.5f * uRepeat, end == 0 ? 0.0f : 1.0f);
      Vec3 want = frame.y * (along >= 0 ? 1.0f : -1.0f);
      for (int j = 0; j < segments; ++j) {
        Corner a = point(i, j), b = point(i, j + 1);
        // The winding is tested against the wanted direction, so caps come out right whichever way
        // the profile runs.
        if (dot(cross(a.p - centre.p, b.p - centre.p), want) >= 0)
          part.tri(centre, a, b);
        else
          part.tri(centre, b, a);
      }
    }
  }
  return part;
}

// Like lathe, but the outline is closed, giving a ring-shaped solid that needs no caps.
Part sweepLoop(const std::vector<Vec2>& loop, int segments, const Frame& frame, const UvRect& rect, float uRepeat,
               float vRepeat) {
  Part part;
  const size_t n = loop.size();
  float total = profileLength(loop, true);
  // One entry more than there are points: the closing edge returns to point 0 but ends at v = 1. A
  // loop of four equal sides gives 0, 0.25, 0.5, 0.75 and 1.
  std::vector<float> vAt(n + 1, 0);
  for (size_t i = 1; i <= n; ++i) {
    Vec2 d = loop[i % n] - loop[i - 1];
    vAt[i] = vAt[i - 1] + std::sqrt(d.x * d.x + d.y * d.y) / total;
  }
  auto point = [&](size_t i, int j) {
    float a = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
    Vec2 q = loop[i % n];
    Corner c;
    c.p = frame.apply(Vec3(q.x * dm::cos(a), q.y, -q.x * dm::sin(a)));
    c.uv = rect.map(uRepeat * static_cast<float>(j) / static_cast<float>(segments), vRepeat * vAt[i]);
    return c;
  };
  // A counter-clockwise loop (radius right, height up) faces outwards.
  for (size_t i = 0; i < n; ++i)
    for (int j = 0; j < segments; ++j) part.quad(point(i, j), point(i, j + 1), point(i + 1, j + 1), point(i + 1, j));
  return part;
}

// Joins neighbouring rings point by point, so there must be at least one ring, all of equal size
// and starting at matching points. No texture coordinates are set here; mapBox can supply them.
Part loft(const std::vector<std::vector<Vec3>>& rings, bool capStart, bool capEnd) {
  Part part;
  const size_t m = rings.front().size();
  auto corner = [](Vec3 p) {
    Corner c;
    c.p = p;
    return c;
  };
  for (size_t k = 0; k + 1 < rings.size(); ++k)
    for (size_t i = 0; i < m; ++i) {
      size_t i2 = (i + 1) % m;
      part.quad(corner(rings[k][i]), corner(rings[k + 1][i]), corner(rings[k + 1][i2]), corner(rings[k][i2]));
    }
  // Fans out from the average of the ring's points, which suits outlines whose whole edge is
  // visible from there. The end cap is reversed so that it winds consistently with the sides and
  // the start cap.
  auto cap = [&](const std::vector<Vec3>& ring, bool reverse) {
    Vec3 centre;
    for (const Vec3& p : ring) centre += p;
    centre = centre / static_cast<float>(ring.size());
    for (size_t i = 0; i < m; ++i) {
      size_t i2 = (i + 1) % m;
      if (reverse)
        part.tri(corner(centre), corner(ring[i2]), corner(ring[i]));
      else
        part.tri(corner(centre), corner(ring[i]), corner(ring[i2]));
    }
  };
  if (capStart) cap(rings.front(), false);
  if (capEnd) cap(rings.back(), true);
  // Rings running counter-clockwise about the loft direction produce sides and caps that all face
  // inwards, and this call turns them. Rings running the other way are already right.
  part.orientOutward();
  return part;
}

// h holds half sizes. The crease is set before any face because tri copies it; 30 degrees is well
// below the 90 between faces, so edges stay sharp.
Part box(Vec3 h, const Frame& frame) {
  Part part;
  part.crease = 30;
  // Each face: centre axis and the two in-plane axes (s, t) with s x t = outward.
  const Vec3 axes[6][3] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const auto& f : axes) {
    Vec3 n = f[0], s = f[1], t = f[2];
    auto corner = [&](float a, float b) {
      Corner c;
      // a and b of 0 or 1 become -1 or +1 along the face. With h = (2, 1, 3) the +x face runs from
      // (2, -1, -3) to (2, 1, 3) before the frame is applied.
      c.p = frame.apply(n * h + s * (h * (2 * a - 1)) + t * (h * (2 * b - 1)));
      c.uv = {a, b};
      return c;
    };
    part.quad(corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1));
  }
  part.orientOutward();
  return part;
}

Part uvSphere(float radius, int segments, int rings, const UvRect& rect) {
  std::vector<Vec2> profile;
  for (int i = 0; i <= rings; ++i) {
    float a = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(rings);
    profile.push_back({radius * dm::cos(a), radius * dm::sin(a)});
  }
  // The computed cosine at a pole may not be exactly zero. Forcing it makes all pole corners
  // coincide, so tri can drop the collapsed halves.
  profile.front().x = 0;
  profile.back().x = 0;
  // Poles on z, the up axis of the game's objects.
  Frame f;
  // z equals x cross y, which keeps the frame free of mirroring and lathe's outward winding
  // intact.
  f.x = {1, 0, 0};
  f.y = {0, 0, 1};
  f.z = {0, -1, 0};
  Part p = lathe(profile, segments, f, rect, 1, false);
  // The triangles already exist, so the field alone would not do. At 180 degrees every neighbour
  // is accepted and the sphere shades smoothly.
  p.setCrease(180);
  return p;
}

// Starts from the 20 faces of an icosahedron and splits each into four per step, so two
// subdivisions give 320 triangles of similar size without crowding at poles.
Part icoSphere(float radius, int subdivisions) {
  const float g = (1 + std::sqrt(5.0f)) / 2;
  std::vector<Vec3> v = {{-1, g, 0},  {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                         {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
  std::vector<std::array<Vec3, 3>> faces;
  const int idx[20][3] = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                          {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                          {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
  for (const auto& f : idx) faces.push_back({normalize(v[f[0]]), normalize(v[f[1]]), normalize(v[f[2]])});
  for (int s = 0; s < subdivisions; ++s) {
    std::vector<std::array<Vec3, 3>> next;
    for (const auto& f : faces) {
      // Normalizing pushes the edge midpoints out onto the unit sphere. Both triangles at an edge
      // add the same two ends, so they get the same midpoint and no crack opens.
      Vec3 a = normalize(f[0] + f[1]), b = normalize(f[1] + f[2]), c = normalize(f[2] + f[0]);
      next.push_back({f[0], a, c});
      next.push_back({f[1], b, a});
      next.push_back({f[2], c, b});
      next.push_back({a, b, c});
    }
    faces.swap(next);
  }
  Part part;
  part.crease = 180;
  for (const auto& f : faces) {
    Corner c[3];
    for (int k = 0; k < 3; ++k) {
      // On the unit sphere +x gets u = 0.5, +y gets u = 0.75, and the top at +z gets v = 1.
      Vec3 d = f[k];
      c[k].p = d * radius;
      // Spherical coordinates, so the surface can still take a texture.
      c[k].uv = {0.5f + dm::atan2(d.y, d.x) / (2 * kPi), 0.5f + dm::asin(clampf(d.z, -1, 1)) / kPi};
    }
    part.tri(c[0], c[1], c[2]);
  }
  part.orientOutward();
  return part;
}

// The profile starts and ends on the axis, so it closes both ends without lathe's caps. a and b
// must differ, as the axis is divided by its length. With radius 1 and length 2, the side takes v
// from 0.25 to 0.75.
Part cylinderBetween(Vec3 a, Vec3 b, float radius, int segments, const UvRect& rect, float uRepeat) {
  Vec3 axis = b - a;
  float len = length(axis);
  Frame f;
  f.origin = a;
  f.y = axis / len;
  f.x = anyPerpendicular(f.y);
  f.z = cross(f.x, f.y);
  return lathe({{0, 0}, {radius, 0}, {radius, len}, {0, len}}, segments, f, rect, uRepeat, false);
}

// ---- Model ----------------------------------------------------------------

void Model::add(const Part& part) {
  // Each call opens a new group, so normals never blend between separately added parts, even where
  // they touch. Use Part::append first when a smooth join is wanted.
  int g = nextGroup_++;
  for (Tri t : part.tris) {
    t.group = g;
    tris_.push_back(t);
  }
}

// First computes face normals, then lists the triangles around each rounded position, and finally
// emits the corners. Indices come out in threes, in triangle order.
void Model::build(std::vector<VertexOut>& verts, std::vector<unsigned>& indices) const {
  const size_t n = tris_.size();
  std::vector<Vec3> areaNormal(n), unitNormal(n);
  for (size_t i = 0; i < n; ++i) {
    const Tri& t = tris_[i];
    // Left unnormalized, its length is twice the area, so larger faces weigh more in the smoothed
    // normal. The unit version serves only for comparing angles.
    areaNormal[i] = cross(t.v[1].p - t.v[0].p, t.v[2].p - t.v[0].p);
    unitNormal[i] = normalize(areaNormal[i]);
  }
  std::unordered_map<PosKey, std::vector<unsigned>, PosKeyHash> byPos;
  for (size_t i = 0; i < n; ++i)
    for (const Corner& c : tris_[i].v) {
      auto& list = byPos[posKey(tris_[i].group, c.p)];
      // Two corners of a small triangle can round to one key. Triangles arrive in ascending order,
      // so checking the last entry is enough to avoid counting one twice.
      if (list.empty() || list.back() != i) list.push_back(static_cast<unsigned>(i));
    }

  std::map<std::array<uint32_t, 11>, unsigned> seen;
  verts.clear();
  indices.clear();
  for (size_t i = 0; i < n; ++i) {
    const Tri& t = tris_[i];
    // A neighbour joins when the cosine between the normals reaches this limit. At 30 degrees that
    // is about 0.866, so box faces at right angles, with cosine 0, stay apart. The small tolerance
    // below absorbs rounding between coplanar faces.
    float cosCrease = dm::cos(t.crease * kPi / 180.0f);
    for (const Corner& c : t.v) {
      Vec3 sum;
      for (unsigned j : byPos[posKey(t.group, c.p)])
        if (dot(unitNormal[j], unitNormal[i]) >= cosCrease - 1e-6f) sum += areaNormal[j];
      VertexOut v;
      v.p = c.p;
      v.n = normalize(sum);
      v.uv = c.uv;
      v.c = c.c;
      // Merging needs all eleven values to match bit for bit. Corners at one position with a
      // different normal, texture coordinate or colour stay separate vertices.
      std::array<uint32_t, 11> key = {bits(v.p.x),  bits(v.p.y),  bits(v.p.z), bits(v.n.x), bits(v.n.y), bits(v.n.z),
                                      bits(v.uv.x), bits(v.uv.y), bits(v.c.x), bits(v.c.y), bits(v.c.z)};
      auto it = seen.find(key);
      if (it == seen.end()) {
        it = seen.emplace(key, static_cast<unsigned>(verts.size())).first;
        verts.push_back(v);
      }
      indices.push_back(it->second);
    }
  }
}

bool Model::writeObj(const std::string& path) const {
  std::vector<VertexOut> verts;
  std::vector<unsigned> indices;
  build(verts, indices);

  // OBJ indexes positions, texture coordinates and normals separately.
  std::map<std::array<uint32_t, 6>, unsigned> posIdx;
  std::map<std::array<uint32_t, 2>, unsigned> uvIdx;
  std::map<std::array<uint32_t, 3>, unsigned> nIdx;
  std::string vs, vts, vns, fs;
  // For each merged vertex, its position, texture coordinate and normal numbers, in the order a
  // face line needs.
  std::vector<std::array<unsigned, 3>> refs(verts.size());
  for (size_t i = 0; i < verts.size(); ++i) {
    const VertexOut& v = verts[i];
    // Colours are written on the position line, so they belong to the key only when enabled.
    // Otherwise the zeros let vertices that differ only in colour share one position.
    std::array<uint32_t, 6> pk = {bits(v.p.x), bits(v.p.y), bits(v.p.z), 0, 0, 0};
    if (writeColors) pk = {bits(v.p.x), bits(v.p.y), bits(v.p.z), bits(v.c.x), bits(v.c.y), bits(v.c.z)};
    auto p = posIdx.find(pk);
    if (p == posIdx.end()) {
      // OBJ counts from 1, hence the + 1; the size is read before the new entry goes in.
      p = posIdx.emplace(pk, static_cast<unsigned>(posIdx.size() + 1)).first;
      vs += "v ";
      putFloat(vs, v.p.x);
      vs += ' ';
      putFloat(vs, v.p.y);
      vs += ' ';
      putFloat(vs, v.p.z);
      if (writeColors) {
        vs += ' ';
        putFloat(vs, v.c.x);
        vs += ' ';
        putFloat(vs, v.c.y);
        vs += ' ';
        putFloat(vs, v.c.z);
      }
      vs += '\n';
    }
    std::array<uint32_t, 2> tk = {bits(v.uv.x), bits(v.uv.y)};
    auto t = uvIdx.find(tk);
    if (t == uvIdx.end()) {
      t = uvIdx.emplace(tk, static_cast<unsigned>(uvIdx.size() + 1)).first;
      vts += "vt ";
      putFloat(vts, v.uv.x);
      vts += ' ';
      putFloat(vts, v.uv.y);
      vts += '\n';
    }
    std::array<uint32_t, 3> nk = {bits(v.n.x), bits(v.n.y), bits(v.n.z)};
    auto nn = nIdx.find(nk);
    if (nn == nIdx.end()) {
      nn = nIdx.emplace(nk, static_cast<unsigned>(nIdx.size() + 1)).first;
      vns += "vn ";
      putFloat(vns, v.n.x);
      vns += ' ';
      putFloat(vns, v.n.y);
      vns += ' ';
      putFloat(vns, v.n.z);
      vns += '\n';
    }
    refs[i] = {p->second, t->second, nn->second};
  }
  for (size_t i = 0; i < indices.size(); i += 3) {
    fs += 'f';
    for (int k = 0; k < 3; ++k) {
      const auto& r = refs[indices[i + k]];
      char buf[48];
      std::snprintf(buf, sizeof buf, " %u/%u/%u", r[0], r[1], r[2]);
      fs += buf;
    }
    fs += '\n';
  }

  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::string head = "# spaceduel model: " + name + "\n# object frame: +y forward, +x right, +z up\n";
  head += "o " + name + "\n";
  bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size();
  ok = ok && std::fwrite(vs.data(), 1, vs.size(), f) == vs.size();
  ok = ok && std::fwrite(vts.data(), 1, vts.size(), f) == vts.size();
  ok = ok && std::fwrite(vns.data(), 1, vns.size(), f) == vns.size();
  // Smoothing groups are switched off because the faces refer to explicit normals.
  const std::string smooth = "s off\n";
  ok = ok && std::fwrite(smooth.data(), 1, smooth.size(), f) == smooth.size();
  ok = ok && std::fwrite(fs.data(), 1, fs.size(), f) == fs.size();
  // fclose comes first so that the file is closed even after a failed write, and its result
  // catches errors in flushing buffered data.
  return std::fclose(f) == 0 && ok;
}

// Writes one mesh and a scene that shows it. The model name goes unescaped into ids and
// references, so it must be valid in XML.
bool Model::writeCollada(const std::string& path) const {
  std::vector<VertexOut> verts;
  std::vector<unsigned> indices;
  build(verts, indices);
  const std::string id = name;
  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  out += "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n";
  out += "  <asset>\n    <contributor><authoring_tool>spaceduel-assetgen</authoring_tool></contributor>\n";
  // Z_UP matches the game's object frame; importers only rotate the scene
  // root for it, the vertex data stays in the game's axes.
  out += "    <unit name=\"meter\" meter=\"1\"/>\n    <up_axis>Z_UP</up_axis>\n  </asset>\n";
  out += "  <library_geometries>\n    <geometry id=\"" + id + "-mesh\" name=\"" + id + "\">\n      <mesh>\n";

  // Writes one attribute of every vertex as a flat array. Each letter in params names one
  // component, so their number must equal stride and the count of values put writes.
  auto source = [&](const std::string& sid, size_t count, int stride, const char* params,
                    const std::function<void(std::string&, const VertexOut&)>& put) {
    char buf[64];
    out += "        <source id=\"" + id + "-" + sid + "\">\n";
    std::snprintf(buf, sizeof buf, "%zu", count * stride);
    out += "          <float_array id=\"" + id + "-" + sid + "-array\" count=\"" + buf + "\">";
    for (size_t i = 0; i < verts.size(); ++i) {
      if (i) out += ' ';
      put(out, verts[i]);
    }
    out += "</float_array>\n          <technique_common>\n";
    std::snprintf(buf, sizeof buf, "%zu", count);
    out += "            <accessor source=\"#" + id + "-" + sid + "-array\" count=\"" + buf + "\" stride=\"" +
           std::to_string(stride) + "\">\n";
    for (const char* p = params; *p; ++p)
      out += std::string("              <param name=\"") + *p + "\" type=\"float\"/>\n";
    out += "            </accessor>\n          </technique_common>\n        </source>\n";
  };
  auto put3 = [](std::string& s, float a, float b, float c) {
    putFloat(s, a);
    s += ' ';
    putFloat(s, b);
    s += ' ';
    putFloat(s, c);
  };
  source("positions", verts.size(), 3, "XYZ",
         [&](std::string& s, const VertexOut& v) { put3(s, v.p.x, v.p.y, v.p.z); });
  source("normals", verts.size(), 3, "XYZ", [&](std::string& s, const VertexOut& v) { put3(s, v.n.x, v.n.y, v.n.z); });
  source("texcoords", verts.size(), 2, "ST", [&](std::string& s, const VertexOut& v) {
    putFloat(s, v.uv.x);
    s += ' ';
    putFloat(s, v.uv.y);
  });
  if (writeColors)
    source("colors", verts.size(), 3, "RGB", [&](std::string& s, const VertexOut& v) { put3(s, v.c.x, v.c.y, v.c.z); });

  out += "        <vertices id=\"" + id + "-vertices\">\n          <input semantic=\"POSITION\" source=\"#" + id +
         "-positions\"/>\n        </vertices>\n";
  out += "        <triangles count=\"" + std::to_string(indices.size() / 3) + "\">\n";
  // All inputs share offset 0, so a single index per corner selects position, normal, texture
  // coordinate and colour together. That is why the arrays keep build's vertex order and repeat
  // equal values.
  out += "          <input semantic=\"VERTEX\" source=\"#" + id + "-vertices\" offset=\"0\"/>\n";
  out += "          <input semantic=\"NORMAL\" source=\"#" + id + "-normals\" offset=\"0\"/>\n";
  out += "          <input semantic=\"TEXCOORD\" source=\"#" + id + "-texcoords\" offset=\"0\" set=\"0\"/>\n";
  // Must follow the same condition as the colour source above, or the input would refer to an id
  // that does not exist.
  if (writeColors)
    out += "          <input semantic=\"COLOR\" source=\"#" + id + "-colors\" offset=\"0\" set=\"0\"/>\n";
  out += "          <p>";
  for (size_t i = 0; i < indices.size(); ++i) {
    if (i) out += ' ';
    out += std::to_string(indices[i]);
  }
  out += "</p>\n        </triangles>\n      </mesh>\n    </geometry>\n  </library_geometries>\n";
  out += "  <library_visual_scenes>\n    <visual_scene id=\"Scene\" name=\"Scene\">\n";
  out += "      <node id=\"" + id + "\" name=\"" + id + "\" type=\"NODE\">\n";
  out += "        <instance_geometry url=\"#" + id + "-mesh\"/>\n      </node>\n";
  out += "    </visual_scene>\n  </library_visual_scenes>\n";
  out += "  <scene>\n    <instance_visual_scene url=\"#Scene\"/>\n  </scene>\n</COLLADA>\n";

  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace assetgen
