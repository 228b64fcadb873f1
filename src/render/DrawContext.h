#pragma once

#include <glm/glm.hpp>

class Shader;

// What drawing one view needs to know, handed down from whoever draws to
// every object and mesh it draws: the program in use, the view's
// view-projection, the switches that change how meshes are drawn, and the
// counter of the triangles drawn.
struct DrawContext {
  Shader* program = nullptr;
  glm::mat4 viewProjection{1.0f};
  // Draw from the meshes' client-side copies instead of their buffers.
  bool unbufferedGeometry = false;
  // Skip objects whose bounds lie outside the view.
  bool frustumCulling = true;
  // Polygons are drawn as their edges: a screen-filling pass would paint
  // only the edges of its quad.
  bool wireFrame = false;
  // The frame's triangle counter, shared by every copy of the context; none
  // counts nothing.
  unsigned* triangleCount = nullptr;

  void addTriangles(int count) const {
    if (triangleCount) *triangleCount += static_cast<unsigned>(count);
  }
};
