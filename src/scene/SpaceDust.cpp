#include "scene/SpaceDust.h"

#include "geometry/Mesh.h"
#include "geometry/MeshManager.h"
#include "scene/Camera.h"
#include "scene/ParticleBuffers.h"

#include <glm/gtc/type_ptr.hpp>

namespace {

// Every grain of the field.
GLsizei fieldSize(const Mesh& mesh) { return static_cast<GLsizei>(mesh.getVertexBytes() / sizeof(ParticleVertex)); }

}  // namespace

SpaceDust::SpaceDust(const Camera* first, const Camera* second)
    : Object(MeshId::DustField), cameras{first, second}, selection("SpaceDustSelection") {
  selection.setAttributeMask(attribute::All);
  selection.setUniformMask(uniform::Time);
  selection.setOptions(shaderOption::TransformFeedback | shaderOption::GeometryStage);
  selection.build();
  viewProjectionsLocation = glGetUniformLocation(selection.id(), "viewProjections");

  glGenVertexArrays(1, &seedArray);
  glBindVertexArray(seedArray);
  glBindBuffer(GL_ARRAY_BUFFER, mesh->getVertexBuffer());
  setParticleVertexLayout();
  glBindVertexArray(0);

  // Room for the whole field: a selection can never overflow it.
  glGenBuffers(1, &selectionBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, selectionBuffer);
  glBufferData(GL_ARRAY_BUFFER, mesh->getVertexBytes(), nullptr, GL_DYNAMIC_COPY);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glGenQueries(1, &selectedQuery);
  mesh->drawFrom(selectionBuffer);
}

SpaceDust::~SpaceDust() {
  glDeleteQueries(1, &selectedQuery);
  glDeleteBuffers(1, &selectionBuffer);
  glDeleteVertexArrays(1, &seedArray);
  selection.destroy();
}

bool SpaceDust::SelectionInputs::operator==(const SelectionInputs& other) const {
  return time == other.time && viewProjections[0] == other.viewProjections[0] &&
         viewProjections[1] == other.viewProjections[1];
}

// The drawing mode, with only the selected grains; drawn from the start
// records themselves when geometry comes from client memory.
void SpaceDust::activate(const DrawContext& context) {
  const int grains = context.unbufferedGeometry ? fieldSize(*mesh) : static_cast<int>(selectForCameras());
  mesh->setPrimitiveCount(grains);
  Object::activate(context);
  if (context.program) setParticleDrawingMode(*context.program);
}

void SpaceDust::update(float dt) { driftTime += dt; }

unsigned SpaceDust::selectForCameras() {
  const SelectionInputs inputs = currentInputs();
  if (!(inputs == selectedFor)) {
    selectedCount = select(inputs);
    selectedFor = inputs;
  }
  return selectedCount;
}

SpaceDust::SelectionInputs SpaceDust::currentInputs() const {
  SelectionInputs inputs;
  inputs.time = getDriftTime();
  inputs.viewProjections[0] = cameras[0]->getViewProjection();
  inputs.viewProjections[1] = cameras[1]->getViewProjection();
  return inputs;
}

// One pass over the whole field; the current program is restored after it.
unsigned SpaceDust::select(const SelectionInputs& inputs) {
  GLint drawingProgram = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &drawingProgram);
  glUseProgram(selection.id());
  selection.setTime(inputs.time);
  glUniformMatrix4fv(viewProjectionsLocation, 2, GL_FALSE, glm::value_ptr(inputs.viewProjections[0]));

  glBindVertexArray(seedArray);
  selection.enableAttribArrays();
  glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, selectionBuffer);
  glEnable(GL_RASTERIZER_DISCARD);
  glBeginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, selectedQuery);
  glBeginTransformFeedback(GL_POINTS);
  glDrawArrays(GL_POINTS, 0, fieldSize(*mesh));
  glEndTransformFeedback();
  glEndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
  glDisable(GL_RASTERIZER_DISCARD);
  glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
  selection.disableAttribArrays();
  glBindVertexArray(0);
  glUseProgram(static_cast<GLuint>(drawingProgram));

  GLuint written = 0;
  glGetQueryObjectuiv(selectedQuery, GL_QUERY_RESULT, &written);
  return written;
}
