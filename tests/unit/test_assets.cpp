/*
 * Loads the generated models and images from the data directory and measures the geometry and
 * pixels the game relies on. Models pass through loadModel, which flattens a scene into one list
 * of vertices and triangles; images pass through readTga, which hands over pixels only once the
 * header has been accepted, and six of them form a CubeMap that is looked up by direction. The
 * tables kModels, kTextures and kSkies feed the parametrised tests and also make up the exact file
 * list the generator test expects, so a new asset needs a row in one of them.
 */
#include "support/NamedCase.h"
#include "support/TemporaryFolder.h"

// The generated data tree: every model imports the way the game imports it,
// every image is in the TGA subset the game reads, the sky cube maps are
// seamless and carry their sun where the game puts the light, and the
// generator writes the same bytes on every run.

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string dataPath(const std::string& relative) { return std::string(SPACEDUEL_DATA_DIR) + "/" + relative; }

// ---- models ------------------------------------------------------------------

struct Vertex {
  // What a mesh lacks stays at Assimp's zero default here, so check the flags in LoadedModel
  // before relying on these values.
  aiVector3D p, n, uv;
  aiColor4D c;
};

// The attribute flags start out true and one mesh without the attribute turns them false. They are
// also true after a failed import, so ok has to be tested first.
struct LoadedModel {
  bool ok = false;
  std::string error;
  unsigned meshes = 0;
  bool allTriangles = true;
  bool normals = true, texCoords = true, colors = true;
  std::vector<Vertex> vertices;
  std::vector<std::array<unsigned, 3>> triangles;
  // The box starts inside out, so the first vertex sets both corners.
  aiVector3D min{1e30f, 1e30f, 1e30f}, max{-1e30f, -1e30f, -1e30f};

  aiVector3D size() const { return max - min; }
};

// Imports with the flags the game uses and merges all meshes in scene order.
LoadedModel loadModel(const std::string& relative) {
  LoadedModel m;
  // The importer owns the scene and frees it when this function returns, so everything the tests
  // need is copied into m.
  Assimp::Importer importer;
  const aiScene* scene =
      importer.ReadFile(dataPath(relative), aiProcess_CalcTangentSpace | aiProcess_Triangulate | aiProcess_SortByPType);
  if (!scene || !scene->mMeshes || scene->mNumMeshes == 0) {
    m.error = importer.GetErrorString();
    return m;
  }
  m.ok = true;
  m.meshes = scene->mNumMeshes;
  for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
    const aiMesh* mesh = scene->mMeshes[i];
    // Face indices count from zero within each mesh. If the first mesh has 24 vertices, index 0 of
    // the second becomes 24 in the merged list.
    const unsigned base = static_cast<unsigned>(m.vertices.size());
    m.normals = m.normals && mesh->HasNormals();
    m.texCoords = m.texCoords && mesh->HasTextureCoords(0);
    m.colors = m.colors && mesh->HasVertexColors(0);
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
      Vertex out;
      out.p = mesh->mVertices[v];
      if (mesh->HasNormals()) out.n = mesh->mNormals[v];
      if (mesh->HasTextureCoords(0)) out.uv = mesh->mTextureCoords[0][v];
      if (mesh->HasVertexColors(0)) out.c = mesh->mColors[0][v];
      m.min = aiVector3D(std::min(m.min.x, out.p.x), std::min(m.min.y, out.p.y), std::min(m.min.z, out.p.z));
      m.max = aiVector3D(std::max(m.max.x, out.p.x), std::max(m.max.y, out.p.y), std::max(m.max.z, out.p.z));
      m.vertices.push_back(out);
    }
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
      const aiFace& face = mesh->mFaces[f];
      // Points and lines are noted and left out, so that every entry of triangles has three valid
      // corners.
      if (face.mNumIndices != 3) {
        m.allTriangles = false;
        continue;
      }
      m.triangles.push_back({base + face.mIndices[0], base + face.mIndices[1], base + face.mIndices[2]});
    }
  }
  return m;
}

// Signed volume of each connected piece (triangles joined through shared
// corner positions). It is positive for a closed piece whose triangles wind
// counter-clockwise seen from outside, which is what survives the game's
// back-face culling; a piece turned inside out comes out negative.
std::vector<double> pieceVolumes(const LoadedModel& m) {
  // Numbers each distinct corner position, rounded to 1/10000 of a unit. The vertices are not
  // joined on import, so neighbouring triangles hold their own copies of a corner; 0.5 and 0.50001
  // both round to 5000 and become one.
  std::map<std::array<long long, 3>, size_t> weld;
  std::vector<size_t> parent;
  // Follows the parents up to the root of a piece and links each position it passes to its
  // grandparent, which keeps later walks short.
  auto find = [&](size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  std::vector<size_t> position(m.vertices.size());
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    const aiVector3D& p = m.vertices[i].p;
    std::array<long long, 3> key = {std::llround(p.x * 1e4), std::llround(p.y * 1e4), std::llround(p.z * 1e4)};
    // The size is read before the insertion, so a new position gets the next free number, starting
    // at 0. A known position keeps its number, and then parent does not grow either.
    auto it = weld.emplace(key, weld.size()).first;
    position[i] = it->second;
    if (parent.size() < weld.size()) parent.push_back(parent.size());
  }
  for (const auto& t : m.triangles) {
    size_t a = find(position[t[0]]), b = find(position[t[1]]), c = find(position[t[2]]);
    parent[b] = a;
    // The root of c is looked up again because b has just been joined to a. If b and c shared a
    // root, the result is a itself, which then simply stays its own parent.
    parent[find(c)] = a;
  }
  std::map<size_t, double> volume;
  for (const auto& t : m.triangles) {
    const aiVector3D &a = m.vertices[t[0]].p, &b = m.vertices[t[1]].p, &c = m.vertices[t[2]].p;
    // In Assimp's operators * is the dot and ^ the cross product, so this is the signed volume of
    // the tetrahedron between the triangle and the origin: (1,0,0), (0,1,0), (0,0,1) gives +1/6.
    // Over a closed piece the parts outside it cancel, wherever the origin lies. The roots are
    // final only now that all triangles are joined, hence the second pass.
    volume[find(position[t[0]])] += (a * (b ^ c)) / 6.0;
  }
  std::vector<double> out;
  for (const auto& entry : volume) out.push_back(entry.second);
  return out;
}

