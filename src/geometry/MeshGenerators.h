#pragma once

#include "geometry/Mesh.h"

// Meshes computed at start-up instead of read from files. Random values
// come from randomFloat in a fixed order, so an unseeded generator gives the
// same meshes on every run.
namespace meshgen {

// A 2 x 2 quad in the z = 0 plane facing +z, for full-screen passes.
void screenQuad(ParticleVertex** vertices, int* vertexBytes, uint16_t** indices, int* indexBytes, int* primitiveCount,
                int* verticesPerPrimitive);
// The sky cube with corners at +-500, faces turned inwards.
void skyboxCube(ParticleVertex** vertices, int* vertexBytes, uint16_t** indices, int* indexBytes, int* primitiveCount,
                int* verticesPerPrimitive);
// Room for 1000 particles of which the first ten are live seeds.
void particleSeed(ParticleVertex** vertices, int* vertexBytes, uint16_t** indices, int* indexBytes, int* primitiveCount,
                  int* verticesPerPrimitive);
// 200,000 dust particles spread over the arena.
void dustField(ParticleVertex** vertices, int* vertexBytes, uint16_t** indices, int* indexBytes, int* primitiveCount,
               int* verticesPerPrimitive);
// The wire cube of the arena with nine strips per face.
void arenaGrid(ParticleVertex** vertices, int* vertexBytes, uint16_t** indices, int* indexBytes, int* primitiveCount,
               int* verticesPerPrimitive);
// Ten flare sprites on a line, in a vertex array of their own.
void lensFlareStrip(GLuint* vertexArray, int* primitiveCount, int* verticesPerPrimitive);

}  // namespace meshgen
