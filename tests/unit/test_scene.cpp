/*
 * Pins down the numbers that scene code relies on: how an object's model matrix reacts to turning,
 * scaling and placing, the range of the random floats, and what a camera derives from its target
 * and view size. Most cases build objects with MeshId::None and read matrices or vectors back,
 * while the frustum cases ask point by point whether the camera's planes let it through. The two
 * fixtures based on GlTest hold one viewport test and the arena's mesh test. Exact comparison is
 * used where a value should come back untouched, a tolerance mostly where trigonometry or division
 * rounds.
 */
#include "geometry/MeshManager.h"
#include "maths/Random.h"
#include "render/DrawContext.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Limes.h"
#include "scene/Object.h"
#include "support/GlTest.h"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr float kTolerance = 1e-4f;

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// glm stores matrices by column, so the first index picks the column; column 3 holds the
// translation.
void expectNear(const glm::mat4& actual, const glm::mat4& expected, float tolerance = kTolerance) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(actual[c][r], expected[c][r], tolerance) << "column " << c << " row " << r;
}

TEST(ObjectTransforms, FreshObjectIsAtTheOriginWithIdentity) {
  Object object(MeshId::None);
  EXPECT_EQ(object.getMesh(), nullptr);
  EXPECT_EQ(object.getModelMatrix(), glm::mat4(1.0f));
  EXPECT_EQ(object.getPosition(), glm::vec3(0.0f));
  // Carries no expectation: it passes by returning although there is no mesh to set a filter on.
  object.setTextureFilter(5);
}

// Columns 0 and 1 of the model matrix are where the local x and y axes end up in the world, so
// they show the turn directly.
TEST(ObjectTransforms, RotateZNinetyTurnsLocalXOntoWorldY) {
  Object object(MeshId::None);
  object.rotateZ(90.0f);
  expectNear(glm::vec3(object.getModelMatrix()[0]), glm::vec3(0.0f, 1.0f, 0.0f));
  expectNear(glm::vec3(object.getModelMatrix()[1]), glm::vec3(-1.0f, 0.0f, 0.0f));
}

TEST(ObjectTransforms, RotationsUndoAndActInTheObjectsOwnFrame) {
  Object object(MeshId::None);
  object.setPosition(3.0f, 4.0f, 5.0f);
  object.rotateX(37.0f);
  object.rotateX(-37.0f);
  expectNear(object.getModelMatrix(), glm::translate(glm::mat4(1.0f), glm::vec3(3, 4, 5)));
  // Turning spins in place: the position stays.
  object.rotateY(123.0f);
  // About the world's y axis the same turn would have swung the object to roughly (2.56, 4,
  // -5.24).
  expectNear(object.getPosition(), glm::vec3(3, 4, 5));
}

TEST(ObjectTransforms, SetPositionKeepsOrientationAndScale) {
  Object object(MeshId::None);
  // Three different scale factors on a turned object make any mix-up or reset of columns 0 to 2
  // show.
  object.rotateX(30.0f);
  object.scale(2.0f, 3.0f, 4.0f);
  const glm::mat4 before = object.getModelMatrix();
  object.setPosition(7.0f, -8.0f, 9.0f);
  const glm::mat4 after = object.getModelMatrix();
  for (int c = 0; c < 3; ++c) EXPECT_EQ(after[c], before[c]);
  EXPECT_EQ(after[3], glm::vec4(7.0f, -8.0f, 9.0f, 1.0f));
}

TEST(ObjectTransforms, ScaleGivesADiagonalMatrix) {
  Object object(MeshId::None);
  object.scale(40.0f, 40.0f, 40.0f);
  EXPECT_EQ(object.getModelMatrix(), glm::scale(glm::mat4(1.0f), glm::vec3(40.0f)));
}

// An object made without a mesh (a camera, a light) is never drawn in play;
// asked to, it says so and draws nothing, without ending the game.
TEST(ObjectTransforms, ObjectWithoutAMeshSaysSoInsteadOfDrawing) {
  Object object(MeshId::None);
  const DrawContext context;
  testing::internal::CaptureStderr();
  object.activate(context);
  object.draw(context);
  object.draw(context, glm::mat4(1.0f));
  const char* const drawn =
      "Trying to draw an object without a mesh. this is weird, most probably a bug and I'm going to die..\n";
  // The whole output is compared, so one extra line fails; both draw overloads must print the same
  // sentence, hence drawn twice.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string("Trying to activate an object without a mesh. this is weird, most probably a bug and I'm "
                        "going to die..\n") +
                drawn + drawn);
}

