// Triangle soups built from simple solids, with crease-angle smoothing and
// writers for Wavefront OBJ and Collada. Every solid is built closed and
// wound counter-clockwise seen from outside, because the game culls back faces.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vec.h"

namespace assetgen {

struct Corner {
  Vec3 p;
  Vec2 uv;
  Vec3 c{1, 1, 1};
};

struct Tri {
  Corner v[3];
  int group = 0;      // normals are only averaged inside one group
  float crease = 40;  // degrees; faces meeting at a sharper angle keep a hard edge
};

// Rectangle in texture space that a part's texture coordinates are mapped into.
struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  Vec2 map(float s, float t) const { return {u0 + (u1 - u0) * s, v0 + (v1 - v0) * t}; }
};

// Orthonormal-ish frame: world = origin + x * a + y * b + z * c.
struct Frame {
  Vec3 origin{0, 0, 0};
  Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  Vec3 apply(Vec3 p) const { return origin + x * p.x + y * p.y + z * p.z; }
};

class Part {
 public:
  std::vector<Tri> tris;
  float crease = 40;  // given to triangles as they are added

  // Counter-clockwise seen from the side the face should be visible from.
  void tri(const Corner& a, const Corner& b, const Corner& c);
  void quad(const Corner& a, const Corner& b, const Corner& c, const Corner& d);
  void append(const Part& other);

  void transform(const Frame& f);
  void translate(Vec3 t);
  void scale(Vec3 s);
  // Mirror through the plane x = 0 (winding is reversed so faces stay outward).
  Part mirroredX() const;
  // Flips every triangle if the solid's signed volume is negative.
  void orientOutward();
  float signedVolume() const;
  void setColor(Vec3 c);
  void setCrease(float degrees);
  // Box projection: each face takes the two axes most perpendicular to its
  // normal; world units times `scale` give texture units inside `rect`,
  // offset by `offset` (pre-scale world position of the rect's origin).
  void mapBox(const UvRect& rect, Vec3 offset, float scale, bool clampToRect);
};

// ---- solids -------------------------------------------------------------
// Profile points are (radius, height) along the axis; the solid is swept
// around the frame's y axis (the frame must be right-handed). The visible
// side is to the right of the profile's direction of travel, so a profile
// that runs up the outside of a solid faces outwards. Radius 0 at an end
// closes it to a point; otherwise `capEnds` puts a flat cap on that end. `uRepeat` wraps the texture around the
// circumference that many times; v runs along the profile inside the rect.
Part lathe(const std::vector<Vec2>& profile, int segments, const Frame& frame, const UvRect& rect, float uRepeat = 1,
           bool capEnds = true, float startAngle = 0);

// Closed profile loop swept fully around the frame's y axis (a torus when the
// loop is a circle).
Part sweepLoop(const std::vector<Vec2>& loop, int segments, const Frame& frame, const UvRect& rect, float uRepeat = 1,
               float vRepeat = 1);

// Loft through closed rings that all have the same point count; the first
// and last rings are capped by a fan around their centroid.
Part loft(const std::vector<std::vector<Vec3>>& rings, bool capStart = true, bool capEnd = true);

Part box(Vec3 halfExtents, const Frame& frame);
Part uvSphere(float radius, int segments, int rings, const UvRect& rect);
Part icoSphere(float radius, int subdivisions);
Part cylinderBetween(Vec3 a, Vec3 b, float radius, int segments, const UvRect& rect, float uRepeat = 1);

// ---- output -------------------------------------------------------------

struct VertexOut {
  Vec3 p, n;
  Vec2 uv;
  Vec3 c;
};

class Model {
 public:
  std::string name;
  bool writeColors = false;

  void add(const Part& part);  // each part becomes its own smoothing group
  size_t triangleCount() const { return tris_.size(); }

  // Computes normals and de-duplicates vertices.
  void build(std::vector<VertexOut>& verts, std::vector<unsigned>& indices) const;

  bool writeObj(const std::string& path) const;
  bool writeCollada(const std::string& path) const;

 private:
  std::vector<Tri> tris_;
  int nextGroup_ = 0;
};

}  // namespace assetgen
