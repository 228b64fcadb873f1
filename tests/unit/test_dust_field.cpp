#include "scene/DustField.h"
#include "support/NamedCase.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr float kHalfSize = 100.0f;

// Grains spread evenly through the arena, each drifting at the given speed
// in its own direction.
struct Grains {
  std::vector<glm::vec3> starts;
  std::vector<glm::vec3> velocities;
};

Grains randomGrains(size_t count, float speed) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-kHalfSize, kHalfSize);
  std::normal_distribution<float> component;
  Grains grains;
  for (size_t i = 0; i < count; ++i) {
    grains.starts.emplace_back(coordinate(random), coordinate(random), coordinate(random));
    grains.velocities.push_back(glm::normalize(glm::vec3(component(random), component(random), component(random))) *
                                speed);
  }
  return grains;
}

// Whether the grain has left the arena through a wall and come in again.
bool crossedAWall(const Grains& grains, uint32_t index, float time) {
  const glm::vec3 unwrapped = grains.starts[index] + grains.velocities[index] * time;
  return std::max({std::abs(unwrapped.x), std::abs(unwrapped.y), std::abs(unwrapped.z)}) >= kHalfSize;
}

glm::mat4 camera(const glm::vec3& eye, const glm::vec3& target) {
  return glm::perspective(glm::radians(45.0f), 400.0f / 600.0f, 0.1f, 1000.0f) *
         glm::lookAt(eye, target, glm::vec3(0, 0, 1));
}

// What the drawing may show: depth 0.5 to 50, up to a quarter of the depth
// beyond the picture's edge.
bool shows(const glm::mat4& viewProjection, const glm::vec3& position) {
  const glm::vec4 clip = viewProjection * glm::vec4(position, 1.0f);
  const float reach = 1.25f * clip.w;
  return clip.w > 0.5f && clip.w < 50.0f && std::abs(clip.x) <= reach && std::abs(clip.y) <= reach;
}

struct FieldCase : testsupport::NamedCase {
  glm::vec3 firstEye, firstTarget, secondEye, secondTarget;
  float speed;
  std::vector<float> times;
  bool throughWalls;
};

class DustFieldSelection : public testing::TestWithParam<FieldCase> {};

// Cell by cell, the field keeps exactly the grains a look at every grain
// keeps, where they have drifted to, through walls, across re-sortings and
// when the time goes back.
TEST_P(DustFieldSelection, KeepsWhatALookAtEveryGrainKeeps) {
  const FieldCase& c = GetParam();
  const Grains grains = randomGrains(20000, c.speed);
  DustField field(grains.starts, grains.velocities, kHalfSize);
  size_t keptThroughWalls = 0;
  const glm::mat4 views[2] = {camera(c.firstEye, c.firstTarget), camera(c.secondEye, c.secondTarget)};
  std::vector<DustField::Grain> seen;
  for (const float time : c.times) {
    field.select(time, views, seen);
    std::vector<uint32_t> expected;
    for (uint32_t i = 0; i < field.size(); ++i) {
      const glm::vec3 position = field.positionAt(i, time);
      for (int axis = 0; axis < 3; ++axis) ASSERT_LT(std::abs(position[axis]), kHalfSize + 1e-3f);
      if (shows(views[0], position) || shows(views[1], position)) expected.push_back(i);
    }
    std::vector<uint32_t> kept;
    for (const DustField::Grain& grain : seen) {
      kept.push_back(grain.index);
      keptThroughWalls += crossedAWall(grains, grain.index, time);
      EXPECT_LT(glm::distance(grain.position, field.positionAt(grain.index, time)), 1e-3f) << "at " << time << " s";
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, expected) << "at " << time << " s";
    EXPECT_GT(expected.size(), 20u) << "at " << time << " s";
  }
  if (c.throughWalls) {
    EXPECT_GT(keptThroughWalls, 20u);
  }
}

INSTANTIATE_TEST_SUITE_P(Places, DustFieldSelection,
                         testing::Values(
                             // The game's drift, frame by frame and past the first re-sorting.
                             FieldCase{"Drifting",
                                       {-60, -60, -50},
                                       {0, 0, 0},
                                       {50, 40, 30},
                                       {0, 40, 30},
                                       0.3f,
                                       {0.0f, 0.05f, 0.1f, 7.0f, 7.05f},
                                       false},
                             // Looking along a wall and along an edge, with grains fast enough to
                             // cross them between sortings; then back in time.
                             FieldCase{"ThroughTheWalls",
                                       {95, 0, 0},
                                       {95, 100, 0},
                                       {0, -95, 95},
                                       {100, -95, 95},
                                       3.0f,
                                       {0.0f, 0.5f, 0.66f, 1.3f, 40.0f, 40.6f, 12.0f},
                                       true},
                             // Both cameras in one corner; a long match.
                             FieldCase{"InACorner",
                                       {-99, -99, -99},
                                       {0, 0, 0},
                                       {-99, -99, -99},
                                       {-99, 0, -99},
                                       0.3f,
                                       {1000.0f, 1000.05f, 1003.0f},
                                       true}));

}  // namespace