TEST(ObjectTransforms, RotationMatchesTheRightHandedFormula) {
  const glm::vec3 axis = glm::normalize(glm::vec3(1.0f, 2.0f, 3.0f));
  const float angle = 50.0f * 0.017453293f;
  const float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  // The axis goes in with its length of about 3.74 while the expected columns use the unit axis,
  // so this holds only if rotation() normalises it.
  const glm::mat4 m = rotation(50.0f, glm::vec3(1.0f, 2.0f, 3.0f));
  expectNear(glm::vec3(m[0]),
             {t * axis.x * axis.x + c, t * axis.x * axis.y + s * axis.z, t * axis.x * axis.z - s * axis.y});
  expectNear(glm::vec3(m[1]),
             {t * axis.x * axis.y - s * axis.z, t * axis.y * axis.y + c, t * axis.y * axis.z + s * axis.x});
  EXPECT_EQ(m[3], glm::vec4(0, 0, 0, 1));
}

// The match's registries are walked in this order, and jets and wrecks take
// their random numbers in the walk: ordered by address, a seeded match would
// draw differently whenever the heap hands out other places.
TEST(ObjectTransforms, CreationOrderIsTheOrderOfMakingNotOfAddresses) {
  // Slots of one array have known address order. Filling them as 2, 0, 1 makes creation order
  // differ from it: a set sorted by address would yield slots 0, 1, 2.
  alignas(Object) unsigned char places[3][sizeof(Object)];
  std::vector<Object*> made;
  for (int place : {2, 0, 1}) made.push_back(new (places[place]) Object(MeshId::None));
  const std::set<Object*, CreationOrder> registry(made.begin(), made.end());
  EXPECT_EQ(std::vector<Object*>(registry.begin(), registry.end()), made);
  // Placement new took no heap memory, so the destructors are called by hand and nothing is
  // deleted. The set still holds the pointers, but destroying it does not compare them.
  for (Object* object : made) object->~Object();
}

TEST(RandomFloat, ReachesBothEndsAndNothingBeyond) {
  // An empty range must give back its bound exactly.
  EXPECT_EQ(randomFloat(3.5f, 3.5f), 3.5f);
  std::srand(1);
  bool sawLow = false, sawHigh = false;
  // Stops once both ends have been seen; the ends are matched exactly, so values merely close to
  // them do not count.
  for (int i = 0; i < 2000000 && !(sawLow && sawHigh); ++i) {
    const float v = randomFloat(-1.0f, 1.0f);
    ASSERT_GE(v, -1.0f);
    ASSERT_LE(v, 1.0f);
    sawLow |= v == -1.0f;
    sawHigh |= v == 1.0f;
  }
  EXPECT_TRUE(sawLow);
  EXPECT_TRUE(sawHigh);
}

// A camera on a target at the origin, with the view size of one half of the
// window.
struct CameraRig {
  // Declared before the camera so that it is built first and destroyed last, as the camera keeps
  // following it after setTarget.
  Object target{MeshId::None};
  Camera camera{1, true};
  CameraRig() {
    camera.setTarget(&target);
    camera.setViewportSize(400.0f, 600.0f);
  }
};

TEST(CameraView, StartsBehindAndAboveItsTarget) {
  CameraRig rig;
  expectNear(rig.camera.getPosition(), {0.0f, -7.0f, 1.0f});
  expectNear(rig.camera.getViewDirection(), {0.0f, 1.0f, 0.0f});
  expectNear(rig.camera.getUpVector(), {0.0f, 0.0f, 1.0f});
}

