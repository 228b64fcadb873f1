/*
 * Turns arrays, generator output or model files into GL buffers and draws them. Array generators
 * and model files both end in createBuffers, which uploads the data and keeps the arrays for
 * drawing from client memory; a buffering generator supplies only a finished vertex array. A model
 * file also gives bounds and a collision shape. To draw, bindVertexArray comes first and draw
 * second, with the same context, since both choose between buffers and client memory from it.
 */
#include "geometry/Mesh.h"

#include "geometry/ModelArrays.h"
#include "io/DataFile.h"
#include "io/DataIOSystem.h"
#include "render/Shader.h"

#include <BulletCollision/Gimpact/btGImpactShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <assimp/scene.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <utility>

namespace {

// Indexed by the mode given to setTextureFilter, so the order matters: mode 1 is GL_LINEAR, mode 5
// GL_LINEAR_MIPMAP_LINEAR.
constexpr GLint kMinificationFilters[] = {
    GL_NEAREST,
    GL_LINEAR,
    GL_NEAREST_MIPMAP_NEAREST,
    GL_NEAREST_MIPMAP_LINEAR,
    GL_LINEAR_MIPMAP_NEAREST,
    GL_LINEAR_MIPMAP_LINEAR,
};

// A model the game cannot import ends it: the import failure with the
// importer's words (empty when the importer read the file but the game
// cannot use it), then the file and what is wrong with it on a line of
// their own.
[[noreturn]] void failImport(const std::string& importerError, const std::string& fileLine) {
  std::cerr << "Mesh::loadFromFile: failed importing file: " << importerError << '\n' << fileLine << std::endl;
  std::exit(1);
}

// Refuses a COLLADA file (chosen by its extension, as the importer does)
// whose index lists would keep the importer busy for ever.
void checkColladaFile(const std::string& path) {
  // A path shorter than four characters is taken whole, which keeps the unsigned subtraction from
  // wrapping.
  std::string extension = path.substr(path.size() < 4 ? 0 : path.size() - 4);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension != ".dae") return;
  const DataFile file = readDataFile(path, DataKind::Model);
  // A missing file is left to the importer, which says so in its own words.
  if (file.missing) return;
  if (!file.ok()) failImport(file.error, describeModelFile(path, "could not be read"));
  const std::string text(file.bytes.begin(), file.bytes.end());
  checkColladaIndexLists(text, path);
}

}  // namespace

Mesh::Mesh(int primitiveMode) : primitiveMode(primitiveMode) {}

Mesh::~Mesh() {
  if (vertexArray) glDeleteVertexArrays(1, &vertexArray);
  if (vertexBuffer) glDeleteBuffers(1, &vertexBuffer);
  if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
}

