// Turning an imported scene into the mesh's arrays and collision shape:
// meshes merge with offset indices, faces that are not triangles are left
// out, and what cannot be drawn safely is refused with the message the game
// prints before it exits.

#include "geometry/Mesh.h"
#include "geometry/ModelArrays.h"
#include "support/NamedCase.h"
#include "support/TemporaryFolder.h"

#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct MeshSpec {
  unsigned vertices;
  std::vector<std::vector<unsigned>> faces;
};

// A scene of the given meshes; vertex v of each lies at (v, v % 2, 0).
std::unique_ptr<aiScene> makeScene(const std::vector<MeshSpec>& meshes) {
  auto scene = std::make_unique<aiScene>();
  scene->mNumMeshes = static_cast<unsigned>(meshes.size());
  scene->mMeshes = meshes.empty() ? nullptr : new aiMesh*[meshes.size()];
  for (std::size_t m = 0; m < meshes.size(); ++m) {
    auto* mesh = new aiMesh();
    scene->mMeshes[m] = mesh;
    mesh->mNumVertices = meshes[m].vertices;
    mesh->mVertices = new aiVector3D[meshes[m].vertices];
    for (unsigned v = 0; v < meshes[m].vertices; ++v) mesh->mVertices[v] = aiVector3D(v, v % 2, 0);
    mesh->mNumFaces = static_cast<unsigned>(meshes[m].faces.size());
    mesh->mFaces = new aiFace[meshes[m].faces.size()];
    for (std::size_t f = 0; f < meshes[m].faces.size(); ++f) {
      const std::vector<unsigned>& corners = meshes[m].faces[f];
      mesh->mFaces[f].mNumIndices = static_cast<unsigned>(corners.size());
      mesh->mFaces[f].mIndices = new unsigned[corners.size()];
      std::copy(corners.begin(), corners.end(), mesh->mFaces[f].mIndices);
    }
  }
  return scene;
}

struct ConversionCase : testsupport::NamedCase {
  std::vector<MeshSpec> meshes;
  const char* error;  // null: the model is taken
  std::vector<uint16_t> indices;
  const char* warning;  // of a model that is taken
};

class ModelConversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(ModelConversion, TakesWhatCanBeDrawnAndRefusesTheRest) {
  const ConversionCase& c = GetParam();
  const std::unique_ptr<aiScene> scene = makeScene(c.meshes);
  std::ostringstream warnings;
  if (c.error) {
    try {
      convertModel(*scene, "m.obj", warnings);
      ADD_FAILURE() << "taken, expected: " << c.error;
    } catch (const ModelImportError& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
    return;
  }
  const ModelArrays model = convertModel(*scene, "m.obj", warnings);
  ASSERT_EQ(model.triangleCount * 3, c.indices.size());
  EXPECT_EQ(std::vector<uint16_t>(model.indices.get(), model.indices.get() + c.indices.size()), c.indices);
  ASSERT_NE(model.collisionShape, nullptr);
  EXPECT_EQ(model.collisionTriangles->getNumTriangles(), static_cast<int>(model.triangleCount));
  // Bodies made of the model touch 0.01 before their triangles meet.
  EXPECT_EQ(model.collisionShape->getMargin(), 0.01f);
  EXPECT_NE(warnings.str().find(c.warning), std::string::npos) << warnings.str();
}

const char kTooMany[] =
    "Mesh::loadFromFile: the file >m.obj< has 65537 vertices, more than the 65536 that 16-bit indices can address";

INSTANTIATE_TEST_SUITE_P(
    Scenes, ModelConversion,
    testing::Values(
        ConversionCase{"merged",
                       {{3, {{0, 1, 2}}}, {4, {{0, 1, 2}, {0, 2, 3}}}},
                       nullptr,
                       {0, 1, 2, 3, 4, 5, 3, 5, 6},
                       "contains more than one mesh"},
        // Lines and points stay out of the triangle list.
        ConversionCase{"lineLeftOut", {{3, {{0, 1}, {0, 1, 2}, {2}}}}, nullptr, {0, 1, 2}, "wrong face vertex count"},
        // The last vertex 16-bit indices can name.
        ConversionCase{"lastIndex",
                       {{65533, {{0, 1, 2}}}, {3, {{0, 1, 2}}}},
                       nullptr,
                       {0, 1, 2, 65533, 65534, 65535},
                       "contains more than one mesh"},
        ConversionCase{"tooManyVertices", {{65537, {{0, 1, 2}}}}, kTooMany, {}, nullptr},
        ConversionCase{"faceIndexOutOfRange",
                       {{3, {{0, 1, 3}}}},
                       "Mesh::loadFromFile: the file >m.obj< has a face with vertex 3 in a mesh of 3 "
                       "vertices",
                       {},
                       nullptr},
        // In range of the merged mesh, but not of its own.
        ConversionCase{"indexIntoTheNextMesh",
                       {{3, {{0, 1, 5}}}, {3, {{0, 1, 2}}}},
                       "Mesh::loadFromFile: the file >m.obj< has a face with vertex 5 in a mesh of 3 "
                       "vertices",
                       {},
                       nullptr},
        // Bullet cannot build a shape of no triangles.
        ConversionCase{
            "noFaces", {{3, {}}}, "Mesh::loadFromFile: the file >m.obj< has no triangles", {}, nullptr},
        ConversionCase{"onlyLines",
                       {{3, {{0, 1}, {1, 2}}}},
                       "Mesh::loadFromFile: the file >m.obj< has no triangles",
                       {},
                       nullptr},
        ConversionCase{
            "noVertices", {{0, {}}}, "Mesh::loadFromFile: the file >m.obj< has no vertices", {}, nullptr},
        ConversionCase{
            "noMeshes", {}, "Mesh::loadFromFile: the file >m.obj< has no meshes", {}, nullptr}),
    testing::PrintToStringParamName());

struct IndexListCase : testsupport::NamedCase {
  const char* text;
  bool refused;
};

class ColladaIndexLists : public testing::TestWithParam<IndexListCase> {};

// Anything but a number in a <p> list would keep the importer busy for ever.
TEST_P(ColladaIndexLists, OnlyNumbersPass) {
  const IndexListCase& c = GetParam();
  const auto check = [&c] { checkColladaIndexLists(c.text, "m.dae"); };
  if (c.refused)
    EXPECT_THROW(check(), ModelImportError);
  else
    EXPECT_NO_THROW(check());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ColladaIndexLists,
    testing::Values(
        IndexListCase{"numbers", "<triangles><p>0 1 2\n\t3 4 5\r\n</p></triangles>", false},
        IndexListCase{"otherElements", "<param name=\"X\"/><polylist><vcount>3 x</vcount><p/></polylist>", false},
        IndexListCase{"attribute", "<p sid=\"a\">0 1 2</p>", false}, IndexListCase{"letter", "<p>0 1 x</p>", true},
        IndexListCase{"decimalPoint", "<p>0 1 2.5</p>", true}, IndexListCase{"minus", "<p>0 -1 2</p>", true},
        IndexListCase{"secondList", "<p>0 1 2</p><p>3 4 5 y</p>", true}, IndexListCase{"unclosed", "<p>0 1 2 z", true}),
    testing::PrintToStringParamName());

struct ExitCase : testsupport::NamedCase {
  const char* file;
  const char* text;
  const char* message;
};

class MeshImportDeathTest : public testing::TestWithParam<ExitCase> {};

// Without triangles the game used to crash building the collision shape,
// and a letter in a COLLADA index list kept it loading until memory ran out.
TEST_P(MeshImportDeathTest, EndsWithExitCodeOne) {
  const ExitCase& c = GetParam();
  const TemporaryFolder folder("import");
  const std::string path = folder / c.file;
  std::ofstream(path) << c.text;
  Mesh mesh(GL_TRIANGLES);
  // The import failure first, then the file and what is wrong with it.
  EXPECT_EXIT(mesh.loadFromFile(path), testing::ExitedWithCode(1),
              std::string("Mesh::loadFromFile: failed importing file: \n"
                          "Mesh::loadFromFile: the file >[^\n]*") +
                  c.file + c.message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, MeshImportDeathTest,
    testing::Values(ExitCase{"noTriangles", "spaceduel-points.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\np 1\nl 2 3\n",
                             "< has no triangles"},
                    ExitCase{"letterInIndexList", "spaceduel-letter.dae",
                             "<?xml version=\"1.0\"?><COLLADA version=\"1.4.1\"><library_geometries><geometry>"
                             "<mesh><triangles count=\"1\"><p>0 1 x</p></triangles></mesh></geometry>"
                             "</library_geometries></COLLADA>",
                             "< has an index list \\(<p>\\) with something other than numbers in it"}),
    testing::PrintToStringParamName());

}  // namespace