TEST(CameraView, FollowsItsTargetRigidly) {
  CameraRig rig;
  rig.target.rotateZ(90.0f);
  rig.target.setPosition(10.0f, 0.0f, 0.0f);
  // The offset (0, -7, 1) turned 90 degrees about z becomes (7, 0, 1); adding the target's x of 10
  // gives 17.
  expectNear(rig.camera.getPosition(), {17.0f, 0.0f, 1.0f});
  expectNear(rig.camera.getViewDirection(), {-1.0f, 0.0f, 0.0f});
}

TEST(CameraView, OrbitHalfwayLooksBackAtTheShip) {
  CameraRig rig;
  rig.camera.orbit(180.0f);
  expectNear(rig.camera.getPosition(), {0.0f, 7.0f, 1.0f});
  expectNear(rig.camera.getViewDirection(), {0.0f, -1.0f, 0.0f});
}

// A step that would reach or pass a limit is dropped whole, not clamped: from 70, 19.9 gives 89.9,
// and a further 0.2 would make 90.1, so 89.9 stays.
TEST(CameraView, ZoomStaysStrictlyBetween45And90) {
  CameraRig rig;
  rig.camera.zoom(19.9f);
  EXPECT_NEAR(rig.camera.getFieldOfView(), 89.9f, 1e-4f);
  rig.camera.zoom(0.2f);
  EXPECT_NEAR(rig.camera.getFieldOfView(), 89.9f, 1e-4f);
  // A fresh rig starts at 70 again, so the sums hit the limits exactly: 90 and 45 are refused, 46
  // is taken.
  CameraRig exact;
  exact.camera.zoom(20.0f);
  EXPECT_EQ(exact.camera.getFieldOfView(), 70.0f);
  exact.camera.zoom(-25.0f);
  EXPECT_EQ(exact.camera.getFieldOfView(), 70.0f);
  exact.camera.zoom(-24.0f);
  EXPECT_EQ(exact.camera.getFieldOfView(), 46.0f);
}

TEST(CameraView, ProjectionMatchesTheConvention) {
  const glm::mat4 p = perspective(70.0f, 400.0f / 600.0f, 0.1f, 1000.0f);
  // Half the height of the near plane: the tangent of half the vertical angle times the near
  // distance, about 0.07.
  const float range = std::tan(35.0f * 0.017453293f) * 0.1f;
  EXPECT_NEAR(p[0][0], 0.1f / (range * 400.0f / 600.0f), 1e-3f);
  EXPECT_NEAR(p[1][1], 0.1f / range, 1e-3f);
  EXPECT_NEAR(p[2][2], -1000.1f / 999.9f, 1e-6f);
  EXPECT_EQ(p[2][3], -1.0f);
  EXPECT_NEAR(p[3][2], -200.0f / 999.9f, 1e-6f);
  EXPECT_EQ(p[3][3], 0.0f);
}

// Whether a point passes all six frustum planes.
bool insideFrustum(const Camera& camera, const glm::vec3& p) {
  const float* planes = camera.getFrustumPlanes();
  for (int i = 0; i < 6; ++i) {
    // Four floats per plane: the constant term first, then the normal. A point lying exactly on a
    // plane counts as inside.
    const float* plane = planes + 4 * i;
    if (plane[0] + plane[1] * p.x + plane[2] * p.y + plane[3] * p.z < 0.0f) return false;
  }
  return true;
}