void Mesh::drawFrom(GLuint buffer) {
  glBindVertexArray(vertexArray);
  // The attribute pointers take the buffer that is bound while the layout is set, so this bind
  // must come first. The mesh does not take over the buffer.
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  setParticleVertexLayout();
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Mesh::createBuffers(ParticleVertex* vertices, int vertexBytes, uint16_t* indices, int indexBytes,
                         int primitiveCount, int verticesPerPrimitive) {
  glGenVertexArrays(1, &vertexArray);
  // The vertex array records the index buffer binding and the attribute layout, so it must be
  // bound before either is set.
  glBindVertexArray(vertexArray);
  glGenBuffers(1, &vertexBuffer);
  glGenBuffers(1, &indexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  glBufferData(GL_ARRAY_BUFFER, vertexBytes, vertices, GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, indices, GL_STATIC_DRAW);
  setParticleVertexLayout();
  glBindVertexArray(0);

  clientVertices.reset(vertices);
  clientIndices.reset(indices);
  this->vertexBytes = vertexBytes;
  this->indexBytes = indexBytes;
  this->primitiveCount = primitiveCount;
  this->verticesPerPrimitive = verticesPerPrimitive;
  hasClientArrays = true;
}

void Mesh::loadFromGenerator(MeshGenerator generator) {
  ParticleVertex* vertices = nullptr;
  uint16_t* indices = nullptr;
  int vertexByteCount = 0;
  int indexByteCount = 0;
  int primitives = 0;
  int perPrimitive = 0;
  generator(&vertices, &vertexByteCount, &indices, &indexByteCount, &primitives, &perPrimitive);
  createBuffers(vertices, vertexByteCount, indices, indexByteCount, primitives, perPrimitive);
}

void Mesh::loadFromBufferingGenerator(BufferingMeshGenerator generator) {
  generator(&vertexArray, &primitiveCount, &verticesPerPrimitive);
  // With no arrays to read, this mesh draws from its buffers even when the context asks for
  // unbuffered geometry.
  hasClientArrays = false;
}

void Mesh::loadFromFile(const std::string& path) {
  std::cout << "Mesh::loadFromFile: loading " << path << std::endl;
  Assimp::Importer importer;
  // The importer owns and deletes its file system.
  auto* files = new DataIOSystem();
  importer.SetIOHandler(files);
  ModelArrays model;
  try {
    checkColladaFile(path);
    const aiScene* scene = importer.ReadFile(path, kModelImportFlags);
    if (!scene) {
      const std::string reason = files->lastError().empty() ? importer.GetErrorString() : files->lastError();
      failImport(reason, describeModelFile(path, "could not be imported"));
    }
    // The scene belongs to the importer and dies with it when this method returns, so the model
    // has to hold copies.
    model = convertModel(*scene, path, std::cerr);
  } catch (const ModelImportError& error) {
    failImport(importer.GetErrorString(), error.what());
  }
  createBuffers(model.vertices.release(), static_cast<int>(sizeof(ParticleVertex) * model.vertexCount),
                model.indices.release(), static_cast<int>(sizeof(uint16_t) * 3 * model.triangleCount),
                static_cast<int>(model.triangleCount), 3);
  // The arrays were released to createBuffers above, so model.vertices is null by now and the
  // bounds read the mesh's own copy.
  computeBounds(clientVertices.get(), static_cast<int>(model.vertexCount));
  boundsComputed = true;
  // The shape points at these triangles. Moving the owner keeps their address, and the member
  // order destroys the shape before them.
  collisionTriangles = std::move(model.collisionTriangles);
  collisionShape = std::move(model.collisionShape);
}

// Needs at least one vertex, as the first one seeds both corners. The sphere encloses the bounding
// box: corners (-1, -2, -2) and (1, 2, 2) give a half diagonal of (1, 2, 2) and so a radius of 3.
// The caller sets boundsComputed.
void Mesh::computeBounds(const ParticleVertex* vertices, int count) {
  glm::vec3 low(vertices[0].position);
  glm::vec3 high = low;
  for (int i = 1; i < count; ++i) {
    low = glm::min(low, glm::vec3(vertices[i].position));
    high = glm::max(high, glm::vec3(vertices[i].position));
  }
  const glm::vec3 half = (high - low) * 0.5f;
  boundsCentre = low + half;
  boundsRadius = glm::length(half);
}

bool Mesh::drawsFromClientMemory(const DrawContext& context) const {
  return hasClientArrays && context.unbufferedGeometry;
}

void Mesh::bindVertexArray(const DrawContext& context) const {
  glBindVertexArray(drawsFromClientMemory(context) ? 0 : vertexArray);
}

void Mesh::setTextureFilter(int mode) const {
  // An unknown mode leaves the filters as they are.
  const bool known = mode >= 0 && mode < static_cast<int>(std::size(kMinificationFilters));
  for (GLuint texture : textures) {
    glBindTexture(GL_TEXTURE_2D, texture);
    if (known) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, kMinificationFilters[mode]);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

void Mesh::draw(const glm::mat4& model, const DrawContext& context) {
  Shader* program = context.program;
  if (!program) return;
  program->setMatrices(model, context.viewProjection);
  program->bindCubeMap(cubeMap);
  program->bindColorMaps(textures);

  const void* indexPointer = nullptr;
  if (drawsFromClientMemory(context)) {
    // While a buffer is bound, GL reads pointers as offsets into it, so both are unbound before
    // client addresses are used. Otherwise the null indexPointer means offset 0 in the index
    // buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    setParticleVertexLayoutAt(clientVertices.get());
    indexPointer = clientIndices.get();
  }
  program->enableAttribArrays();
  if (primitiveMode == GL_TRIANGLES) context.addTriangles(primitiveCount);
  // The index count is corners times primitives, such as 3 * 2 = 6 for the screen quad. Points
  // skip the indices and take the first primitiveCount vertices, so a point mesh can be larger
  // than 16-bit indices reach.
  if (primitiveMode != GL_POINTS)
    glDrawElements(primitiveMode, verticesPerPrimitive * primitiveCount, GL_UNSIGNED_SHORT, indexPointer);
  else
    glDrawArrays(GL_POINTS, 0, primitiveCount);
  program->disableAttribArrays();
}