struct ModelCase {
  const char* file;
  bool vertexColors;   // drawn by the vertex-coloured program
  aiVector3D minSize;  // bounding-box size in model units
  aiVector3D maxSize;
  const char* role;
  size_t triangleBudget;  // the generator's budget table says why
};

// Lets gtest print a row by its file name instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const ModelCase& c) { return os << c.file; }

// Models of a fixed size get a tight range, such as 0.99 to 1.01 for the cube, whose budget of 12
// is two triangles for each of its six faces. The others get a range within which their shape may
// change.
const ModelCase kModels[] = {
    {"models/franklin2.obj", false, {3.0f, 2.8f, 0.8f}, {4.5f, 3.8f, 1.6f}, "fighter", 1900},
    {"models/stacia.obj", false, {10.0f, 11.0f, 11.0f}, {16.0f, 16.0f, 16.0f}, "station", 1350},
    {"models/stacia_collision.obj", false, {10.0f, 11.0f, 11.0f}, {16.0f, 16.0f, 16.0f}, "station collision", 400},
    {"models/bullet.obj", true, {0.05f, 0.6f, 0.05f}, {0.45f, 1.5f, 0.45f}, "laser bolt", 48},
    {"models/sphere2.obj", true, {0.1f, 0.6f, 0.1f}, {0.5f, 1.5f, 0.5f}, "rocket", 300},
    {"models/sphere.obj", false, {0.99f, 0.99f, 0.99f}, {1.01f, 1.01f, 1.01f}, "decoration sphere", 48},
    {"models/lowPolySphere.obj", true, {1.9f, 1.9f, 1.9f}, {2.01f, 2.01f, 2.01f}, "sun sphere", 80},
    {"models/arrowY.obj", true, {0.05f, 0.99f, 0.05f}, {0.3f, 1.01f, 0.3f}, "arrow", 100},
    {"models/cube.dae", false, {0.99f, 0.99f, 0.99f}, {1.01f, 1.01f, 1.01f}, "cube", 12},
    {"models/PowerUp2.dae", true, {500.0f, 500.0f, 500.0f}, {1700.0f, 1700.0f, 1700.0f}, "power-up", 750},
};

class ModelFile : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ModelFile, ImportsAsOneClosedTriangleMeshWithNormalsAndTextureCoordinates) {
  const ModelCase& c = GetParam();
  LoadedModel m = loadModel(c.file);
  // Stops here on a failed import: the flags of an empty model are true, so some of the checks
  // below would pass for nothing.
  ASSERT_TRUE(m.ok) << c.file << ": " << m.error;
  EXPECT_EQ(m.meshes, 1u) << "the game warns about and merges several meshes";
  EXPECT_TRUE(m.allTriangles);
  EXPECT_TRUE(m.normals);
  EXPECT_TRUE(m.texCoords);
  EXPECT_EQ(m.colors, c.vertexColors);
  EXPECT_GT(m.vertices.size(), 0u);
  EXPECT_LT(m.vertices.size(), 65536u) << "indices are 16-bit";
  // Each piece is judged by itself. In a sum over the whole model, an inverted fin of volume -0.1
  // would disappear beside a hull of 5.
  std::vector<double> pieces = pieceVolumes(m);
  EXPECT_GT(pieces.size(), 0u);
  for (size_t i = 0; i < pieces.size(); ++i)
    EXPECT_GT(pieces[i], 0.0) << "piece " << i << " of " << pieces.size()
                              << " must be closed and wind counter-clockwise seen from outside";

  // Faults are counted and reported once, so a broken model does not print a failure for each of
  // its vertices.
  size_t badNormals = 0, disagreeing = 0;
  for (const Vertex& v : m.vertices)
    if (std::fabs(v.n.Length() - 1.0f) > 1e-3f) ++badNormals;
  for (const auto& t : m.triangles) {
    const Vertex &a = m.vertices[t[0]], &b = m.vertices[t[1]], &cc = m.vertices[t[2]];
    aiVector3D faceNormal = (b.p - a.p) ^ (cc.p - a.p);
    // The cross product is twice the triangle's area long. For a sliver this close to zero its
    // direction means nothing, so the triangle is skipped.
    if (faceNormal.Length() < 1e-9f) continue;
    // The sum of the three normals is tested, not each one, because smooth shading may tilt a
    // single normal far from the face. A sum at a right angle to the face counts as disagreeing.
    if (faceNormal * (a.n + b.n + cc.n) <= 0) ++disagreeing;
  }
  EXPECT_EQ(badNormals, 0u) << "normals must have unit length";
  EXPECT_EQ(disagreeing, 0u) << "vertex normals must point to the side the triangle faces";

