#include "geometry/Mesh.h"

#include "core/Game.h"
#include "render/Shader.h"
#include "render/ShaderManager.h"

#include <BulletCollision/Gimpact/btGImpactShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#include <cstdlib>
#include <iostream>

namespace {

// 16-bit indices address at most this many vertices.
constexpr unsigned kMaxVertices = 65536;

constexpr GLint kMinificationFilters[] = {
    GL_NEAREST, GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_NEAREST,
    GL_LINEAR_MIPMAP_LINEAR,
};

[[noreturn]] void failImport(const std::string& message) {
  std::cerr << message << std::endl;
  std::exit(1);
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
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  setParticleVertexLayout();
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Mesh::createBuffers(ParticleVertex* vertices, int vertexBytes, uint16_t* indices, int indexBytes,
                         int primitiveCount, int verticesPerPrimitive) {
  glGenVertexArrays(1, &vertexArray);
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
  hasClientArrays = false;
}

void Mesh::loadFromFile(const std::string& path) {
  std::cout << "Mesh::loadFromFile: loading " << path << std::endl;
  Assimp::Importer importer;
  const aiScene* scene =
      importer.ReadFile(path, aiProcess_CalcTangentSpace | aiProcess_Triangulate | aiProcess_SortByPType);
  if (!scene || !scene->mMeshes || scene->mNumMeshes == 0)
    failImport("Mesh::loadFromFile: failed importing file: " + std::string(importer.GetErrorString()));
  if (scene->mNumMeshes > 1)
    std::cerr << "Mesh::loadFromFile: the file >" << path
              << "< contains more than one mesh. they will be merged into one dozizo mesh." << std::endl;

  unsigned vertexCount = 0;
  unsigned faceCount = 0;
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    vertexCount += scene->mMeshes[m]->mNumVertices;
    faceCount += scene->mMeshes[m]->mNumFaces;
  }
  // Wrapping indices would silently draw the wrong triangles.
  if (vertexCount > kMaxVertices)
    failImport("Mesh::loadFromFile: the file >" + path + "< has " + std::to_string(vertexCount) +
               " vertices, more than the " + std::to_string(kMaxVertices) + " that 16-bit indices can address");
  if (vertexCount == 0) failImport("Mesh::loadFromFile: failed importing file: >" + path + "< has no vertices");

  auto* vertices = new ParticleVertex[vertexCount];
  auto* indices = new uint16_t[3 * static_cast<size_t>(faceCount)];
  unsigned base = 0;
  unsigned triangles = 0;
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    const aiMesh* mesh = scene->mMeshes[m];
    const bool hasTexCoords = mesh->mTextureCoords[0] && mesh->mNumVertices > 0;
    const bool hasColours = mesh->mColors[0] && mesh->mNumVertices > 0;
    if (!hasTexCoords)
      std::cerr << "Mesh::loadFromFile: the file >" << path << "< contains no texture coordinates" << std::endl;
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
      const aiFace& face = mesh->mFaces[f];
      if (face.mNumIndices != 3) {
        std::cerr << "Mesh::loadFromFile: error, while importing file >" << path
                  << "<, wrong face vertex count. the model must consist of triangles only. it will be broken "
                     "probably.."
                  << std::endl;
        continue;
      }
      for (unsigned k = 0; k < 3; ++k) indices[3 * triangles + k] = static_cast<uint16_t>(face.mIndices[k] + base);
      ++triangles;
    }
    for (unsigned v = 0; v < mesh->mNumVertices; ++v, ++base) {
      ParticleVertex& out = vertices[base];
      out.position = glm::vec4(mesh->mVertices[v].x, mesh->mVertices[v].y, mesh->mVertices[v].z, 1.0f);
      if (mesh->mNormals) out.normal = glm::vec3(mesh->mNormals[v].x, mesh->mNormals[v].y, mesh->mNormals[v].z);
      if (hasTexCoords) {
        out.texCoord.x = mesh->mTextureCoords[0][v].x;
        out.texCoord.y = mesh->mTextureCoords[0][v].y;
      }
      if (hasColours) out.color = glm::vec4(mesh->mColors[0][v].r, mesh->mColors[0][v].g, mesh->mColors[0][v].b, 1.0f);
    }
  }

  createBuffers(vertices, static_cast<int>(sizeof(ParticleVertex) * vertexCount), indices,
                static_cast<int>(sizeof(uint16_t) * 3 * triangles), static_cast<int>(triangles), 3);
  computeBounds(vertices, static_cast<int>(vertexCount));
  boundsComputed = true;
  buildCollisionShape(static_cast<int>(triangles));
}

void Mesh::buildCollisionShape(int triangleCount) {
  collisionTriangles = std::make_unique<btTriangleMesh>();
  const auto corner = [this](uint16_t index) {
    const glm::vec4& p = clientVertices[index].position;
    return btVector3(p.x, p.y, p.z);
  };
  for (int t = 0; t < triangleCount; ++t) {
    const uint16_t* tri = &clientIndices[3 * t];
    collisionTriangles->addTriangle(corner(tri[0]), corner(tri[1]), corner(tri[2]), false);
  }
  collisionShape = std::make_unique<btGImpactMeshShape>(collisionTriangles.get());
  collisionShape->updateBound();
  collisionShape->setMargin(0.01f);
}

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

bool Mesh::drawsFromClientMemory() const { return hasClientArrays && Game::instance()->isUnbufferedGeometry(); }

void Mesh::bindVertexArray() const { glBindVertexArray(drawsFromClientMemory() ? 0 : vertexArray); }

void Mesh::setTextureFilter(int mode) const {
  const bool known = mode >= 0 && mode < static_cast<int>(std::size(kMinificationFilters));
  for (GLuint texture : textures) {
    glBindTexture(GL_TEXTURE_2D, texture);
    if (known) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, kMinificationFilters[mode]);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

void Mesh::draw(const glm::mat4& model, const glm::mat4& viewProjection) {
  Shader* program = Game::instance()->getShaderManager()->current();
  if (!program) return;
  program->setMatrices(model, viewProjection);
  program->bindCubeMap(cubeMap);
  program->bindColorMaps(textures);

  const void* indexPointer = nullptr;
  if (drawsFromClientMemory()) {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    setParticleVertexLayoutAt(clientVertices.get());
    indexPointer = clientIndices.get();
  }
  program->enableAttribArrays();
  if (primitiveMode == GL_TRIANGLES) Game::instance()->addTriangles(primitiveCount);
  if (primitiveMode != GL_POINTS)
    glDrawElements(primitiveMode, verticesPerPrimitive * primitiveCount, GL_UNSIGNED_SHORT, indexPointer);
  else
    glDrawArrays(GL_POINTS, 0, primitiveCount);
  program->disableAttribArrays();
}
