/*
 * Checks the built-in mesh generators, model import, the shared mesh cache with its sky
 * environments, and frustum culling. The generator and bounds tests work on plain arrays without
 * the GL fixture, while the import, cache and culling tests run on fixtures derived from GlTest.
 * Import tests write small OBJ texts to disk and load them, and watch fatal paths from outside
 * through EXPECT_EXIT, which runs the load in a child process. The cache and culling tests use
 * process-wide singletons, so a setting changed there outlasts the test; the environment cycle and
 * the culling switch are therefore brought back to where they began.
 */
#include "core/Game.h"
#include "geometry/Mesh.h"
#include "geometry/MeshGenerators.h"
#include "geometry/MeshManager.h"
#include "compositor/Renderer.h"
#include "render/Shader.h"
#include "render/ShaderManager.h"
#include "scene/Camera.h"
#include "support/NamedCase.h"
#include "support/GlTest.h"
#include "support/TemporaryFolder.h"

#include <BulletCollision/Gimpact/btGImpactShape.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

namespace {

// The arrays a generator hands out, owned for the test.
struct Generated {
  // Released with delete[], so a generator has to allocate both arrays with new[].
  std::unique_ptr<ParticleVertex[]> vertices;
  std::unique_ptr<uint16_t[]> indices;
  int vertexBytes = 0;
  int indexBytes = 0;
  int primitives = 0;
  int perPrimitive = 0;

