#include "geometry/MeshManager.h"
#include "scene/Camera.h"
#include "scene/LensFlare.h"
#include "scene/Object.h"
#include "support/GlTest.h"
#include "support/NamedCase.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

constexpr float kTolerance = 1e-3f;
constexpr float kSqrt2 = 1.41421356f;

// Each coordinate within the tolerance.
void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// No NaN or infinity anywhere in the matrix.
bool isFinite(const glm::mat4& m) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (!std::isfinite(m[c][r])) return false;
  return true;
}

// Local x of sprite i, summed step by step in single precision as the
// mesh builds it.
float spriteX(int sprite) {
  float x = -1.0f;
  for (int i = 0; i < sprite; ++i) x += 0.22222222f;
  return x;
}

// Where a point of the sprite row's local x axis ends up in the world.
glm::vec3 placed(const LensFlare& flare, float localX) {
  return glm::vec3(flare.getModelMatrix() * glm::vec4(localX, 0.0f, 0.0f, 1.0f));
}

// A flare with a camera and a sun to place it by.
class LensFlareTest : public GlTest {
 protected:
  LensFlareTest() {
    camera.setTarget(&rig);
    flare.setCamera(&camera);
    flare.setTarget(&sun);
  }

  // Puts the camera at eye, looking along +y turned by heading degrees
  // about z: the rig carries the camera 7 behind and 1 above itself.
  void aim(const glm::vec3& eye, float headingDegrees) {
    rig.setModelMatrix(glm::translate(glm::mat4(1.0f), eye) * rotation(headingDegrees, glm::vec3(0, 0, 1)) *
                       glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 7.0f, -1.0f)));
  }

  Object rig{MeshId::None};
  Camera camera{1, true};
  Object sun{MeshId::None};
  LensFlare flare{0.25f, 0.5f, 0.75f, 0.5f};
};

TEST_F(LensFlareTest, KeepsItsColourTargetAndSpriteMesh) {
  EXPECT_EQ(flare.getColor(), glm::vec4(0.25f, 0.5f, 0.75f, 0.5f));
  EXPECT_EQ(flare.getTarget(), &sun);
  EXPECT_EQ(flare.getMesh(), MeshManager::instance()->loadMesh(MeshId::LensFlare));
  EXPECT_NE(flare.getMesh(), nullptr);
}

TEST_F(LensFlareTest, CameraRigLooksFromTheEyeAlongTheHeading) {
  aim(glm::vec3(0.0f), 0.0f);
  expectNear(camera.getPosition(), glm::vec3(0.0f), 1e-6f);
  expectNear(camera.getViewDirection(), glm::vec3(0.0f, 1.0f, 0.0f), 1e-6f);
  aim(glm::vec3(1.0f, 2.0f, 3.0f), -45.0f);
  expectNear(camera.getPosition(), glm::vec3(1.0f, 2.0f, 3.0f), 1e-5f);
  expectNear(camera.getViewDirection(), glm::vec3(1.0f, 1.0f, 0.0f) / kSqrt2, 1e-5f);
}

TEST_F(LensFlareTest, SpansFromTheSunThroughTheViewAxisToTheMirrorPoint) {
  aim(glm::vec3(0.0f), 0.0f);
  sun.setPosition(10.0f, 10.0f, 0.0f);
  flare.updatePlacement();

  const glm::vec3 onAxis(0.0f, 10.0f * kSqrt2, 0.0f);
  const glm::vec3 span = onAxis - sun.getPosition();
  expectNear(flare.getPosition(), onAxis);
  expectNear(placed(flare, 0.0f), onAxis);
  // The local x axis points from the sun to the view axis, as long as that.
  expectNear(glm::vec3(flare.getModelMatrix()[0]), span);
  expectNear(placed(flare, spriteX(0)), sun.getPosition());
  expectNear(placed(flare, spriteX(9)), onAxis + span);
  // cos 45 is below 0.8.
  EXPECT_EQ(flare.getBrightness(), 0.0f);
}

TEST_F(LensFlareTest, SunOnTheViewAxisPutsEverySpriteOnTheSun) {
  aim(glm::vec3(0.0f), 0.0f);
  sun.setPosition(0.0f, 30.0f, 0.0f);
  flare.updatePlacement();

  ASSERT_TRUE(isFinite(flare.getModelMatrix()));
  for (int sprite = 0; sprite < 10; ++sprite) {
    SCOPED_TRACE("sprite " + std::to_string(sprite));
    expectNear(placed(flare, spriteX(sprite)), sun.getPosition(), 1e-6f);
  }
  EXPECT_FLOAT_EQ(flare.getBrightness(), 1.0f);
}

