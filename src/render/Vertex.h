#pragma once

#include <glm/glm.hpp>

#include <cstdint>

// The vertex record of every mesh buffer and of the particle buffers that
// transform feedback writes; its field order is the order of the feedback
// outputs, so a written buffer can be drawn and fed back as it is.
struct ParticleVertex {
  glm::vec4 texCoord{0.0f, 0.0f, 0.0f, 0.0f};
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  glm::vec3 normal{0.0f, 0.0f, 1.0f};
  glm::vec4 position{0.0f, 0.0f, 0.0f, 1.0f};
};
static_assert(sizeof(ParticleVertex) == 60, "ParticleVertex is 60 bytes in every buffer");

// One lens-flare sprite.
struct FlareVertex {
  glm::vec3 position{0.0f, 0.0f, 0.0f};
  float size = 1.0f;
  int32_t type = 1;
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
};
static_assert(sizeof(FlareVertex) == 36, "FlareVertex is 36 bytes");
