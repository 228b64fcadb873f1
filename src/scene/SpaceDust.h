#pragma once

#include <GL/glew.h>
#include <glm/glm.hpp>

#include "render/Vertex.h"
#include "scene/DustField.h"
#include "scene/Object.h"

#include <vector>

class Camera;

// 200,000 faint points through the arena that show speed and depth. Each
// grain drifts along its own direction; where it is follows from its start,
// its direction and the time. Before a frame's first view draws it, the
// processor works out which grains either camera can show (about a
// hundredth of the field) from its copy of the start records, and both views
// draw only those.
class SpaceDust : public Object {
 public:
  // The grains are kept for the two players' cameras.
  SpaceDust(const Camera* first, const Camera* second);
  ~SpaceDust() override;
  SpaceDust(const SpaceDust&) = delete;
  SpaceDust& operator=(const SpaceDust&) = delete;

  void activate(const DrawContext& context) override;
  void update(float dt) override;

  // The grains kept for the cameras as they stand now, drifted and packed in
  // getSelectionBuffer; selects them first if the time or a camera moved.
  unsigned selectForCameras();
  GLuint getSelectionBuffer() const { return selectionBuffer; }
  float getDriftTime() const { return static_cast<float>(driftTime); }

 private:
  // What a selection was made for: the drift time and both cameras.
  struct SelectionInputs {
    float time = -1.0f;
    glm::mat4 viewProjections[2];
    bool operator==(const SelectionInputs& other) const;
  };

  SelectionInputs currentInputs() const;
  // Fills the selection buffer with the grains either camera can show.
  void select(const SelectionInputs& inputs);

  const Camera* cameras[2];
  DustField field;
  // The grains kept for the cameras, and their records; reused from frame
  // to frame.
  std::vector<DustField::Grain> seen;
  std::vector<ParticleVertex> selected;
  GLuint selectionBuffer = 0;
  // Seconds of drift; double so a long match keeps whole-frame steps.
  double driftTime = 0.0;
  SelectionInputs selectedFor;
};
