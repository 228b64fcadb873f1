#include "scene/SpaceDust.h"

#include "geometry/Mesh.h"
#include "scene/Camera.h"
#include "scene/Limes.h"
#include "scene/ParticleBuffers.h"

#include <utility>

namespace {

// Units per second a grain drifts along its record's normal.
constexpr float kDriftSpeed = 0.3f;

// Every grain of the field.
size_t fieldSize(const Mesh& mesh) { return static_cast<size_t>(mesh.getVertexBytes()) / sizeof(ParticleVertex); }

// The field of the start records: each grain at its position, drifting
// along its normal.
DustField driftingField(const Mesh& mesh) {
  const ParticleVertex* records = mesh.getClientVertices();
  std::vector<glm::vec3> starts;
  std::vector<glm::vec3> velocities;
  for (size_t i = 0; i < fieldSize(mesh); ++i) {
    starts.emplace_back(records[i].position);
    velocities.push_back(records[i].normal * kDriftSpeed);
  }
  return DustField(std::move(starts), std::move(velocities), Limes::kHalfSize);
}

}  // namespace

SpaceDust::SpaceDust(const Camera* first, const Camera* second)
    : Object(MeshId::DustField), cameras{first, second}, field(driftingField(*mesh)) {
  glGenBuffers(1, &selectionBuffer);
  mesh->drawFrom(selectionBuffer);
}

SpaceDust::~SpaceDust() { glDeleteBuffers(1, &selectionBuffer); }

bool SpaceDust::SelectionInputs::operator==(const SelectionInputs& other) const {
  return time == other.time && viewProjections[0] == other.viewProjections[0] &&
         viewProjections[1] == other.viewProjections[1];
}

// The drawing mode, with only the selected grains; drawn from the start
// records themselves when geometry comes from client memory.
void SpaceDust::activate(const DrawContext& context) {
  const size_t grains = context.unbufferedGeometry ? fieldSize(*mesh) : selectForCameras();
  mesh->setPrimitiveCount(static_cast<int>(grains));
  Object::activate(context);
  if (context.program) setParticleDrawingMode(*context.program);
}

void SpaceDust::update(float dt) { driftTime += dt; }

unsigned SpaceDust::selectForCameras() {
  const SelectionInputs inputs = currentInputs();
  if (!(inputs == selectedFor)) {
    select(inputs);
    selectedFor = inputs;
  }
  return static_cast<unsigned>(selected.size());
}

SpaceDust::SelectionInputs SpaceDust::currentInputs() const {
  SelectionInputs inputs;
  inputs.time = getDriftTime();
  inputs.viewProjections[0] = cameras[0]->getViewProjection();
  inputs.viewProjections[1] = cameras[1]->getViewProjection();
  return inputs;
}

// The buffer gets new storage each time, so that GL need not wait for the
// frame that still draws the last selection.
void SpaceDust::select(const SelectionInputs& inputs) {
  field.select(inputs.time, inputs.viewProjections, seen);
  const ParticleVertex* records = mesh->getClientVertices();
  selected.clear();
  for (const DustField::Grain& grain : seen) {
    selected.push_back(records[grain.index]);
    selected.back().position = glm::vec4(grain.position, 1.0f);
  }
  glBindBuffer(GL_ARRAY_BUFFER, selectionBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(selected.size() * sizeof(ParticleVertex)), selected.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}
