/*
 * Computes the built-in meshes on the CPU. The generators that return arrays allocate them, fill
 * them and pass them through emit, which turns record counts into byte sizes; the caller then owns
 * the arrays and uploads them. The lens flare instead creates its own GL objects, so it needs a
 * current context. Random values are drawn one after another from a shared sequence, so adding,
 * removing or reordering a draw changes what follows it.
 */
#include "geometry/MeshGenerators.h"

#include "maths/Random.h"
#include "render/Shader.h"

#include <array>

namespace {

constexpr int kDustParticles = 200000;
constexpr int kParticleRoom = 1000;
constexpr int kLiveSeeds = 10;

// Hands a finished pair of arrays to the caller's out-parameters.
void emit(ParticleVertex* vertices, int vertexCount, uint16_t* indices, int indexCount, int primitives,
          int perPrimitive, ParticleVertex** outVertices, int* vertexBytes, uint16_t** outIndices, int* indexBytes,
          int* primitiveCount, int* verticesPerPrimitive) {
  *outVertices = vertices;
  *vertexBytes = static_cast<int>(sizeof(ParticleVertex)) * vertexCount;
  *outIndices = indices;
  *indexBytes = static_cast<int>(sizeof(uint16_t)) * indexCount;
  *primitiveCount = primitives;
  *verticesPerPrimitive = perPrimitive;
}

// Each draw is its own statement because the order in which constructor arguments in parentheses
// are evaluated is unspecified; x, y and z must take their values in that order.
glm::vec3 randomVec3(float min, float max) {
  const float x = randomFloat(min, max);
  const float y = randomFloat(min, max);
  const float z = randomFloat(min, max);
  return {x, y, z};
}

}  // namespace

