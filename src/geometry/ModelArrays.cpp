#include "geometry/ModelArrays.h"

#include <assimp/scene.h>

#include <cctype>
#include <cstddef>
#include <string>

namespace {

// 16-bit indices address at most this many vertices.
constexpr std::size_t kMaxVertices = 65536;

// Throws unless every mesh has its arrays and the merged mesh fits 16-bit
// indices.
void checkSizes(const aiScene& scene, const std::string& path) {
  if (!scene.mMeshes || scene.mNumMeshes == 0)
    throw ModelImportError(describeModelFile(path, "has no meshes"));
  std::size_t vertexCount = 0;
  for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
    const aiMesh* mesh = scene.mMeshes[m];
    if (!mesh || (mesh->mNumVertices && !mesh->mVertices) || (mesh->mNumFaces && !mesh->mFaces))
      throw ModelImportError(describeModelFile(path, "has a broken mesh"));
    vertexCount += mesh->mNumVertices;
  }
  // Wrapping indices would silently draw the wrong triangles.
  if (vertexCount > kMaxVertices)
    throw ModelImportError(describeModelFile(path, "has " + std::to_string(vertexCount) + " vertices, more than the " +
                                                     std::to_string(kMaxVertices) + " that 16-bit indices can address"));
  if (vertexCount == 0)
    throw ModelImportError(describeModelFile(path, "has no vertices"));
}

// Copies the mesh's vertices into out, with the attributes it has.
void copyVertices(const aiMesh& mesh, ParticleVertex* out) {
  const bool hasTexCoords = mesh.mTextureCoords[0] != nullptr;
  const bool hasColours = mesh.mColors[0] != nullptr;
  for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
    const aiVector3D& p = mesh.mVertices[v];
    out[v].position = glm::vec4(p.x, p.y, p.z, 1.0f);
    if (mesh.mNormals) out[v].normal = glm::vec3(mesh.mNormals[v].x, mesh.mNormals[v].y, mesh.mNormals[v].z);
    if (hasTexCoords) {
      out[v].texCoord.x = mesh.mTextureCoords[0][v].x;
      out[v].texCoord.y = mesh.mTextureCoords[0][v].y;
    }
    if (hasColours) out[v].color = glm::vec4(mesh.mColors[0][v].r, mesh.mColors[0][v].g, mesh.mColors[0][v].b, 1.0f);
  }
}

// Appends the mesh's triangles to indices, offset by base, and returns how
// many there were. Other faces are reported and left out; a face naming a
// vertex the mesh lacks throws, as it would draw and collide with another
// mesh's vertex or read past the array.
unsigned copyTriangles(const aiMesh& mesh, unsigned base, uint16_t* indices, const std::string& path,
                       std::ostream& warnings) {
  unsigned triangles = 0;
  for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
    const aiFace& face = mesh.mFaces[f];
    if (face.mNumIndices != 3) {
      warnings << "Mesh::loadFromFile: error, while importing file >" << path
               << "<, wrong face vertex count. the model must consist of triangles only. it will be broken "
                  "probably.."
               << std::endl;
      continue;
    }
    for (unsigned k = 0; k < 3; ++k) {
      const unsigned index = face.mIndices[k];
      if (index >= mesh.mNumVertices)
        throw ModelImportError(describeModelFile(path, "has a face with vertex " + std::to_string(index) + " in a mesh of " +
                                                         std::to_string(mesh.mNumVertices) + " vertices"));
      indices[3 * triangles + k] = static_cast<uint16_t>(base + index);
    }
    ++triangles;
  }
  return triangles;
}

// The GImpact shape over the model's triangles, with the margin the game's
// collisions are tuned to.
void buildCollisionShape(ModelArrays& model) {
  model.collisionTriangles = std::make_unique<btTriangleMesh>();
  const auto corner = [&model](uint16_t index) {
    const glm::vec4& p = model.vertices[index].position;
    return btVector3(p.x, p.y, p.z);
  };
  for (unsigned t = 0; t < model.triangleCount; ++t) {
    const uint16_t* tri = &model.indices[3 * static_cast<std::size_t>(t)];
    model.collisionTriangles->addTriangle(corner(tri[0]), corner(tri[1]), corner(tri[2]), false);
  }
  model.collisionShape = std::make_unique<btGImpactMeshShape>(model.collisionTriangles.get());
  model.collisionShape->updateBound();
  model.collisionShape->setMargin(0.01f);
}

}  // namespace

std::string describeModelFile(const std::string& path, const std::string& what) {
  return "Mesh::loadFromFile: the file >" + path + "< " + what;
}

void checkColladaIndexLists(std::string_view text, const std::string& path) {
  for (std::size_t open = text.find("<p"); open != std::string_view::npos; open = text.find("<p", open + 2)) {
    const std::size_t after = open + 2;
    // <param>, <polylist> and the like are other elements; <p/> is empty.
    if (after >= text.size() || (text[after] != '>' && !std::isspace(static_cast<unsigned char>(text[after]))))
      continue;
    const std::size_t start = text.find('>', after);
    if (start == std::string_view::npos) return;
    const std::string_view list = text.substr(start + 1, text.find('<', start) - start - 1);
    if (list.find_first_not_of("0123456789 \t\r\n") != std::string_view::npos)
      throw ModelImportError(describeModelFile(path, "has an index list (<p>) with something other than numbers in it"));
  }
}

ModelArrays convertModel(const aiScene& scene, const std::string& path, std::ostream& warnings) {
  checkSizes(scene, path);
  if (scene.mNumMeshes > 1)
    warnings << "Mesh::loadFromFile: the file >" << path
             << "< contains more than one mesh. they will be merged into one dozizo mesh." << std::endl;

  std::size_t vertexCount = 0;
  std::size_t faceCount = 0;
  for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
    vertexCount += scene.mMeshes[m]->mNumVertices;
    faceCount += scene.mMeshes[m]->mNumFaces;
  }

  ModelArrays model;
  model.vertices = std::make_unique<ParticleVertex[]>(vertexCount);
  model.indices = std::make_unique<uint16_t[]>(3 * faceCount);
  unsigned base = 0;
  for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
    const aiMesh& mesh = *scene.mMeshes[m];
    if (!mesh.mTextureCoords[0] || mesh.mNumVertices == 0)
      warnings << "Mesh::loadFromFile: the file >" << path << "< contains no texture coordinates" << std::endl;
    model.triangleCount += copyTriangles(mesh, base, &model.indices[3 * model.triangleCount], path, warnings);
    copyVertices(mesh, &model.vertices[base]);
    base += mesh.mNumVertices;
  }
  model.vertexCount = base;
  if (model.triangleCount == 0)
    throw ModelImportError(describeModelFile(path, "has no triangles"));
  buildCollisionShape(model);
  return model;
}
