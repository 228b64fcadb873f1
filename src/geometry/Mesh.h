#pragma once

#include "render/DrawContext.h"
#include "render/Vertex.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

class btGImpactMeshShape;
class btTriangleMesh;

// Fills a fresh vertex and index array (both allocated with new[]; the mesh
// takes them) with their byte sizes and primitive counts.
using MeshGenerator = void (*)(ParticleVertex** vertices, int* vertexBytes, uint16_t** indices, int* indexBytes,
                               int* primitiveCount, int* verticesPerPrimitive);
// Builds the vertex array object and its buffers itself.
using BufferingMeshGenerator = void (*)(GLuint* vertexArray, int* primitiveCount, int* verticesPerPrimitive);

// One drawable piece of geometry on the graphics card: vertex and 16-bit
// index buffers, the textures and cube map that go with it, bounds for
// culling and, for models, a collision shape. It draws with the program and
// switches of the draw context it is given.
class Mesh {
 public:
  explicit Mesh(int primitiveMode);
  virtual ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  // Draws with the context's program and counts its triangles there.
  virtual void draw(const glm::mat4& model, const DrawContext& context);

  // Uploads the arrays and keeps them as the client-side copy.
  void createBuffers(ParticleVertex* vertices, int vertexBytes, uint16_t* indices, int indexBytes, int primitiveCount,
                     int verticesPerPrimitive);
  void loadFromGenerator(MeshGenerator generator);
  void loadFromBufferingGenerator(BufferingMeshGenerator generator);
  // Imports a model; a file that cannot be imported or indexed ends the
  // process with exit code 1.
  void loadFromFile(const std::string& path);
  void computeBounds(const ParticleVertex* vertices, int count);

  // Points the vertex array at another buffer of the same layout, where a
  // particle simulation left its newest records.
  void drawFrom(GLuint buffer);
  // Binds the vertex array, or none when the context draws from client
  // memory.
  void bindVertexArray(const DrawContext& context) const;
  // Minification filter of the textures: 0 nearest ... 5 linear-mipmap-linear.
  void setTextureFilter(int mode) const;
  void addTexture(GLuint texture) { textures.insert(texture); }
  void setCubeMap(GLuint texture) { cubeMap = texture; }

  int getPrimitiveMode() const { return primitiveMode; }
  GLuint getCubeMap() const { return cubeMap; }
  const std::set<GLuint>& getTextures() const { return textures; }
  btGImpactMeshShape* getCollisionShape() const { return collisionShape.get(); }
  bool hasBounds() const { return boundsComputed; }
  glm::vec3 getBoundsCentre() const { return boundsCentre; }
  float getBoundsRadius() const { return boundsRadius; }
  int getPrimitiveCount() const { return primitiveCount; }
  void setPrimitiveCount(int count) { primitiveCount = count; }
  GLuint getVertexArray() const { return vertexArray; }
  GLuint getVertexBuffer() const { return vertexBuffer; }
  int getVertexBytes() const { return vertexBytes; }
  int getIndexBytes() const { return indexBytes; }
  const ParticleVertex* getClientVertices() const { return clientVertices.get(); }
  const uint16_t* getClientIndices() const { return clientIndices.get(); }

 private:
  bool drawsFromClientMemory(const DrawContext& context) const;

  int primitiveMode;
  GLuint vertexArray = 0;
  GLuint indexBuffer = 0;
  GLuint vertexBuffer = 0;
  GLuint cubeMap = 0;
  std::set<GLuint> textures;
  std::unique_ptr<ParticleVertex[]> clientVertices;
  std::unique_ptr<uint16_t[]> clientIndices;
  int vertexBytes = 0;
  int indexBytes = 0;
  int primitiveCount = 0;
  int verticesPerPrimitive = 0;
  glm::vec3 boundsCentre{0.0f};
  float boundsRadius = 0.0f;
  bool hasClientArrays = false;
  bool boundsComputed = false;
  std::unique_ptr<btTriangleMesh> collisionTriangles;
  std::unique_ptr<btGImpactMeshShape> collisionShape;
};