  aiVector3D s = m.size();
  EXPECT_TRUE(s.x >= c.minSize.x && s.y >= c.minSize.y && s.z >= c.minSize.z && s.x <= c.maxSize.x &&
              s.y <= c.maxSize.y && s.z <= c.maxSize.z)
      << c.role << " has size " << s.x << " x " << s.y << " x " << s.z;
}

// The software renderer sets up every triangle on the main thread, and three
// vertices each since the imported meshes are not joined: a model that grows
// past what a player can see of it costs frame time for nothing.
TEST_P(ModelFile, StaysWithinItsTriangleBudget) {
  const ModelCase& c = GetParam();
  LoadedModel m = loadModel(c.file);
  ASSERT_TRUE(m.ok) << c.file << ": " << m.error;
  EXPECT_LE(m.triangles.size(), c.triangleBudget) << c.role;
}

INSTANTIATE_TEST_SUITE_P(Assets, ModelFile, ::testing::ValuesIn(kModels),
                         [](const ::testing::TestParamInfo<ModelCase>& info) {
                           // The test is named after the file without folder and extension, so
                           // models/franklin2.obj becomes franklin2. Two models that differ only
                           // in those parts would give the same name, which gtest does not accept.
                           std::string name = fs::path(info.param.file).stem().string();
                           // gtest allows only letters, digits and underscores in a name. The cast
                           // is needed because isalnum is undefined for negative char values.
                           std::replace_if(
                               name.begin(), name.end(),
                               [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
                           return name;
                         });

// UV cells of the fighter's texture atlas, matched with where they must sit.
bool inCell(const aiVector3D& uv, float u0, float v0, float u1, float v1) {
  // The borders belong to the cell, so a vertex at (0.25, 0.1) lies in both the canopy's and the
  // nozzles' cell and would have to meet the demands of both tests.
  return uv.x >= u0 && uv.x <= u1 && uv.y >= v0 && uv.y <= v1;
}

TEST(ShipModel, NosePointsAlongPlusYWithTheGunAtTheMuzzlePoint) {
  LoadedModel m = loadModel("models/franklin2.obj");
  ASSERT_TRUE(m.ok);
  // Shots appear at (0, 3, 0) in the ship's frame: just ahead of the nose.
  EXPECT_GT(m.max.y, 2.6f);
  // Together with the line above this keeps the gap between nose and shot above 0 and below 0.4
  // units.
  EXPECT_LT(m.max.y, 3.0f);
  // With the nose at 2.8, the tail may reach less than 0.7 behind the origin.
  EXPECT_GT(m.max.y, 4 * -m.min.y) << "the ship extends forwards from its origin";
  for (const Vertex& v : m.vertices)
    if (v.p.y > m.max.y - 0.1f) {
      // The foremost tenth of a unit must stay close to the y axis, on which the shots start.
      EXPECT_LT(std::fabs(v.p.x), 0.1f);
      EXPECT_LT(std::fabs(v.p.z), 0.1f);
    }
  EXPECT_GT(m.size().x, 2 * m.size().z) << "wings span x, the ship is flat in z";
}

TEST(ShipModel, CanopyIsOnTopAlongPlusZ) {
  LoadedModel m = loadModel("models/franklin2.obj");
  ASSERT_TRUE(m.ok);
  // Counted because the loop would also pass if no vertex used the glass cell, for instance after
  // a change to the atlas.
  size_t glass = 0;
  for (const Vertex& v : m.vertices)
    if (inCell(v.uv, 0.0f, 0.0f, 0.25f, 0.25f)) {
      ++glass;
      EXPECT_GT(v.p.z, 0.0f);
      EXPECT_LT(std::fabs(v.p.x), 0.3f);
    }
  EXPECT_GT(glass, 50u);
}

TEST(ShipModel, GlowingNozzlesSitAtTheExhaustEmitters) {
  // The game emits the exhaust jets at (-1.2, 0, 0) and (1.2, 0, 0).
  LoadedModel m = loadModel("models/franklin2.obj");
  ASSERT_TRUE(m.ok);
  size_t left = 0, right = 0;
  for (const Vertex& v : m.vertices) {
    if (!inCell(v.uv, 0.25f, 0.0f, 0.5f, 0.25f)) continue;
    // The absolute value folds both sides onto one nozzle. A vertex at x = -1.3, z = 0.2 gives dx
    // = 0.1 and lies 0.22 from the emitter's axis, which is within the limit.
    float dx = std::fabs(v.p.x) - 1.2f;
    EXPECT_LT(std::sqrt(dx * dx + v.p.z * v.p.z), 0.25f);
    EXPECT_GE(v.p.y, -0.01f);
    EXPECT_LT(v.p.y, 0.3f);
    (v.p.x < 0 ? left : right)++;
  }
  // Each side is counted separately, so a ship with only one nozzle fails.
  EXPECT_GT(left, 10u);
  EXPECT_GT(right, 10u);
}

// Parameter t in (0, 1] where the segment from a to b crosses the triangle
// (either side), or a negative value when it misses.
float segmentHitsTriangle(const aiVector3D& a, const aiVector3D& b, const aiVector3D& p0, const aiVector3D& p1,
                          const aiVector3D& p2) {
  // Solves a + t*d = p0 + u*e1 + v*e2, the Möller-Trumbore method: u and v place the crossing
  // within the triangle, t places it along the segment.
  const aiVector3D d = b - a, e1 = p1 - p0, e2 = p2 - p0;
  const aiVector3D h = d ^ e2;
  const float det = e1 * h;
  // The determinant nears zero when the segment runs parallel to the triangle's plane or the
  // triangle has no area; dividing by it would give meaningless values.
  if (std::fabs(det) < 1e-12f) return -1;
  const aiVector3D s = a - p0;
  const float u = (s * h) / det;
  if (u < 0 || u > 1) return -1;
  const aiVector3D q = s ^ e1;
  const float v = (d * q) / det;
  // The bound on the sum cuts the parallelogram spanned by e1 and e2 down to the triangle.
  if (v < 0 || u + v > 1) return -1;
  const float t = (e2 * q) / det;
  // A crossing at b counts, one exactly at a does not.
  return t > 0 && t <= 1 ? t : -1;
}

TEST(SegmentHitsTriangle, FindsCrossingsAndMisses) {
  // The triangle lies in the plane y = 0 around the origin. From y = -1 to 1 the crossing is at t
  // = 0.5; from -1 to -0.1 the plane would be reached only at t = 1.11, so the segment misses.
  const aiVector3D p0(-1, 0, -1), p1(1, 0, -1), p2(0, 0, 1);
  struct Case {
    aiVector3D a, b;
    bool hit;
  };
  const Case cases[] = {
      {{0, -1, 0}, {0, 1, 0}, true},                                         // straight through the middle
      {{0, 1, 0}, {0, -1, 0}, true},                                         // from the back side
      {{0, -1, 0}, {0, -0.1f, 0}, false},                                    // stops short
      {{0, 0.1f, 0}, {0, 1, 0}, false},                                      // starts beyond
      {{2, -1, 0}, {2, 1, 0}, false},                                        // passes beside
      {{0, -1, 0.5f}, {0, 1, 0.5f}, true},  {{-2, -1, 0}, {2, 1, 0}, true},  // slanted through the middle
      {{-1, 0.5f, 0}, {1, 0.5f, 0}, false},                                  // parallel to the plane
  };
  for (const Case& c : cases)
    EXPECT_EQ(segmentHitsTriangle(c.a, c.b, p0, p1, p2) > 0, c.hit)
        << "(" << c.a.x << ", " << c.a.y << ", " << c.a.z << ") -> (" << c.b.x << ", " << c.b.y << ", " << c.b.z << ")";
}

TEST(ShipModel, OwnShotsAreInSightOfTheChaseCamera) {
  // The player's camera rides at (0, -7, 1) in the ship's frame; lasers and
  // rockets start at (0, 3, 0) and fly along +y. The hull must not hide
  // any part of that flight path from the camera.
  LoadedModel m = loadModel("models/franklin2.obj");
  ASSERT_TRUE(m.ok);
  const aiVector3D eye(0, -7, 1);
  // Each height stands for one moment of the flight, and the whole line of sight from the camera
  // to that point is tested against every triangle.
  for (float y : {3.0f, 5.0f, 10.0f, 20.0f, 40.0f, 60.0f}) {
    const aiVector3D shot(0, y, 0);
    size_t hits = 0;
    aiVector3D first;
    // Larger than any t a hit can return, so the first hit always replaces it.
    float firstT = 2;
    for (const auto& t : m.triangles) {
      float at = segmentHitsTriangle(eye, shot, m.vertices[t[0]].p, m.vertices[t[1]].p, m.vertices[t[2]].p);
      if (at < 0) continue;
      ++hits;
      // The comma makes both assignments depend on the condition; the hit nearest the camera is
      // the one reported.
      if (at < firstT) firstT = at, first = eye + (shot - eye) * at;
    }
    EXPECT_EQ(hits, 0u) << "the shot at y = " << y << " is hidden by the hull at (" << first.x << ", " << first.y
                        << ", " << first.z << ")";
  }
}

TEST(StationModel, CollisionModelIsSimplerButCoversTheSameSpace) {
  LoadedModel drawn = loadModel("models/stacia.obj");
  LoadedModel collision = loadModel("models/stacia_collision.obj");
  ASSERT_TRUE(drawn.ok && collision.ok);
  // A collision model of 400 triangles needs a drawn one of more than 1200.
  EXPECT_LT(collision.triangles.size() * 3, drawn.triangles.size()) << "a coarse stand-in, several times simpler";
  EXPECT_LT(collision.triangles.size(), 1000u) << "every station collides through this concave shape";
  // Each side of the box may be off by 15 percent of the drawn size along that axis, which is 1.8
  // units on an axis of 12.
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(collision.min[axis], drawn.min[axis], 0.15f * drawn.size()[axis]) << "axis " << axis;
    EXPECT_NEAR(collision.max[axis], drawn.max[axis], 0.15f * drawn.size()[axis]) << "axis " << axis;
  }
}

TEST(StationModel, LeavesRoomForTheSpinningDecorations) {
  // Two crosses of spheres spin about the station's x axis at x = -2.5 and
  // x = 2, their spheres 1.25 from the axis; the hull must stay clear.
  LoadedModel station = loadModel("models/stacia.obj");
  LoadedModel sphere = loadModel("models/sphere.obj");
  ASSERT_TRUE(station.ok && sphere.ok);
  float r = 0;
  // The farthest vertex gives the radius of a ball around the origin that holds the whole sphere
  // model.
  for (const Vertex& v : sphere.vertices) r = std::max(r, v.p.Length());
  size_t hits = 0;
  for (const auto& t : station.triangles) {
    const aiVector3D &a = station.vertices[t[0]].p, &b = station.vertices[t[1]].p, &c = station.vertices[t[2]].p;
    // Corners alone would miss a large triangle that passes through a ring with its middle, so the
    // centre and the edge midpoints are tried as well.
    const aiVector3D samples[] = {a, b, c, (a + b + c) / 3.0f, (a + b) * 0.5f, (b + c) * 0.5f, (c + a) * 0.5f};
    for (const aiVector3D& p : samples)
      for (float cx : {-2.5f, 2.0f}) {
        // A spinning sphere sweeps a ring. rho is the distance from the ring's circle measured
        // outwards from the axis, dx the distance along it. With r = 0.5, a point 1.5 from the
        // axis at x = 2 gives rho = 0.25, dx = 0 and counts as a hit.
        float rho = std::sqrt(p.y * p.y + p.z * p.z) - 1.25f, dx = p.x - cx;
        if (rho * rho + dx * dx < r * r) ++hits;
      }
  }
  EXPECT_EQ(hits, 0u);
}

TEST(SphereModels, VerticesLieOnTheSphereWithRadialNormals) {
  struct Case {
    const char* file;
    float radius;
    size_t maxTriangles;
  };
  for (const Case& c : {Case{"models/sphere.obj", 0.5f, 600}, Case{"models/lowPolySphere.obj", 1.0f, 200}}) {
    LoadedModel m = loadModel(c.file);
    ASSERT_TRUE(m.ok) << c.file;
    EXPECT_LE(m.triangles.size(), c.maxTriangles) << c.file;
    for (const Vertex& v : m.vertices) {
      // This also guards the next line, which divides by the length: a vertex at the origin ends
      // the test here.
      ASSERT_NEAR(v.p.Length(), c.radius, 1e-3f) << c.file;
      // A dot product of 0.98 allows a tilt of about 11 degrees from the radius.
      ASSERT_GT(v.n * (v.p / v.p.Length()), 0.98f) << c.file;
    }
  }
}

TEST(ShotModels, BoltAndRocketLieAlongTheFlightAxis) {
  for (const char* file : {"models/bullet.obj", "models/sphere2.obj"}) {
    LoadedModel m = loadModel(file);
    ASSERT_TRUE(m.ok) << file;
    EXPECT_GT(m.size().y, 3 * m.size().x) << file;
    EXPECT_GT(m.size().y, 3 * m.size().z) << file;
  }
  // The rocket's tail fins reach well beyond its body.
  LoadedModel rocket = loadModel("models/sphere2.obj");
  float body = 0, overall = 0;
  for (const Vertex& v : rocket.vertices) {
    float r = std::sqrt(v.p.x * v.p.x + v.p.z * v.p.z);
    overall = std::max(overall, r);
    // The body is measured in this band of y only, so the rocket needs vertices there that do not
    // belong to the fins.
    if (v.p.y > 0.5f && v.p.y < 0.7f) body = std::max(body, r);
  }
  // Without a vertex in the band, body would stay 0 and the comparison below would hold for any
  // rocket.
  EXPECT_GT(body, 0.0f);
  EXPECT_GT(overall, 1.5f * body);
}

TEST(PowerUpModel, IsAFewWorldUnitsAcrossAtTheGamesScale) {
  // The game draws the power-up scaled by 0.003 and collects it within 10 units.
  LoadedModel m = loadModel("models/PowerUp2.dae");
  ASSERT_TRUE(m.ok);
  // A model 1000 units across comes out at 3 world units. The upper limit of 5 is slightly
  // stricter than the table's 1700, which would be 5.1.
  aiVector3D size = m.size() * 0.003f, centre = (m.min + m.max) * 0.5f * 0.003f;
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_GT(size[axis], 1.5f);
    EXPECT_LT(size[axis], 5.0f);
    EXPECT_LT(std::fabs(centre[axis]), 0.1f);
  }
}

