#include "scene/SpaceDust.h"

#include "geometry/Mesh.h"
#include "scene/Camera.h"
#include "scene/Limes.h"
#include "scene/ParticleBuffers.h"

#include <cmath>

namespace {

// Units per second a grain drifts along its record's normal.
constexpr float kDriftSpeed = 0.3f;
// The view depths the drawing shows grains at (its nearFadeStart and fadeEnd).
constexpr float kNearestShown = 0.5f;
constexpr float kFarthestShown = 50.0f;
// Share of the view depth a grain may lie outside the picture's edge and
// still be kept: its point, up to 8 pixels wide, may reach into the picture.
constexpr float kEdgeMargin = 1.25f;

// Every grain of the field.
size_t fieldSize(const Mesh& mesh) { return static_cast<size_t>(mesh.getVertexBytes()) / sizeof(ParticleVertex); }

// What leaves the arena through a wall re-enters through the opposite one.
float wrapped(float coordinate) {
  constexpr float kWidth = 2.0f * Limes::kHalfSize;
  const float shifted = coordinate + Limes::kHalfSize;
  // Most grains are still inside: no floor, which is a library call here.
  if (shifted >= 0.0f && shifted < kWidth) return coordinate;
  return shifted - kWidth * std::floor(shifted / kWidth) - Limes::kHalfSize;
}

// Whether the view can show a grain at this world position; the depth is
// tested first, as it rules out most of the field.
bool inView(const glm::mat4& viewProjection, const glm::vec3& p) {
  const glm::mat4& m = viewProjection;
  const float w = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
  if (w <= kNearestShown || w >= kFarthestShown) return false;
  const float reach = w * kEdgeMargin;
  const float x = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
  if (std::abs(x) > reach) return false;
  const float y = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
  return std::abs(y) <= reach;
}

}  // namespace

SpaceDust::SpaceDust(const Camera* first, const Camera* second)
    : Object(MeshId::DustField), cameras{first, second} {
  const ParticleVertex* field = mesh->getClientVertices();
  const size_t count = fieldSize(*mesh);
  starts.reserve(count);
  driftPerSecond.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    starts.emplace_back(field[i].position);
    driftPerSecond.push_back(field[i].normal * kDriftSpeed);
  }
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

// One pass over the whole field. The buffer gets new storage each time, so
// that GL need not wait for the frame that still draws the last selection.
void SpaceDust::select(const SelectionInputs& inputs) {
  const ParticleVertex* field = mesh->getClientVertices();
  selected.clear();
  for (size_t i = 0; i < starts.size(); ++i) {
    const glm::vec3 moved = starts[i] + driftPerSecond[i] * inputs.time;
    const glm::vec3 position(wrapped(moved.x), wrapped(moved.y), wrapped(moved.z));
    if (!inView(inputs.viewProjections[0], position) && !inView(inputs.viewProjections[1], position)) continue;
    selected.push_back(field[i]);
    selected.back().position = glm::vec4(position, 1.0f);
  }
  glBindBuffer(GL_ARRAY_BUFFER, selectionBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(selected.size() * sizeof(ParticleVertex)), selected.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}
