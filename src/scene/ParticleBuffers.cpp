/*
 * Advances particles on the graphics card by reading one buffer and writing the other through
 * transform feedback, then swapping the two. After each step the mesh is pointed at the newly
 * written buffer and given its particle count, so the next draw shows the new state.
 */
#include "scene/ParticleBuffers.h"

#include "geometry/Mesh.h"
#include "render/Shader.h"

#include <utility>

namespace {

constexpr int kDrawingMode = 1;
constexpr int kSimulationMode = 2;

}  // namespace

ParticleBuffers::ParticleBuffers(Mesh* mesh) : mesh(mesh), readBuffer(mesh->getVertexBuffer()) {
  glGenBuffers(1, &ownBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, ownBuffer);
  // Sized like the mesh's buffer, since the two trade roles; its contents are undefined until the
  // first step writes them.
  glBufferData(GL_ARRAY_BUFFER, mesh->getVertexBytes(), nullptr, GL_DYNAMIC_COPY);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  writeBuffer = ownBuffer;
  glGenVertexArrays(1, &simulationArray);
}

ParticleBuffers::~ParticleBuffers() {
  // The mesh's own buffer is not deleted here, whichever role it holds after the swaps.
  glDeleteBuffers(1, &ownBuffer);
  glDeleteVertexArrays(1, &simulationArray);
}

unsigned ParticleBuffers::step(Shader* program, unsigned count, bool countWritten) {
  program->setShaderModeSwitch(kSimulationMode);
  glBindVertexArray(simulationArray);
  glBindBuffer(GL_ARRAY_BUFFER, readBuffer);
  setParticleVertexLayout();
  glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, writeBuffer);
  program->enableAttribArrays();
  glEnable(GL_RASTERIZER_DISCARD);

  GLuint query = 0;
  if (countWritten) {
    glGenQueries(1, &query);
    glBeginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, query);
  }
  glBeginTransformFeedback(GL_POINTS);
  glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(count));
  glEndTransformFeedback();
  unsigned written = count;
  if (countWritten) {
    glEndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
    GLuint result = 0;
    // Waits until the graphics card has finished the count. Without countWritten, the step assumes
    // that as many particles came out as went in.
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &result);
    written = result;
    glDeleteQueries(1, &query);
  }

  glDisable(GL_RASTERIZER_DISCARD);
  program->disableAttribArrays();
  // From here readBuffer names the newest particles, which the mesh draws and the next step reads.
  std::swap(readBuffer, writeBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
  glBindVertexArray(0);
  mesh->setPrimitiveCount(static_cast<int>(written));
  mesh->drawFrom(readBuffer);
  return written;
}

void setParticleDrawingMode(Shader& program) { program.setShaderModeSwitch(kDrawingMode); }
