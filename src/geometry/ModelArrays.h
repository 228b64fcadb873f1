#pragma once

#include "render/Vertex.h"

#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <BulletCollision/Gimpact/btGImpactShape.h>
#include <assimp/postprocess.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

struct aiScene;

// How the game imports models: polygons cut into triangles, points and
// lines sorted into meshes of their own.
constexpr unsigned kModelImportFlags = aiProcess_CalcTangentSpace | aiProcess_Triangulate | aiProcess_SortByPType;

// A model the game cannot draw; what() is the line that names the file and
// says what is wrong with it, which the game prints after the import
// failure.
class ModelImportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An imported model merged into one mesh: the vertex records and 16-bit
// triangle indices to draw, and the collision shape over the same
// triangles (the shape refers to collisionTriangles, so they go together).
struct ModelArrays {
  std::unique_ptr<ParticleVertex[]> vertices;
  std::unique_ptr<uint16_t[]> indices;
  unsigned vertexCount = 0;
  unsigned triangleCount = 0;
  std::unique_ptr<btTriangleMesh> collisionTriangles;
  std::unique_ptr<btGImpactMeshShape> collisionShape;
};

// The line that names a model file and says what is wrong with it.
std::string describeModelFile(const std::string& path, const std::string& what);

// Throws ModelImportError when a COLLADA text has an index list (<p>)
// holding anything but digits and white space: Assimp's COLLADA reader
// never finishes reading such a list and takes memory until the process
// is killed. path only names the model in the message.
void checkColladaIndexLists(std::string_view text, const std::string& path);

// Merges every mesh of the scene into one, in scene order. Several meshes,
// missing texture coordinates and faces that are not triangles are
// reported on warnings and the model is still used. Throws
// ModelImportError for a scene without meshes or triangles, with more
// vertices than 16-bit indices address, or with a face that names a vertex
// its mesh does not have. path only names the model in messages.
ModelArrays convertModel(const aiScene& scene, const std::string& path, std::ostream& warnings);