namespace meshgen {

void screenQuad(ParticleVertex** vertices, int* vertexBytes, uint16_t** indices, int* indexBytes, int* primitiveCount,
                int* verticesPerPrimitive) {
  auto* v = new ParticleVertex[4];
  const std::array<glm::vec2, 4> corners{{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}};
  for (int i = 0; i < 4; ++i) {
    v[i].position = glm::vec4(corners[i], 0.0f, 1.0f);
    // Maps -1..1 to 0..1, so the corner (-1, 1) gets the texture coordinate (0, 1).
    v[i].texCoord = glm::vec4((corners[i] + 1.0f) * 0.5f, 0.0f, 0.0f);
  }
  // Both triangles run counter-clockwise seen from +z, which makes that the front under GL's
  // default winding.
  auto* idx = new uint16_t[6]{2, 1, 0, 3, 2, 0};
  emit(v, 4, idx, 6, 2, 3, vertices, vertexBytes, indices, indexBytes, primitiveCount, verticesPerPrimitive);
}

void skyboxCube(ParticleVertex** vertices, int* vertexBytes, uint16_t** indices, int* indexBytes, int* primitiveCount,
                int* verticesPerPrimitive) {
  auto* v = new ParticleVertex[8];
  const std::array<glm::vec3, 8> corners{{{500, 500, 500},
                                          {-500, 500, 500},
                                          {-500, 500, -500},
                                          {500, 500, -500},
                                          {500, -500, 500},
                                          {-500, -500, 500},
                                          {-500, -500, -500},
                                          {500, -500, -500}}};
  for (int i = 0; i < 8; ++i) v[i].position = glm::vec4(corners[i], 1.0f);
  // The winding makes the inner sides the front. The first triangle, 0, 5, 1, lies in the z = 500
  // face and its normal points to -z, towards the centre.
  auto* idx = new uint16_t[36]{0, 5, 1, 0, 4, 5, 3, 2, 6, 3, 6, 7, 2, 1, 5, 2, 5, 6,
                               0, 3, 7, 0, 7, 4, 0, 1, 2, 0, 2, 3, 7, 6, 5, 7, 5, 4};
  emit(v, 8, idx, 36, 12, 3, vertices, vertexBytes, indices, indexBytes, primitiveCount, verticesPerPrimitive);
}

void particleSeed(ParticleVertex** vertices, int* vertexBytes, uint16_t** indices, int* indexBytes, int* primitiveCount,
                  int* verticesPerPrimitive) {
  auto* v = new ParticleVertex[kParticleRoom];
  for (int i = 0; i < kParticleRoom; ++i) {
    v[i].texCoord = glm::vec4(-10.0f, -10.0f, 0.0f, 0.0f);
    v[i].color = glm::vec4(0.0f);
    v[i].normal = glm::vec3(0.0f);
  }
  // Overwrites the first ten of the records filled above, so it must run after that loop.
  for (int i = 0; i < kLiveSeeds; ++i) {
    v[i].texCoord = glm::vec4(0.0f, -5.0f, 0.0f, 0.0f);
    v[i].position = glm::vec4(randomVec3(-0.1f, 0.1f), 1.0f);
    v[i].normal = randomVec3(-1.0f, 1.0f);
  }
  auto* idx = new uint16_t[kParticleRoom];
  for (int i = 0; i < kParticleRoom; ++i) idx[i] = static_cast<uint16_t>(i);
  // The byte sizes cover all 1000 records while the primitive count is ten, so the buffer has
  // spare room but only the seeds are drawn until the count is raised.
  emit(v, kParticleRoom, idx, kParticleRoom, kLiveSeeds, 1, vertices, vertexBytes, indices, indexBytes, primitiveCount,
       verticesPerPrimitive);
}

void dustField(ParticleVertex** vertices, int* vertexBytes, uint16_t** indices, int* indexBytes, int* primitiveCount,
               int* verticesPerPrimitive) {
  auto* v = new ParticleVertex[kDustParticles];
  auto* idx = new uint16_t[kDustParticles];
  for (int i = 0; i < kDustParticles; ++i) {
    v[i].position = glm::vec4(randomVec3(-100.0f, 100.0f), 1.0f);
    v[i].color = glm::vec4(randomVec3(0.7f, 0.9f), 0.7f);
    v[i].normal = randomVec3(-1.0f, 1.0f);
    // Drawn into locals for a fixed order, as in randomVec3. Each particle uses eleven random
    // values: three each for position, colour and normal, then these two.
    const float u = randomFloat(0.0f, 10.0f);
    const float w = randomFloat(0.0f, 1.0f);
    v[i].texCoord = glm::vec4(u, w, 0.0f, 0.0f);
    idx[i] = static_cast<uint16_t>(i);
  }
  emit(v, kDustParticles, idx, kDustParticles, kDustParticles, 1, vertices, vertexBytes, indices, indexBytes,
       primitiveCount, verticesPerPrimitive);
}

void arenaGrid(ParticleVertex** vertices, int* vertexBytes, uint16_t** indices, int* indexBytes, int* primitiveCount,
               int* verticesPerPrimitive) {
  // 8 cube corners plus 3 axes * 8 grid values * 4 ring corners make 104 records.
  constexpr int kRecords = 104;
  // 4 edges along x plus 26 closed loops of 4 lines make 108 lines.
  constexpr int kLines = 108;
  auto* v = new ParticleVertex[kRecords];
  for (int i = 0; i < kRecords; ++i) {
    v[i].color = glm::vec4(0.0f, 0.8f, 0.0f, 1.0f);
    v[i].normal = glm::vec3(2.0f);
  }
  const std::array<glm::vec3, 8> corners{
      {{-5, -5, -5}, {-5, 5, -5}, {-5, 5, 5}, {-5, -5, 5}, {5, -5, -5}, {5, 5, -5}, {5, 5, 5}, {5, -5, 5}}};
  for (int i = 0; i < 8; ++i) v[i].position = glm::vec4(corners[i], 1.0f);

  // Eight inner grid values, 10/9 apart, from about -3.89 to 3.89. They cut the edge from -5 to 5
  // into nine equal strips.
  std::array<float, 8> c{};
  c[0] = -3.8888888f;
  for (int k = 1; k < 8; ++k) c[k] = c[k - 1] + 1.1111111640930176f;
  // One ring around the cube per grid value and axis.
  const std::array<glm::vec2, 4> ring{{{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}};
  int record = 8;
  for (int axis = 0; axis < 3; ++axis)
    for (int k = 0; k < 8; ++k)
      for (const glm::vec2& corner : ring) {
        // The grid value on this axis, the ring's corner on the other two.
        glm::vec3 p(corner.x, corner.y, 0.0f);
        // For the ring corner (5, -5) and grid value c, axis 0 gives (c, 5, -5), axis 1 (5, c, -5)
        // and axis 2 (5, -5, c).
        p = axis == 0 ? glm::vec3(c[k], p.x, p.y) : axis == 1 ? glm::vec3(p.x, c[k], p.y) : glm::vec3(p.x, p.y, c[k]);
        v[record++].position = glm::vec4(p, 1.0f);
      }

  auto* idx = new uint16_t[2 * kLines];
  int n = 0;
  // Corners i and i + 4 differ only in x, so these are the four edges that join the faces x = -5
  // and x = 5.
  for (int i = 0; i < 4; ++i) {
    idx[n++] = static_cast<uint16_t>(i);
    idx[n++] = static_cast<uint16_t>(i + 4);
  }
  // Every four records in a row form a loop: the first two groups are the x = -5 and x = 5 faces,
  // the other 24 the rings. The modulo closes each loop; group 2 joins 8-9, 9-10, 10-11 and 11-8.
  // This relies on the corners and rings being stored in walking order.
  for (int g = 0; g < 26; ++g)
    for (int k = 0; k < 4; ++k) {
      idx[n++] = static_cast<uint16_t>(4 * g + k);
      idx[n++] = static_cast<uint16_t>(4 * g + (k + 1) % 4);
    }
  emit(v, kRecords, idx, 2 * kLines, kLines, 2, vertices, vertexBytes, indices, indexBytes, primitiveCount,
       verticesPerPrimitive);
}

void lensFlareStrip(GLuint* vertexArray, int* primitiveCount, int* verticesPerPrimitive) {
  constexpr int kSprites = 10;
  constexpr std::array<float, kSprites> kSizes{1.0f, 0.9f, 0.2f, 0.3f, 0.6f, 0.1f, 0.4f, 0.3f, 0.2f, 0.6f};
  constexpr std::array<int32_t, kSprites> kTypes{1, 1, 0, 2, 1, 1, 2, 0, 1, 1};
  std::array<FlareVertex, kSprites> sprites{};
  // Ten sprites with a step of 2/9 run from x = -1 to about x = 1.
  float t = -1.0f;
  for (int i = 0; i < kSprites; ++i) {
    sprites[i].position = glm::vec3(t, 0.0f, 0.0f);
    t += 0.2222222238779068f;
    // Colour comes before alpha in the random sequence; drawing both inside one constructor call
    // would leave that order open.
    const glm::vec3 rgb = randomVec3(0.0f, 1.0f);
    sprites[i].color = glm::vec4(rgb, randomFloat(0.8f, 1.0f));
    sprites[i].size = kSizes[i];
    sprites[i].type = kTypes[i];
  }
  std::array<uint16_t, kSprites> idx{};
  for (int i = 0; i < kSprites; ++i) idx[i] = static_cast<uint16_t>(i);

  glGenVertexArrays(1, vertexArray);
  // Bound before the index buffer and the layout, so that it records both. The uploads copy the
  // local arrays, which end with this function.
  glBindVertexArray(*vertexArray);
  GLuint buffers[2];
  glGenBuffers(2, buffers);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
  glBufferData(GL_ARRAY_BUFFER, sizeof(sprites), sprites.data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(idx), idx.data(), GL_STATIC_DRAW);
  *primitiveCount = kSprites;
  *verticesPerPrimitive = 1;
  setFlareVertexLayout();
  glBindVertexArray(0);
}

}  // namespace meshgen