// ---- images --------------------------------------------------------------------

struct Tga {
  // While this is false, pixels is empty and must not be read through at() or luminance().
  bool ok = false;
  std::string error;
  int width = 0, height = 0, depth = 0;
  std::vector<uint8_t> pixels;  // rows in file order, BGR(A) or grey

  int channels() const { return depth / 8; }
  // Rows follow each other without padding. In a 24-bit image 4 pixels wide, the pixel at x = 3, y
  // = 2 starts at byte (2 * 4 + 3) * 3 = 33.
  const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * channels()]; }
  float luminance(int x, int y) const {
    const uint8_t* p = at(x, y);
    // The weights are in the order blue, green, red, as the bytes are stored. They add up to 1, so
    // the result stays within 0 to 255 like a grey value.
    return channels() == 1 ? p[0] : 0.114f * p[0] + 0.587f * p[1] + 0.299f * p[2];
  }
};

// Reads the TGA subset the game accepts and checks the file is exactly that.
Tga readTga(const std::string& relative) {
  Tga t;
  std::ifstream in(dataPath(relative), std::ios::binary);
  // The extra parentheses keep this from being read as a function declaration. A file that cannot
  // be opened gives no bytes and is caught by the length check below.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 18) {
    t.error = "missing or shorter than a header";
    return t;
  }
  // Sizes are stored low byte first, so the bytes 0 and 2 mean 512.
  t.width = bytes[12] | bytes[13] << 8;
  t.height = bytes[14] | bytes[15] << 8;
  t.depth = bytes[16];
  // The first mismatch decides the message. The size must match exactly, so trailing data is
  // refused too: a 512 x 512 image of 32 bits has 18 + 1048576 bytes.
  if (bytes[0] != 0)
    t.error = "has an image ID";
  else if (bytes[1] != 0)
    t.error = "has a colour map";
  else if (bytes[2] != (t.depth == 8 ? 3 : 2))
    t.error = "is not uncompressed true colour or grey";
  else if (t.depth != 8 && t.depth != 24 && t.depth != 32)
    t.error = "has an unsupported depth";
  else if (bytes[17] & 0x20)
    t.error = "is stored top-down";
  else if (bytes.size() != 18 + static_cast<size_t>(t.width) * t.height * (t.depth / 8))
    t.error = "size does not match its header";
  if (!t.error.empty()) return t;
  t.pixels.assign(bytes.begin() + 18, bytes.end());
  t.ok = true;
  return t;
}