  // Runs the generator once. It fills raw pointers, which the unique_ptrs take over straight
  // afterwards, so the arrays are freed however the test ends.
  explicit Generated(MeshGenerator generator) {
    ParticleVertex* v = nullptr;
    uint16_t* i = nullptr;
    generator(&v, &vertexBytes, &i, &indexBytes, &primitives, &perPrimitive);
    vertices.reset(v);
    indices.reset(i);
  }
  // Records in the whole array, including spare ones that no primitive draws: 240 bytes of 60-byte
  // records are 4.
  int vertexCount() const { return vertexBytes / static_cast<int>(sizeof(ParticleVertex)); }
};

struct SizeCase : testsupport::NamedCase {
  MeshGenerator generator;
  // Sizes are in bytes, not elements. Indices are 16 bits wide, so the quad's 12 index bytes are 6
  // indices, or 2 primitives of 3.
  int vertexBytes, indexBytes, primitives, perPrimitive;
};

class GeneratorSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(GeneratorSizes, HandOutTheirRecordCounts) {
  const SizeCase& c = GetParam();
  const Generated g(c.generator);
  EXPECT_EQ(g.vertexBytes, c.vertexBytes);
  EXPECT_EQ(g.indexBytes, c.indexBytes);
  EXPECT_EQ(g.primitives, c.primitives);
  EXPECT_EQ(g.perPrimitive, c.perPrimitive);
}

// Index bytes / 2 equals primitives * perPrimitive in each row but particleSeed, which has 1000
// records and indices (60000 / 60 and 2000 / 2) and draws just 10 points.
INSTANTIATE_TEST_SUITE_P(Meshes, GeneratorSizes,
                         testing::Values(SizeCase{"screenQuad", meshgen::screenQuad, 240, 12, 2, 3},
                                         SizeCase{"skyboxCube", meshgen::skyboxCube, 480, 72, 12, 3},
                                         SizeCase{"particleSeed", meshgen::particleSeed, 60000, 2000, 10, 1},
                                         SizeCase{"dustField", meshgen::dustField, 12000000, 400000, 200000, 1},
                                         SizeCase{"arenaGrid", meshgen::arenaGrid, 6240, 432, 108, 2}),
                         testing::PrintToStringParamName());

TEST(Generators, ScreenQuadTexturesRunFromLowerLeftToUpperRight) {
  const Generated g(meshgen::screenQuad);
  for (int i = 0; i < 4; ++i) {
    const glm::vec4& p = g.vertices[i].position;
    // Maps clip-space -1..1 to texture 0..1: the corner (-1, 1) must carry (0, 1). The comparison
    // can be exact because these values have exact float forms.
    EXPECT_EQ(g.vertices[i].texCoord, glm::vec4((p.x + 1) / 2, (p.y + 1) / 2, 0, 0));
    EXPECT_EQ(g.vertices[i].normal, glm::vec3(0, 0, 1));
  }
}

// The viewer stands inside the cube, so the winding has to be counter-clockwise as seen from the
// origin. Reversed corners give a negative dot product and a collapsed triangle gives zero; both
// fail.
TEST(Generators, SkyboxTrianglesFaceTheCentre) {
  const Generated g(meshgen::skyboxCube);
  for (int t = 0; t < g.primitives; ++t) {
    const glm::vec3 a(g.vertices[g.indices[3 * t]].position);
    const glm::vec3 b(g.vertices[g.indices[3 * t + 1]].position);
    const glm::vec3 c(g.vertices[g.indices[3 * t + 2]].position);
    const glm::vec3 normal = glm::cross(b - a, c - a);
    // The vector from the triangle's centroid to the origin, which works as the centre because the
    // cube is built around it.
    const glm::vec3 toCentre = -(a + b + c) / 3.0f;
    EXPECT_GT(glm::dot(normal, toCentre), 0.0f) << "triangle " << t;
  }
}

// The sky is the cube of half-size 500 around the origin: its eight
// vertices are the eight corners, and each face is two triangles.
TEST(Generators, SkyboxIsTheCubeOfHalfSize500) {
  const Generated g(meshgen::skyboxCube);
  // The set drops duplicates, so eight entries from eight records show that no corner is repeated
  // or left out.
  std::set<std::tuple<float, float, float>> corners;
  for (int i = 0; i < g.vertexCount(); ++i) {
    const glm::vec4& p = g.vertices[i].position;
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(std::abs(p[axis]), 500.0f) << "vertex " << i;
    corners.emplace(p.x, p.y, p.z);
  }
  EXPECT_EQ(corners.size(), 8u);
  // Keyed by axis and side, so {0, 500} is the face x = 500. A triangle counts for a face when its
  // three corners share that coordinate; one with any area can do so on one axis at most. Twelve
  // triangles must then fall into six faces of two.
  std::map<std::pair<int, float>, int> trianglesPerFace;
  for (int t = 0; t < g.primitives; ++t)
    for (int axis = 0; axis < 3; ++axis) {
      const float side = g.vertices[g.indices[3 * t]].position[axis];
      bool onFace = true;
      for (int k = 1; k < 3; ++k) onFace = onFace && g.vertices[g.indices[3 * t + k]].position[axis] == side;
      if (onFace) ++trianglesPerFace[{axis, side}];
    }
  EXPECT_EQ(trianglesPerFace.size(), 6u);
  for (const auto& [face, triangles] : trianglesPerFace) EXPECT_EQ(triangles, 2) << "axis " << face.first;
}

TEST(Generators, ParticleSeedHasTenLiveRecordsAndRoom) {
  const Generated g(meshgen::particleSeed);
  for (int i = 0; i < g.vertexCount(); ++i) {
    const ParticleVertex& v = g.vertices[i];
    EXPECT_EQ(v.color, glm::vec4(0.0f));
    EXPECT_EQ(v.position.w, 1.0f);
    // The first ten records are the ones drawn; the other 990 are room, marked by texCoord (-10,
    // -10) and a zero normal.
    if (i < 10) {
      EXPECT_EQ(v.texCoord, glm::vec4(0, -5, 0, 0));
      // Just above 0.1 * sqrt(3) = 0.17321, so any point of a cube with half-side 0.1 passes,
      // corners included.
      EXPECT_LE(glm::length(glm::vec3(v.position)), 0.1733f);
    } else {
      EXPECT_EQ(v.texCoord, glm::vec4(-10, -10, 0, 0));
      EXPECT_EQ(v.normal, glm::vec3(0.0f));
    }
    EXPECT_EQ(g.indices[i], i);
  }
}

TEST(Generators, DustFillsTheArenaAndIndicesWrapAt16Bits) {
  const Generated g(meshgen::dustField);
  // 200000 records exceed what a 16-bit index can hold, so the index is the record number modulo
  // 65536: 65536 becomes 0 and 65537 becomes 1.
  EXPECT_EQ(g.indices[65536], 0);
  EXPECT_EQ(g.indices[65537], 1);
  // A stride of 997 samples 201 of the 200000 records, which keeps the test quick while still
  // reaching the far end of the array.
  for (int i = 0; i < g.vertexCount(); i += 997) {
    const ParticleVertex& v = g.vertices[i];
    for (int k = 0; k < 3; ++k) {
      EXPECT_LE(std::abs(v.position[k]), 100.0f);
      EXPECT_GE(v.color[k], 0.7f);
      EXPECT_LE(v.color[k], 0.9f);
    }
    EXPECT_EQ(v.color.a, 0.7f);
    EXPECT_GE(v.texCoord.x, 0.0f);
    EXPECT_LE(v.texCoord.x, 10.0f);
  }
}

TEST(Generators, ArenaGridLiesOnTheCubeAndLinesRunAlongOneAxis) {
  const Generated g(meshgen::arenaGrid);
  for (int i = 0; i < g.vertexCount(); ++i) {
    const glm::vec3 p(g.vertices[i].position);
    // A point lies on the surface of the cube of half-size 5 exactly when its largest absolute
    // coordinate is 5; a smaller value would put it inside.
    const float extent = std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)});
    EXPECT_EQ(extent, 5.0f) << "record " << i;
    EXPECT_EQ(g.vertices[i].color, glm::vec4(0, 0.8f, 0, 1));
  }
  for (int l = 0; l < g.primitives; ++l) {
    const glm::vec3 a(g.vertices[g.indices[2 * l]].position);
    const glm::vec3 b(g.vertices[g.indices[2 * l + 1]].position);
    // Exactly one coordinate may differ. Zero would be a line without length, two or three a
    // slanted one.
    EXPECT_EQ((a.x != b.x) + (a.y != b.y) + (a.z != b.z), 1) << "line " << l;
  }
  // Ten units split into nine steps put the first inner line at -5 + 10/9 = -35/9, about -3.889,
  // and its mirror at 35/9. Ninths have no exact float form, hence the tolerance.
  EXPECT_NEAR(g.vertices[8].position.x, -35.0f / 9.0f, 1e-5f);
  EXPECT_NEAR(g.vertices[36].position.x, 35.0f / 9.0f, 1e-5f);
}