TEST_F(LensFlareTest, EveryViewGetsItsOwnPlacement) {
  Object otherRig(MeshId::None);
  Camera other(2, false);
  other.setTarget(&otherRig);
  otherRig.setModelMatrix(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 7.0f, -1.0f)));
  aim(glm::vec3(0.0f), 180.0f);
  sun.setPosition(10.0f, 10.0f, 0.0f);

  flare.updatePlacement();
  EXPECT_EQ(flare.getBrightness(), 0.0f);
  expectNear(flare.getPosition(), glm::vec3(0.0f, -10.0f * kSqrt2, 0.0f));

  flare.setCamera(&other);
  flare.updatePlacement();
  expectNear(flare.getPosition(), glm::vec3(0.0f, 10.0f * kSqrt2, 0.0f));
  expectNear(placed(flare, -1.0f), sun.getPosition());
}

// A placement whose own rotation axis has no direction.
struct DegenerateCase : testsupport::NamedCase {
  float heading;
  glm::vec3 sun;
  // Whether a proper placement comes first and leaves its axis behind.
  bool placedBefore;
  // Whether sprite 0 must land on the sun; the first placement with the
  // sun mirrored across the x axis has no axis to turn about.
  bool firstSpriteOnSun;
};

constexpr float kFar = 20.0f;

const DegenerateCase kDegenerateCases[] = {
    {"SunDeadCentreFirst", 0.0f, {0.0f, kFar, 0.0f}, false, true},
    {"SunDeadCentreAfterAPlacement", 0.0f, {0.0f, kFar, 0.0f}, true, true},
    {"SpanAlongPlusXFirst", -45.0f, {-kFar / kSqrt2, kFar / kSqrt2, 0.0f}, false, true},
    {"SpanAlongMinusXFirst", 45.0f, {kFar / kSqrt2, kFar / kSqrt2, 0.0f}, false, false},
    {"SpanAlongMinusXAfterAPlacement", 45.0f, {kFar / kSqrt2, kFar / kSqrt2, 0.0f}, true, true},
};

class LensFlareDegenerateTest : public LensFlareTest, public testing::WithParamInterface<DegenerateCase> {};

TEST_P(LensFlareDegenerateTest, StaysFiniteAndReusesTheLastAxis) {
  const DegenerateCase& c = GetParam();
  if (c.placedBefore) {
    aim(glm::vec3(0.0f), 0.0f);
    sun.setPosition(10.0f, 10.0f, 0.0f);
    flare.updatePlacement();
  }
  aim(glm::vec3(0.0f), c.heading);
  sun.setPosition(c.sun);
  flare.updatePlacement();

  ASSERT_TRUE(isFinite(flare.getModelMatrix()));
  ASSERT_TRUE(std::isfinite(flare.getBrightness()));
  expectNear(placed(flare, 0.0f), camera.getViewDirection() * kFar);
  if (c.firstSpriteOnSun) expectNear(placed(flare, spriteX(0)), c.sun);
}

INSTANTIATE_TEST_SUITE_P(Cases, LensFlareDegenerateTest, testing::ValuesIn(kDegenerateCases),
                         testing::PrintToStringParamName());

// The sun seen at an angle off the view axis, in the plane of view and up.
struct BrightnessCase : testsupport::NamedCase {
  float degreesOff;
  float brightness;
};

const BrightnessCase kBrightnessCases[] = {
    {"DeadCentre", 0.0f, 1.0f},           {"TenDegrees", 10.0f, (std::cos(10.0f * 0.017453293f) - 0.8f) * 5.0f},
    {"ThirtyDegrees", 30.0f, 0.3301270f}, {"JustInsideTheFade", 36.0f, (std::cos(36.0f * 0.017453293f) - 0.8f) * 5.0f},
    {"FortyFiveDegrees", 45.0f, 0.0f},    {"Sideways", 90.0f, 0.0f},
    {"BehindTheCamera", 180.0f, 0.0f},
};

class LensFlareBrightnessTest : public LensFlareTest, public testing::WithParamInterface<BrightnessCase> {};

TEST_P(LensFlareBrightnessTest, FadesWithTheAngleAndStillPlacesTheSprites) {
  const BrightnessCase& c = GetParam();
  const glm::vec3 eye(3.0f, -4.0f, 5.0f);
  const float angle = c.degreesOff * 0.017453293f;
  aim(eye, 0.0f);
  sun.setPosition(eye + 40.0f * glm::vec3(0.0f, std::cos(angle), std::sin(angle)));
  flare.updatePlacement();

  EXPECT_NEAR(flare.getBrightness(), c.brightness, 1e-5f);
  EXPECT_GE(flare.getBrightness(), 0.0f);
  ASSERT_TRUE(isFinite(flare.getModelMatrix()));
  expectNear(placed(flare, 0.0f), eye + glm::vec3(0.0f, 40.0f, 0.0f));
  expectNear(placed(flare, -1.0f), sun.getPosition());
}

INSTANTIATE_TEST_SUITE_P(Cases, LensFlareBrightnessTest, testing::ValuesIn(kBrightnessCases),
                         testing::PrintToStringParamName());

}  // namespace