// v & (v - 1) clears the lowest set bit: 512 leaves 0, 768 leaves 512. Zero would pass that test
// and is ruled out first.
bool powerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

double luminanceSpread(const Tga& t) {
  double sum = 0, sum2 = 0;
  const double n = static_cast<double>(t.width) * t.height;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      double l = t.luminance(x, y);
      sum += l;
      sum2 += l * l;
    }
  // The standard deviation, as the root of the mean square less the squared mean. For a uniform
  // image rounding can push the difference just below zero, where the root would be NaN.
  return std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n)));
}

struct TextureCase {
  const char* file;
  int depth;
  bool sprite;  // point sprite or flare: transparent border, opaque centre
};

std::ostream& operator<<(std::ostream& os, const TextureCase& c) { return os << c.file; }

const TextureCase kTextures[] = {
    {"textures/ship_camo.tga", 32, false},
    {"textures/stacia1.tga", 32, false},
    {"textures/dust_02.tga", 32, true},
    {"textures/fire_01.tga", 32, true},
    {"textures/lensflare/flare0_0.tga", 32, true},
    {"textures/lensflare/flare1_1.tga", 32, true},
    {"textures/lensflare/flare2_2.tga", 32, true},
};

class TextureFile : public ::testing::TestWithParam<TextureCase> {};