// The box runs from (-1, 0, -2) to (3, 2, 2), so its sides are 4, 2 and 4, its diagonal sqrt(16 +
// 4 + 16) = 6 and the radius 3.
TEST(MeshBounds, HalfTheBoxDiagonalAroundItsCentre) {
  ParticleVertex vertices[2];
  vertices[0].position = glm::vec4(-1, 0, -2, 1);
  vertices[1].position = glm::vec4(3, 2, 2, 1);
  Mesh mesh(GL_TRIANGLES);
  mesh.computeBounds(vertices, 2);
  EXPECT_EQ(mesh.getBoundsCentre(), glm::vec3(1, 1, 0));
  EXPECT_EQ(mesh.getBoundsRadius(), 3.0f);
}

// A model file written for one test into a folder of its own.
class ModelFile {
 public:
  // The temporary stream is closed at the end of its statement, so the text is on disk before the
  // test loads it.
  ModelFile(const std::string& name, const std::string& text) : path(folder / name) { std::ofstream(path) << text; }
  // Must stay declared before path: members are initialised in declaration order, and path is
  // built from this folder.
  const TemporaryFolder folder{"model"};
  const std::string path;
};

class MeshImport : public GlTest {};

TEST_F(MeshImport, MergesMeshesWithOffsetIndicesAndOneShape) {
  // OBJ indices start at 1 and run on through the file, so the second object's face begins at 4.
  // Its quad becomes two triangles, giving 1 + 2 = 3 primitives over 3 + 4 = 7 vertices.
  const ModelFile file("two.obj",
                       "o first\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n"
                       "o second\nv 5 0 0\nv 6 0 0\nv 6 1 0\nv 5 1 0\nf 4/1/1 5/1/1 6/1/1 7/1/1\n");
  Mesh mesh(GL_TRIANGLES);
  testing::internal::CaptureStderr();
  mesh.loadFromFile(file.path);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("contains more than one mesh. they will be merged into one dozizo mesh."), std::string::npos);
  EXPECT_EQ(mesh.getPrimitiveCount(), 3);
  EXPECT_EQ(mesh.getVertexBytes(), 60 * 7);
  const uint16_t* indices = mesh.getClientIndices();
  // Indices 3 to 8 belong to the second mesh, whose vertices follow the first mesh's three.
  // Without the offset they would start at 0 again and draw the wrong corners.
  for (int i = 3; i < 9; ++i) EXPECT_GE(indices[i], 3) << "index " << i;
  ASSERT_NE(mesh.getCollisionShape(), nullptr);
  EXPECT_EQ(mesh.getCollisionShape()->getMeshInterface()->getNumSubParts(), 1);
  EXPECT_TRUE(mesh.hasBounds());
}

TEST_F(MeshImport, ModelWithoutTextureCoordinatesIsReportedAndGetsZeros) {
  // The form 1//1 leaves out the texture index but keeps the normal.
  const ModelFile file("plain.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n");
  Mesh mesh(GL_TRIANGLES);
  testing::internal::CaptureStderr();
  mesh.loadFromFile(file.path);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("< contains no texture coordinates"), std::string::npos);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(mesh.getClientVertices()[i].texCoord, glm::vec4(0.0f));
    EXPECT_EQ(mesh.getClientVertices()[i].color, glm::vec4(1.0f));
  }
}

