#include "scene/DustField.h"

#include <glm/gtc/matrix_access.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

// The view depths the drawing shows grains at (its nearFadeStart and fadeEnd).
constexpr float kNearestShown = 0.5f;
constexpr float kFarthestShown = 50.0f;
// Share of the view depth a grain may lie outside the picture's edge and
// still be kept: its point, up to 8 pixels wide, may reach into the picture.
constexpr float kEdgeMargin = 1.25f;
// Cells along each axis of the arena: 20 units each in the 200-unit arena,
// about 200 grains of the 200,000.
constexpr int kCellsPerAxis = 10;
constexpr int kCells = kCellsPerAxis * kCellsPerAxis * kCellsPerAxis;
// Units a cell may widen by before the grains are sorted again (a few
// seconds of drift).
constexpr float kLargestWidening = 2.0f;

// The coordinate brought back into [-halfSize, halfSize).
float wrapped(float coordinate, float halfSize) {
  const float shifted = coordinate + halfSize;
  const float width = 2.0f * halfSize;
  // Most grains are still inside: no floor, which is a library call here.
  if (shifted >= 0.0f && shifted < width) return coordinate;
  return shifted - width * std::floor(shifted / width) - halfSize;
}

glm::vec3 wrapped(const glm::vec3& position, float halfSize) {
  return {wrapped(position.x, halfSize), wrapped(position.y, halfSize), wrapped(position.z, halfSize)};
}

// Whether the view can show a grain at this world position; the depth is
// tested first, as it rules out most grains.
bool inView(const glm::mat4& m, const glm::vec3& p) {
  const float w = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
  if (w <= kNearestShown || w >= kFarthestShown) return false;
  const float reach = w * kEdgeMargin;
  const float x = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
  if (std::abs(x) > reach) return false;
  const float y = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
  return std::abs(y) <= reach;
}

// The sides of what inView keeps.
DustField::Sides sidesOf(const glm::mat4& m) {
  const glm::vec4 x = glm::row(m, 0);
  const glm::vec4 y = glm::row(m, 1);
  const glm::vec4 w = glm::row(m, 3);
  return {w - glm::vec4(0, 0, 0, kNearestShown),
          glm::vec4(0, 0, 0, kFarthestShown) - w,
          kEdgeMargin * w - x,
          kEdgeMargin * w + x,
          kEdgeMargin * w - y,
          kEdgeMargin * w + y};
}

// Whether some point of the box lies inside every side.
bool boxInside(const DustField::Sides& sides, const glm::vec3& low, const glm::vec3& high) {
  for (const glm::vec4& side : sides) {
    const glm::vec3 farthest(side.x > 0.0f ? high.x : low.x, side.y > 0.0f ? high.y : low.y,
                             side.z > 0.0f ? high.z : low.z);
    if (glm::dot(glm::vec3(side), farthest) + side.w < 0.0f) return false;
  }
  return true;
}

int cellOf(const glm::vec3& position, float halfSize) {
  const float cellSize = 2.0f * halfSize / kCellsPerAxis;
  int index = 0;
  for (int axis = 2; axis >= 0; --axis) {
    const int cell = std::clamp(static_cast<int>((position[axis] + halfSize) / cellSize), 0, kCellsPerAxis - 1);
    index = index * kCellsPerAxis + cell;
  }
  return index;
}

}  // namespace

DustField::DustField(std::vector<glm::vec3> starts, std::vector<glm::vec3> velocities, float halfSize)
    : starts(std::move(starts)), velocities(std::move(velocities)), halfSize(halfSize) {
  for (const glm::vec3& velocity : this->velocities) fastest = std::max(fastest, glm::length(velocity));
}

glm::vec3 DustField::positionAt(uint32_t index, float time) const {
  return wrapped(starts[index] + velocities[index] * time, halfSize);
}

void DustField::sortAt(float time) {
  std::vector<glm::vec3> positions(starts.size());
  std::vector<int> cells(starts.size());
  cellBegins.assign(kCells + 1, 0);
  for (size_t i = 0; i < starts.size(); ++i) {
    positions[i] = positionAt(static_cast<uint32_t>(i), time);
    cells[i] = cellOf(positions[i], halfSize);
    ++cellBegins[cells[i] + 1];
  }
  for (int c = 0; c < kCells; ++c) cellBegins[c + 1] += cellBegins[c];
  std::vector<uint32_t> next(cellBegins.begin(), cellBegins.end() - 1);
  sortedPositions.resize(starts.size());
  sortedVelocities.resize(starts.size());
  sortedIndices.resize(starts.size());
  for (size_t i = 0; i < starts.size(); ++i) {
    const uint32_t slot = next[cells[i]]++;
    sortedPositions[slot] = positions[i];
    sortedVelocities[slot] = velocities[i];
    sortedIndices[slot] = static_cast<uint32_t>(i);
  }
  sortedAt = time;
  sorted = true;
}

// A grain that crossed a wall since the sorting lies past the opposite wall
// of its cell, so a cell near a wall is also tried shifted across the arena.
std::array<bool, 2> DustField::cellReaches(int cell, float widening, const Sides (&views)[2]) const {
  const float cellSize = 2.0f * halfSize / kCellsPerAxis;
  const glm::ivec3 at(cell % kCellsPerAxis, cell / kCellsPerAxis % kCellsPerAxis,
                      cell / (kCellsPerAxis * kCellsPerAxis));
  const glm::vec3 low = glm::vec3(at) * cellSize - halfSize - widening;
  const glm::vec3 high = low + cellSize + 2.0f * widening;
  // Shifts to try on each axis: none, and across the arena where the widened
  // cell passes a wall.
  std::array<std::array<float, 2>, 3> shifts{};
  std::array<int, 3> shiftCounts{};
  for (int axis = 0; axis < 3; ++axis) {
    shifts[axis][shiftCounts[axis]++] = 0.0f;
    if (high[axis] > halfSize)
      shifts[axis][shiftCounts[axis]++] = -2.0f * halfSize;
    else if (low[axis] < -halfSize)
      shifts[axis][shiftCounts[axis]++] = 2.0f * halfSize;
  }
  std::array<bool, 2> reaches{false, false};
  for (int i = 0; i < shiftCounts[0]; ++i)
    for (int j = 0; j < shiftCounts[1]; ++j)
      for (int k = 0; k < shiftCounts[2]; ++k) {
        const glm::vec3 shift(shifts[0][i], shifts[1][j], shifts[2][k]);
        for (int view = 0; view < 2; ++view)
          reaches[view] = reaches[view] || boxInside(views[view], low + shift, high + shift);
      }
  return reaches;
}

void DustField::select(float time, const glm::mat4 (&viewProjections)[2], std::vector<Grain>& seen) {
  seen.clear();
  if (!sorted || std::abs(time - sortedAt) * fastest > kLargestWidening) sortAt(time);
  const float elapsed = time - sortedAt;
  const float widening = std::abs(elapsed) * fastest;
  const Sides views[] = {sidesOf(viewProjections[0]), sidesOf(viewProjections[1])};
  for (int cell = 0; cell < kCells; ++cell) {
    const auto [first, second] = cellReaches(cell, widening, views);
    if (!first && !second) continue;
    for (uint32_t slot = cellBegins[cell]; slot < cellBegins[cell + 1]; ++slot) {
      const glm::vec3 position = wrapped(sortedPositions[slot] + sortedVelocities[slot] * elapsed, halfSize);
      if ((first && inView(viewProjections[0], position)) || (second && inView(viewProjections[1], position))) {
        seen.push_back({sortedIndices[slot], position});
      }
    }
  }
}