TEST_P(TextureFile, IsAnUncompressedTgaWithContent) {
  const TextureCase& c = GetParam();
  Tga t = readTga(c.file);
  ASSERT_TRUE(t.ok) << c.file << " " << t.error;
  EXPECT_EQ(t.depth, c.depth);
  EXPECT_TRUE(powerOfTwo(t.width) && powerOfTwo(t.height)) << t.width << " x " << t.height;
  EXPECT_GT(luminanceSpread(t), 10.0) << "a uniform image is a placeholder";
  if (!c.sprite) return;
  int maxBorderAlpha = 0, maxAlpha = 0;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      // The fourth byte is alpha, so a row marked as a sprite must also ask for a depth of 32.
      int a = t.at(x, y)[3];
      maxAlpha = std::max(maxAlpha, a);
      if (x == 0 || y == 0 || x == t.width - 1 || y == t.height - 1) maxBorderAlpha = std::max(maxBorderAlpha, a);
    }
  EXPECT_LE(maxBorderAlpha, 1) << "sprites fade out before their border";
  EXPECT_GE(maxAlpha, 150);
}

INSTANTIATE_TEST_SUITE_P(Assets, TextureFile, ::testing::ValuesIn(kTextures),
                         [](const ::testing::TestParamInfo<TextureCase>& info) {
                           return fs::path(info.param.file).stem().string();
                         });

// ---- skyboxes ------------------------------------------------------------------

struct SkyCase : testsupport::NamedCase {
  std::array<const char*, 6> faces;  // +x, -x, +y, -y, +z, -z, as the game loads them
  int size;
  // Only its direction from the origin matters to the test, which normalises it.
  aiVector3D light;  // light position the game pairs with this sky
};

// The place in the list decides the face, not the name: the files called dn and bottom4 stand
// third and serve +y, up and top3 serve -y.
const SkyCase kSkies[] = {
    {"violentdays",
     {"violentdays_ft", "violentdays_bk", "violentdays_dn", "violentdays_up", "violentdays_rt", "violentdays_lf"},
     512,
     {337.436f, -189.451f, 319.029f}},
    {"stormydays",
     {"stormydays_ft", "stormydays_bk", "stormydays_dn", "stormydays_up", "stormydays_rt", "stormydays_lf"},
     512,
     {337.436f, -189.451f, 319.029f}},
    {"my_sky_1024",
     {"my_sky_1024_right1", "my_sky_1024_left2", "my_sky_1024_bottom4", "my_sky_1024_top3", "my_sky_1024_front5",
      "my_sky_1024_back6"},
     1024,
     {-11.0f, -10.0f, 430.0f}},
};