TEST_F(MeshImport, UnreadableModelEndsWithExitCodeOne) {
  Mesh mesh(GL_TRIANGLES);
  // The expected text is a regular expression matched against the child's stderr; [^\n]* leaves
  // the importer's own reason open.
  EXPECT_EXIT(mesh.loadFromFile("/nonexistent/model.obj"), testing::ExitedWithCode(1),
              "Mesh::loadFromFile: failed importing file: [^\n]*\n"
              "Mesh::loadFromFile: the file >/nonexistent/model\\.obj< could not be imported\n");
}

// A directory in place of the model reaches the importer as a refused
// file, which ends the game like a missing one, with the reason; so does a
// COLLADA model, whose text the game reads first.
TEST_F(MeshImport, RefusedModelEndsWithExitCodeOneSayingWhy) {
  const TemporaryFolder folder("refused");
  // The pattern takes either ending, imported or read, for both names. The path goes into it
  // unescaped, so its dots match any character.
  for (const char* file : {"dir.obj", "dir.dae"}) {
    const std::string name = folder / file;
    SCOPED_TRACE(name);
    ASSERT_EQ(mkdir(name.c_str(), 0700), 0);
    Mesh mesh(GL_TRIANGLES);
    EXPECT_EXIT(
        mesh.loadFromFile(name), testing::ExitedWithCode(1),
        "Mesh::loadFromFile: failed importing file: " + name + ": refused: it is a directory, not a regular file\n" +
            "Mesh::loadFromFile: the file >" + name + "< could not be (imported|read)\n");
  }
}

TEST_F(MeshImport, ModelTooLargeFor16BitIndicesEndsWithExitCodeOne) {
  std::string text;
  // The smallest count that goes over the limit: 21845 triangles have 65535 corners and would
  // still fit. All positions differ, so joining equal vertices could not bring the number down.
  constexpr int kTriangles = 21846;  // 65538 corners
  for (int t = 0; t < kTriangles; ++t)
    text += "v " + std::to_string(t) + " 0 0\nv " + std::to_string(t) + " 1 0\nv " + std::to_string(t) + " 0 1\n";
  for (int t = 0; t < kTriangles; ++t)
    text += "f " + std::to_string(3 * t + 1) + " " + std::to_string(3 * t + 2) + " " + std::to_string(3 * t + 3) + "\n";
  const ModelFile file("large.obj", text);
  Mesh mesh(GL_TRIANGLES);
  EXPECT_EXIT(mesh.loadFromFile(file.path), testing::ExitedWithCode(1),
              "Mesh::loadFromFile: failed importing file: \n"
              "Mesh::loadFromFile: the file >[^\n]*large\\.obj< has 65538 vertices, more than the 65536 that 16-bit "
              "indices can address\n");
}

class MeshCache : public GlTest {};

// Particle meshes are separate objects that still share one set of texture names, so a second one
// brings no texture of its own.
TEST_F(MeshCache, SameMeshForRepeatedIdsButANewParticleMeshEachTime) {
  MeshManager* meshes = MeshManager::instance();
  EXPECT_EQ(meshes->loadMesh(MeshId::Ship), meshes->loadMesh(MeshId::Ship));
  Mesh* first = meshes->loadMesh(MeshId::Particles);
  Mesh* second = meshes->loadMesh(MeshId::Particles);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->getTextures(), second->getTextures());
  EXPECT_EQ(first->getTextures().size(), 1u);
  EXPECT_EQ(first->getPrimitiveCount(), 10);
  EXPECT_EQ(first->getCubeMap(), 0u);
}

