#pragma once

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <vector>

// Where the dust grains have drifted, and which of them two cameras can
// show. Each grain drifts at its own steady velocity; what leaves the arena
// through a wall re-enters through the opposite one. The grains are kept
// sorted by the cell of the arena they stood in when last sorted; since then
// a cell's grains can have drifted only so far, so a cell whose box, widened
// by that, lies outside both views is passed over whole.
class DustField {
 public:
  // A grain either view can show: its index in the field and where it is.
  struct Grain {
    uint32_t index;
    glm::vec3 position;
  };

  // Grain i starts at starts[i] and moves by velocities[i] each second, in
  // the cube of the given half size around the origin.
  DustField(std::vector<glm::vec3> starts, std::vector<glm::vec3> velocities, float halfSize);

  // Where grain i is after the given seconds of drift.
  glm::vec3 positionAt(uint32_t index, float time) const;
  // The grains at depths 0.5 to 50 of either view, and a little beyond the
  // picture's edge, after the given seconds of drift; in no set order.
  void select(float time, const glm::mat4 (&viewProjections)[2], std::vector<Grain>& seen);

  size_t size() const { return starts.size(); }

  // The six half-spaces of what a view keeps, as (normal, offset) with
  // dot(normal, p) + offset >= 0 inside.
  using Sides = std::array<glm::vec4, 6>;

 private:
  // Sorts the grains by their cell at the given time.
  void sortAt(float time);
  // Whether a cell, widened by the drift since the sorting, reaches into
  // each of the two views, directly or through a wall.
  std::array<bool, 2> cellReaches(int cell, float widening, const Sides (&views)[2]) const;

  std::vector<glm::vec3> starts;
  std::vector<glm::vec3> velocities;
  float halfSize;
  // Speed of the fastest grain: how far a cell can widen each second.
  float fastest = 0.0f;

  // The grains sorted by cell: where each stood at sortedAt, its velocity
  // and its index in the field; cell c holds cellBegins[c] to
  // cellBegins[c + 1].
  float sortedAt = 0.0f;
  bool sorted = false;
  std::vector<glm::vec3> sortedPositions;
  std::vector<glm::vec3> sortedVelocities;
  std::vector<uint32_t> sortedIndices;
  std::vector<uint32_t> cellBegins;
};