// A cube map sampled the way GL does: the major axis picks the face, the
// other two components give (s, t); t = 0 is the first row of the file.
struct CubeMap {
  std::array<Tga, 6> faces;

  // The inverse of sample(): s and t run from 0 to 1 across the face, and the centre of face 0
  // gives (1, 0, 0). Values slightly outside are allowed and lead onto the neighbour: s = -0.001
  // on face 0 gives z = 1.002, larger than x, so sample() picks face 4.
  static aiVector3D direction(int face, float s, float t) {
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

  const uint8_t* sample(const aiVector3D& d) const {
    float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z), ma, sc, tc;
    int face;
    // On a tie x goes before y and y before z, so each direction belongs to one face. The
    // direction must not be zero, since ma divides below.
    if (ax >= ay && ax >= az) {
      ma = ax;
      face = d.x > 0 ? 0 : 1;
      sc = d.x > 0 ? -d.z : d.z;
      tc = -d.y;
    } else if (ay >= az) {
      ma = ay;
      face = d.y > 0 ? 2 : 3;
      sc = d.x;
      tc = d.y > 0 ? d.z : -d.z;
    } else {
      ma = az;
      face = d.z > 0 ? 4 : 5;
      sc = d.z > 0 ? d.x : -d.x;
      tc = -d.y;
    }
    const Tga& f = faces[face];
    // A component as large as the major axis gives exactly the width, 512 for a 512-pixel face,
    // one past the last column; the clamp brings it back to 511.
    int x = std::clamp(static_cast<int>((sc / ma + 1) * 0.5f * f.width), 0, f.width - 1);
    int y = std::clamp(static_cast<int>((tc / ma + 1) * 0.5f * f.height), 0, f.height - 1);
    return f.at(x, y);
  }
};

class SkyboxFaces : public ::testing::TestWithParam<SkyCase> {
 protected:
  CubeMap load() {
    CubeMap cube;
    for (int i = 0; i < 6; ++i) {
      std::string file = std::string("textures/skybox/") + GetParam().faces[i] + ".tga";
      cube.faces[i] = readTga(file);
      // This does not end the test, and a face that failed comes back without pixels. The tests
      // therefore assert ok on every face before they read one.
      EXPECT_TRUE(cube.faces[i].ok) << file << " " << cube.faces[i].error;
    }
    return cube;
  }
};

TEST_P(SkyboxFaces, AreSquareTruecolourImagesWithContent) {
  CubeMap cube = load();
  for (const Tga& f : cube.faces) {
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.width, GetParam().size);
    EXPECT_EQ(f.height, GetParam().size);
    EXPECT_EQ(f.depth, 24);
    EXPECT_GT(luminanceSpread(f), 2.0);
  }
}

TEST_P(SkyboxFaces, MeetWithoutSeams) {
  // Along every face edge, compare each border texel with the texel across
  // the edge on the neighbouring face, as GL's lookup would pick it. The
  // mismatch must be as small as between neighbouring texels inside a face,
  // and far below what a wrongly oriented face gives.
  CubeMap cube = load();
  for (const Tga& f : cube.faces) ASSERT_TRUE(f.ok);
  const int n = GetParam().size;
  // Sums over all border texels: against the texel across the edge, against the next one inside
  // the same face, and against the one across the edge read from the wrong end.
  double across = 0, inside = 0, mirrored = 0;
  size_t count = 0;
  for (int face = 0; face < 6; ++face)
    for (int edge = 0; edge < 4; ++edge)
      for (int i = 0; i < n; ++i) {
        float c = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        // Half a texel beyond the edge, the centre of the first texel on the other side. For n =
        // 512 that is -0.00098, and 1 - out gives 1.00098 at the opposite edge.
        float out = -0.5f / static_cast<float>(n);
        int x, y, xi, yi;
        aiVector3D beyond, beyondMirrored;
        // The same place counted from the other end of the edge, which is what a flipped neighbour
        // would show.
        float cm = 1 - c;
        // The edges are the first row, last row, first column and last column; (xi, yi) lies one
        // texel further in.
        switch (edge) {
          case 0:
            x = i, y = 0, xi = i, yi = 1;
            beyond = CubeMap::direction(face, c, out), beyondMirrored = CubeMap::direction(face, cm, out);
            break;
          case 1:
            x = i, y = n - 1, xi = i, yi = n - 2;
            beyond = CubeMap::direction(face, c, 1 - out), beyondMirrored = CubeMap::direction(face, cm, 1 - out);
            break;
          case 2:
            x = 0, y = i, xi = 1, yi = i;
            beyond = CubeMap::direction(face, out, c), beyondMirrored = CubeMap::direction(face, out, cm);
            break;
          default:
            x = n - 1, y = i, xi = n - 2, yi = i;
            beyond = CubeMap::direction(face, 1 - out, c), beyondMirrored = CubeMap::direction(face, 1 - out, cm);
            break;
        }
        const uint8_t* here = cube.faces[face].at(x, y);
        const uint8_t* inner = cube.faces[face].at(xi, yi);
        const uint8_t* there = cube.sample(beyond);
        const uint8_t* wrong = cube.sample(beyondMirrored);
        for (int k = 0; k < 3; ++k) {
          across += std::abs(here[k] - there[k]);
          inside += std::abs(here[k] - inner[k]);
          mirrored += std::abs(here[k] - wrong[k]);
        }
        ++count;
      }
  // Six faces with four edges of n texels were counted, 12288 for n = 512, each with three
  // channels. Every seam is walked twice, once from either side.
  across /= 3.0 * count;
  inside /= 3.0 * count;
  mirrored /= 3.0 * count;
  // The limits scale with the picture: if neighbours inside a face differ by 1.0, edges may differ
  // by less than 2.0. The constant leaves room for rounding in very smooth skies.
  EXPECT_LT(across, 1.5 * inside + 0.5) << "mean difference across edges " << across << ", inside faces " << inside;
  // Shows that the test can tell orientations apart: with 1.5 across the edges, the mirrored
  // reading must differ by more than 4.
  EXPECT_GT(mirrored, 2.0 * across + 1.0) << "an edge read backwards should not match";
}