TEST_F(MeshCache, UnknownIdsAreReportedAndNoMeshIdIsQuiet) {
  MeshManager* meshes = MeshManager::instance();
  testing::internal::CaptureStderr();
  EXPECT_EQ(meshes->loadMesh(MeshId::None), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Reading the captured text also ends the capture, so each id starts a new one and must yield
  // exactly one message.
  for (int id : {17, -1}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(meshes->loadMesh(static_cast<MeshId>(id)), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "MeshManager::loadMesh: Trying to load an unknown mesh!\n");
  }
}

// Expects the shared manager to stand at an environment with the first light position. Three steps
// lead back to the start: the second sky keeps that light, the third has its own.
TEST_F(MeshCache, EnvironmentsCycleWithTheirLightPositions) {
  MeshManager* meshes = MeshManager::instance();
  // Loaded before the switch, so the new sky has to reach a mesh that already exists.
  Mesh* shot = meshes->loadMesh(MeshId::Projectile);
  Mesh* particles = meshes->loadMesh(MeshId::Particles);
  const GLuint first = meshes->getCurrentCubeMap();
  const glm::vec3 sun(337.436f, -189.451f, 319.029f);
  EXPECT_EQ(meshes->getLightPosition(), sun);
  meshes->nextEnvironment();
  EXPECT_NE(meshes->getCurrentCubeMap(), first);
  EXPECT_EQ(meshes->getLightPosition(), sun);
  // Every cached mesh takes the sky, even one built without it.
  EXPECT_EQ(shot->getCubeMap(), meshes->getCurrentCubeMap());
  // Particle meshes are not kept in the cache, so the switch passes them by and they stay without
  // a cube map.
  EXPECT_EQ(particles->getCubeMap(), 0u);
  meshes->nextEnvironment();
  EXPECT_EQ(meshes->getLightPosition(), glm::vec3(-11.0f, -10.0f, 430.0f));
  meshes->nextEnvironment();
  EXPECT_EQ(meshes->getCurrentCubeMap(), first);
  EXPECT_EQ(meshes->getLightPosition(), sun);
}

TEST_F(MeshCache, TextureFilterModesSetTheMinificationFilter) {
  Mesh* station = MeshManager::instance()->loadMesh(MeshId::Station);
  const GLuint texture = *station->getTextures().begin();
  // Reads the filter back from GL itself. The starting 0 is no filter value, so a query that sets
  // nothing fails the comparison.
  const auto minFilter = [texture] {
    GLint filter = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    glBindTexture(GL_TEXTURE_2D, 0);
    return filter;
  };
  // Modes 0 to 5 each have their own filter; 7 stands for a number past the range, which gets the
  // same filter as 5. Being last, it also leaves the cached station's texture with that filter.
  const std::pair<int, GLint> cases[] = {{0, GL_NEAREST},
                                         {1, GL_LINEAR},
                                         {2, GL_NEAREST_MIPMAP_NEAREST},
                                         {3, GL_NEAREST_MIPMAP_LINEAR},
                                         {4, GL_LINEAR_MIPMAP_NEAREST},
                                         {5, GL_LINEAR_MIPMAP_LINEAR},
                                         {7, GL_LINEAR_MIPMAP_LINEAR}};
  for (const auto& [mode, filter] : cases) {
    station->setTextureFilter(mode);
    EXPECT_EQ(minFilter(), filter) << "mode " << mode;
  }
}

class Culling : public GlTest {};

TEST_F(Culling, ShipBehindTheCameraIsSkippedUnlessCullingIsOff) {
  Renderer* renderer = Game::instance()->getRenderer();
  // Declared before the camera that is given its address, so it is destroyed after it.
  Object anchor(MeshId::None);
  Camera camera(1, true);
  camera.setTarget(&anchor);
  camera.setViewportSize(400, 600);
  camera.updateFrustum();
  renderer->beginCamera(&camera);
  Shader* program = Game::instance()->getShaderManager()->use(ProgramId::Basic);
  // The context of a view drawn now, with the culling switch as it stands.
  const auto viewContext = [&] {
    DrawContext context = Game::instance()->viewContext(&camera);
    context.program = program;
    return context;
  };

  Object ship(MeshId::Ship);
  // The camera looks along +y here: y = -20 lies behind it and y = 20 in view.
  ship.setPosition(0.0f, -20.0f, 1.0f);
  EXPECT_FALSE(renderer->isInFrustum(&ship));
  ship.setPosition(0.0f, 20.0f, 1.0f);
  EXPECT_TRUE(renderer->isInFrustum(&ship));

  ship.setPosition(0.0f, -20.0f, 1.0f);
  // The triangle count belongs to the shared game and may already hold earlier draws, so the test
  // compares differences.
  const unsigned before = Game::instance()->getTriangleCount();
  renderer->drawObject(&ship, viewContext());
  EXPECT_EQ(Game::instance()->getTriangleCount(), before);
  // The context is built again after the switch, since one made earlier would carry the old
  // culling setting. The second toggle restores culling for later tests.
  renderer->toggleFrustumCulling();
  renderer->drawObject(&ship, viewContext());
  EXPECT_EQ(Game::instance()->getTriangleCount(), before + static_cast<unsigned>(ship.getMesh()->getPrimitiveCount()));
  renderer->toggleFrustumCulling();
  // Objects without bounds are always drawn.
  Object sky(MeshId::SkyboxCube);
  // With a half-size of 500 the cube spans y from -5500 to -4500, wholly behind the camera, so a
  // bounds test would have rejected it.
  sky.setPosition(0.0f, -5000.0f, 0.0f);
  EXPECT_TRUE(renderer->isInFrustum(&sky));
}

}  // namespace
