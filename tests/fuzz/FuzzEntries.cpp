#include "fuzz/FuzzEntries.h"

#include "geometry/ModelArrays.h"
#include "render/TextureManager.h"

#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#if defined(__SANITIZE_ADDRESS__)
#define SPACEDUEL_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SPACEDUEL_LEAK_CHECKER 1
#endif
#endif
#ifdef SPACEDUEL_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace fuzzentry {

namespace {

// Imports the model from memory with the importer's own reader, so that no
// code of the game runs inside the call, and the leak checker leaves out
// what the call allocates: Assimp 5.2.5's OBJ importer loses a mesh it has
// built when a damaged file holds two objects (fixture
// model/leak-two-objects-in-one-file.obj). The library is built with its
// importers' names hidden (the report shows bare addresses, made in
// ObjFileImporter::createTopology by the assertion texts around them), so
// no suppression can name the function. The game's own imports read
// through DataIOSystem and stay checked.
const aiScene* importFromMemory(Assimp::Importer& importer, const uint8_t* data, std::size_t size, const char* hint) {
#ifdef SPACEDUEL_LEAK_CHECKER
  const __lsan::ScopedDisabler libraryOnly;
#endif
  return importer.ReadFileFromMemory(data, size, kModelImportFlags, hint);
}

constexpr std::size_t kTgaHeaderSize = 18;
constexpr const char* kFormatHints[] = {"obj", "dae"};

// Bytes per pixel of a format readTgaFromMemory hands out.
std::size_t bytesPerPixel(GLenum pixelFormat) {
  switch (pixelFormat) {
    case GL_LUMINANCE: return 1;
    case GL_BGR: return 3;
    case GL_BGRA: return 4;
    default: throw std::logic_error("readTgaFromMemory: pixels in format " + std::to_string(pixelFormat));
  }
}

// Throws unless every index names a vertex of the model and the collision
// shape holds every triangle.
void checkModel(const ModelArrays& model) {
  if (model.vertexCount == 0 || model.vertexCount > 65536 || model.triangleCount == 0)
    throw std::logic_error("convertModel: " + std::to_string(model.vertexCount) + " vertices, " +
                           std::to_string(model.triangleCount) + " triangles");
  for (std::size_t i = 0; i < 3 * static_cast<std::size_t>(model.triangleCount); ++i)
    if (model.indices[i] >= model.vertexCount)
      throw std::logic_error("convertModel: index " + std::to_string(model.indices[i]) + " of " +
                             std::to_string(model.vertexCount) + " vertices");
  if (!model.collisionShape || model.collisionTriangles->getNumTriangles() != static_cast<int>(model.triangleCount))
    throw std::logic_error("convertModel: collision shape misses triangles");
}

// Converts the scene, which may be refused; a model handed out must be whole.
void checkConversion(const aiScene& scene) {
  std::ostream quiet(nullptr);
  try {
    checkModel(convertModel(scene, "fuzzed model", quiet));
  } catch (const ModelImportError&) {
  }
}

// Reads the input front to back; past its end every byte is zero. Each
// read is a statement of its own, so that every compiler reads a fixture
// in the same order.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, std::size_t size) : data(data), size(size) {}
  unsigned byte() { return position < size ? data[position++] : 0; }
  unsigned uint16() {
    const unsigned low = byte();
    return low | (byte() << 8);
  }
  float number() { return static_cast<float>(static_cast<int>(byte()) - 128) / 16.0f; }
  aiVector3D point() {
    const float x = number();
    const float y = number();
    return aiVector3D(x, y, number());
  }

 private:
  const uint8_t* data;
  std::size_t size;
  std::size_t position = 0;
};

// A mesh of the reader's vertex count, attributes and faces.
aiMesh* readMesh(ByteReader& in) {
  auto* mesh = new aiMesh();
  mesh->mNumVertices = in.uint16();
  mesh->mNumVertices += in.byte();
  const unsigned attributes = in.byte();
  mesh->mVertices = new aiVector3D[mesh->mNumVertices];
  if (attributes & 1) mesh->mNormals = new aiVector3D[mesh->mNumVertices];
  if (attributes & 2) mesh->mTextureCoords[0] = new aiVector3D[mesh->mNumVertices];
  if (attributes & 4) mesh->mColors[0] = new aiColor4D[mesh->mNumVertices];
  for (unsigned v = 0; v < mesh->mNumVertices; ++v) mesh->mVertices[v] = in.point();
  mesh->mNumFaces = in.byte();
  mesh->mFaces = new aiFace[mesh->mNumFaces];
  for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
    aiFace& face = mesh->mFaces[f];
    face.mNumIndices = in.byte() % 6;
    face.mIndices = new unsigned[face.mNumIndices];
    for (unsigned k = 0; k < face.mNumIndices; ++k) face.mIndices[k] = in.uint16();
  }
  return mesh;
}

}  // namespace

// The pixels, when there are any, are the bytes after the header.
void readTgaImage(const uint8_t* data, std::size_t size) {
  const TgaImage image = readTgaFromMemory(data, size);
  if (!image.pixels) return;
  const std::size_t byteCount =
      bytesPerPixel(image.pixelFormat) * static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  if (byteCount == 0 || byteCount > size - kTgaHeaderSize)
    throw std::logic_error("readTgaFromMemory: " + std::to_string(byteCount) + " pixel bytes from " +
                           std::to_string(size) + " bytes");
  if (std::memcmp(image.pixels.get(), data + kTgaHeaderSize, byteCount) != 0)
    throw std::logic_error("readTgaFromMemory: pixels differ from the input");
}

// Checks and imports the model as the game does, then converts it.
void convertModelFile(const uint8_t* data, std::size_t size) {
  if (size < 2) return;
  const char* const hint = kFormatHints[data[0] % 2];
  if (hint == std::string_view("dae")) {
    try {
      checkColladaIndexLists(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), "fuzzed model");
    } catch (const ModelImportError&) {
      return;
    }
  }
  Assimp::Importer importer;
  const aiScene* scene = importFromMemory(importer, data + 1, size - 1, hint);
  if (scene) checkConversion(*scene);
}

// Builds the scene the input describes and converts it.
void convertScene(const uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  aiScene scene;
  scene.mNumMeshes = in.byte() % 4;
  scene.mMeshes = new aiMesh*[scene.mNumMeshes];
  for (unsigned m = 0; m < scene.mNumMeshes; ++m) scene.mMeshes[m] = readMesh(in);
  checkConversion(scene);
}

}  // namespace fuzzentry