TEST_P(SkyboxFaces, SunGlowLiesTowardsTheLight) {
  CubeMap cube = load();
  for (const Tga& f : cube.faces) ASSERT_TRUE(f.ok);
  // Splits each face into 64 x 64 blocks, 8 texels wide at 512 and 16 at 1024, so a single bright
  // texel does not outweigh the sun. The size must be a multiple of 64; below 64 the block would
  // be 0 and the loops would not advance.
  const int n = GetParam().size, block = n / 64;
  // Below any sum, so even an entirely black block sets bestDir.
  float best = -1;
  aiVector3D bestDir;
  for (int face = 0; face < 6; ++face)
    for (int by = 0; by < n; by += block)
      for (int bx = 0; bx < n; bx += block) {
        float sum = 0;
        for (int y = by; y < by + block; ++y)
          for (int x = bx; x < bx + block; ++x) sum += cube.faces[face].luminance(x, y);
        if (sum > best) {
          best = sum;
          // The direction is taken through the middle of the block, not its corner.
          float s = (static_cast<float>(bx) + block * 0.5f) / static_cast<float>(n);
          float t = (static_cast<float>(by) + block * 0.5f) / static_cast<float>(n);
          bestDir = CubeMap::direction(face, s, t).Normalize();
        }
      }
  aiVector3D light = GetParam().light;
  light.Normalize();
  // Rounding can lift the dot product of two unit vectors just above 1, where acos gives NaN.
  float degrees = std::acos(std::clamp(bestDir * light, -1.0f, 1.0f)) * 180.0f / 3.14159265f;
  // A block in the middle of a face spans about 1.8 degrees, so the brightest one may be less than
  // two blocks off.
  EXPECT_LT(degrees, 3.0f);
  EXPECT_GT(best / (block * block), 200.0f) << "the sun is the brightest thing in the sky";
}

INSTANTIATE_TEST_SUITE_P(Assets, SkyboxFaces, ::testing::ValuesIn(kSkies), testing::PrintToStringParamName());

// ---- the generator -------------------------------------------------------------

#ifdef SPACEDUEL_ASSETGEN
std::vector<std::string> filesUnder(const fs::path& root) {
  std::vector<std::string> out;
  // Paths are made relative with forward slashes to match the tables, and sorted because the order
  // of a directory walk is unspecified.
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).generic_string());
  std::sort(out.begin(), out.end());
  return out;
}

std::string contents(const fs::path& p) {
  // A file that cannot be opened reads as an empty string, so it differs from a twin that has
  // content.
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(AssetGenerator, RewritesTheSameBytesAndEveryFileTheGameLoads) {
  const TemporaryFolder folder("assets");
  // Not created here: the generator has to make its output directory itself.
  const fs::path fresh = folder.path() / "data";
  // The quotes keep paths with spaces whole. Only standard output is dropped, so the generator's
  // error messages still show.
  std::string command = std::string("\"") + SPACEDUEL_ASSETGEN + "\" \"" + fresh.string() + "\" > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);

  std::vector<std::string> expected;
  for (const ModelCase& c : kModels) expected.push_back(c.file);
  for (const TextureCase& c : kTextures) expected.push_back(c.file);
  for (const SkyCase& s : kSkies)
    for (const char* f : s.faces) expected.push_back(std::string("textures/skybox/") + f + ".tga");
  std::sort(expected.begin(), expected.end());
  // Compared as whole lists, so an extra file fails as well as a missing one, and no file may
  // stand in the tables twice.
  EXPECT_EQ(filesUnder(fresh), expected);

  // The build's data tree came from an earlier run of the same generator.
  for (const std::string& file : expected)
    EXPECT_TRUE(contents(fresh / file) == contents(dataPath(file))) << file << " differs between runs";
}

TEST(AssetGenerator, RefusesToRunWithoutAnOutputDirectory) {
  // Standard error is silenced too, since a complaint is expected here.
  std::string command = std::string("\"") + SPACEDUEL_ASSETGEN + "\" > /dev/null 2>&1";
  EXPECT_NE(std::system(command.c_str()), 0);
}
#endif

}  // namespace