TEST(CameraView, FrustumPlanesBoundTheView) {
  CameraRig rig;
  // insideFrustum only reads the planes, so they are computed here, once target and view size are
  // set.
  rig.camera.updateFrustum();
  const glm::vec3 eye = rig.camera.getPosition();
  EXPECT_TRUE(insideFrustum(rig.camera, eye + glm::vec3(0.0f, 10.0f, 0.0f)));
  // Too close for the near plane; the next two points lie past the far plane and behind the eye.
  EXPECT_FALSE(insideFrustum(rig.camera, eye + glm::vec3(0.0f, 0.05f, 0.0f)));
  EXPECT_FALSE(insideFrustum(rig.camera, eye + glm::vec3(0.0f, 1001.0f, 0.0f)));
  EXPECT_FALSE(insideFrustum(rig.camera, eye + glm::vec3(0.0f, -10.0f, 0.0f)));
  // 40 degrees up is outside a 70 degree field of view, 30 degrees inside.
  EXPECT_FALSE(insideFrustum(rig.camera, eye + glm::vec3(0.0f, 10.0f, 10.0f * std::tan(0.6981f))));
  EXPECT_TRUE(insideFrustum(rig.camera, eye + glm::vec3(0.0f, 10.0f, 10.0f * std::tan(0.5236f))));
  // Each side and corner of the picture, near and far: a point 3 % inside
  // its edges is in, one 3 % beyond them out. Sideways the picture reaches
  // its aspect (400/600) times as far as up and down.
  const glm::vec3 ahead = rig.camera.getViewDirection();
  const glm::vec3 up = rig.camera.getUpVector();
  const glm::vec3 right = glm::cross(ahead, up);
  const float upReach = std::tan(glm::radians(35.0f));
  const float sideReach = upReach * 400.0f / 600.0f;
  for (const float distance : {1.0f, 500.0f, 990.0f})
    for (const int sideways : {-1, 0, 1})
      for (const int upwards : {-1, 0, 1}) {
        // Straight ahead has no edge to cross: its point stays the same for every share, so the
        // check for 1.03 would fail.
        if (!sideways && !upwards) continue;
        const auto point = [&](float share) {
          // The offset is perpendicular to the view, so the depth stays at distance and only the
          // side planes decide. At 500 ahead the top edge is about 350 up.
          return eye + distance * (ahead + share * (sideways * sideReach * right + upwards * upReach * up));
        };
        SCOPED_TRACE(testing::Message() << distance << " ahead, sideways " << sideways << ", up " << upwards);
        EXPECT_TRUE(insideFrustum(rig.camera, point(0.97f)));
        EXPECT_FALSE(insideFrustum(rig.camera, point(1.03f)));
      }
  // Every normal points inwards and has unit length.
  for (int i = 0; i < 6; ++i) {
    const float* plane = rig.camera.getFrustumPlanes() + 4 * i;
    // With a unit normal the sum in insideFrustum is the signed distance to the plane in world
    // units.
    EXPECT_NEAR(glm::length(glm::vec3(plane[1], plane[2], plane[3])), 1.0f, 1e-5f);
  }
}

class CameraViewport : public GlTest {};

// The size is kept as given, fractions and all, and its ratio is the
// projection's aspect.
TEST_F(CameraViewport, SizeSetsTheAspectRatio) {
  CameraRig rig;
  rig.camera.setViewportSize(40.7f, 60.0f);
  EXPECT_EQ(rig.camera.getViewportWidth(), 40.7f);
  EXPECT_EQ(rig.camera.getViewportHeight(), 60.0f);
  const glm::mat4 projection = rig.camera.getProjection();
  // The field of view cancels out of this quotient, leaving width over height. A width cut to 40
  // would give 0.667 instead of 0.678.
  EXPECT_NEAR(projection[1][1] / projection[0][0], 40.7f / 60.0f, 1e-5f);
}

TEST(Arena, LimesAndLightStartValues) {
  Light light;
  EXPECT_EQ(light.getPosition(), glm::vec3(0.0f));
  EXPECT_EQ(light.getAmbient(), glm::vec3(1.0f));
  EXPECT_EQ(light.getDiffuse(), glm::vec3(1.0f));
  EXPECT_EQ(light.getSpecular(), glm::vec3(1.0f));
  EXPECT_EQ(light.getAttenuation(), glm::vec3(1.0f, 0.5f, 0.0f));
  light.setPosition(337.436f, -189.451f, 319.029f);
  EXPECT_EQ(light.getPosition(), glm::vec3(337.436f, -189.451f, 319.029f));
}

class ArenaGl : public GlTest {};

TEST_F(ArenaGl, LimesIsTheCubeOfHalfSize100) {
  Limes limes;
  EXPECT_EQ(limes.getHalfSize(), 100.0f);
  EXPECT_EQ(limes.getModelMatrix(), glm::scale(glm::mat4(1.0f), glm::vec3(20.0f)));
  // Comparing pointers demands the very mesh the manager hands out for this id, not an equal copy.
  EXPECT_EQ(limes.getMesh(), MeshManager::instance()->loadMesh(MeshId::ArenaGrid));
}

}  // namespace
