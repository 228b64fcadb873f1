#include "audio/SoundManager.h"
#include "core/Game.h"
#include "core/PowerUpManager.h"
#include "geometry/Mesh.h"
#include "geometry/MeshManager.h"
#include "physics/DeadShip.h"
#include "physics/PhysicalObject.h"
#include "physics/PhysicsWorld.h"
#include "physics/Projectile.h"
#include "physics/Rocket.h"
#include "physics/Ship.h"
#include "scene/OffGasBeam.h"
#include "physics/SpaceStation.h"
#include "physics/SteerableObject.h"
#include "scene/PowerUp.h"
#include "support/NamedCase.h"
#include "support/MatchTest.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/Gimpact/btGImpactShape.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <LinearMath/btAlignedAllocator.h>
#include <SDL2/SDL_mixer.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <set>

namespace {

// A corner of the arena that no station, ship or power-up is near.
const glm::vec3 kQuietCorner(-80.0f, -80.0f, -80.0f);

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The match's physics world, in which the test's own bodies move too.
PhysicsWorld& world() { return *Game::instance()->getPhysicsWorld(); }

// Keeps the power-up far from the test's ships.
void parkPowerUp() { PowerUpManager::instance()->current()->setPosition(80.0f, 80.0f, 80.0f); }

// Puts a power-up of that type on the ship, for its next update to collect.
void placePowerUp(PowerUpType type, const Ship& ship) {
  PowerUpManager* manager = PowerUpManager::instance();
  while (manager->current()->getType() != type) manager->generateNewPowerUp();
  manager->current()->setPosition(ship.getPosition());
}

// A quarter turn to the left about +z: the nose (+y) points along -x.
glm::mat4 quarterLeftAt(const glm::vec3& position) {
  return glm::rotate(glm::translate(glm::mat4(1.0f), position), glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
}

// Expects the rotation part of a body's transform to be that of a matrix.
void expectBasis(const btTransform& transform, const glm::mat4& matrix) {
  const glm::mat4 actual = toMatrix(transform);
  for (int column = 0; column < 3; ++column) expectNear(glm::vec3(actual[column]), glm::vec3(matrix[column]));
}

class Bodies : public MatchTest {};

TEST_F(Bodies, MassAndInertiaFollowTheConstructor) {
  btBoxShape shape(btVector3(1, 1, 1));
  PhysicalObject still(world(), MeshId::None, &shape, 0.0f, false);
  EXPECT_EQ(still.getMass(), 0.0f);
  EXPECT_EQ(still.getRigidBody()->getLocalInertia(), btVector3(0, 0, 0));
  PhysicalObject heavy(world(), MeshId::None, &shape, 10.0f, false);
  EXPECT_NEAR(heavy.getMass(), 10.0f, 1e-5f);
}

// A body keeps rigid transforms only, so scaling one is warned about on
// the standard output; the scale still lands in the model matrix, and a
// plain object is scaled without a word.
TEST_F(Bodies, ScalingABodyWarnsAndScalesAnyway) {
  btBoxShape shape(btVector3(1, 1, 1));
  PhysicalObject body(world(), MeshId::None, &shape, 10.0f, false);
  Object plain(MeshId::None);
  for (Object* object : {static_cast<Object*>(&body), &plain}) {
    const bool warned = object == &body;
    SCOPED_TRACE(warned ? "body" : "plain object");
    const glm::mat4 before = object->getModelMatrix();
    testing::internal::CaptureStdout();
    object->scale(2.0f, 3.0f, 4.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              warned ? "Object::scale(): Warning, scaling an PhysicalObject, this is not supported by bullet, so weird "
                       "things might happen. \n"
                     : "");
    EXPECT_EQ(object->getModelMatrix(), before * glm::scale(glm::mat4(1.0f), glm::vec3(2.0f, 3.0f, 4.0f)));
  }
}

TEST_F(Bodies, PlacingMovesTheBodyAndUpdateOnlyReadsIt) {
  btBoxShape shape(btVector3(1, 1, 1));
  PhysicalObject object(world(), MeshId::None, &shape, 10.0f, false);
  object.setPosition(kQuietCorner);
  EXPECT_EQ(toGlm(object.getRigidBody()->getCenterOfMassTransform().getOrigin()), kQuietCorner);
  EXPECT_EQ(object.getPosition(), kQuietCorner);
  // The next update shows the new place, without waiting for the world to
  // step, and never moves the body itself.
  object.update(0.1f);
  const glm::mat4 first = object.getModelMatrix();
  EXPECT_EQ(object.getPosition(), kQuietCorner);
  object.update(0.1f);
  EXPECT_EQ(object.getModelMatrix(), first);
}

TEST_F(Bodies, VelocityKeepsWithoutGravityOrDamping) {
  btBoxShape shape(btVector3(0.1f, 0.1f, 0.1f));
  PhysicalObject object(world(), MeshId::None, &shape, 10.0f, false);
  object.setPosition(kQuietCorner);
  object.getRigidBody()->setLinearVelocity(btVector3(1, 2, 3));
  for (int i = 0; i < 30; ++i) Game::instance()->getDynamicsWorld()->stepSimulation(1.0f / 60.0f, 7, 1.0f / 60.0f);
  expectNear(toGlm(object.getRigidBody()->getLinearVelocity()), {1, 2, 3});
}

class Steering : public MatchTest {
 protected:
  std::unique_ptr<SteerableObject> make() {
    auto object = std::make_unique<SteerableObject>(world(), MeshId::None, new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)),
                                                    10.0f, true);
    object->setPosition(kQuietCorner);
    return object;
  }
};

// Speed gain 5, cruise speed 10: the velocity moves 5 × dt of the way to 10
// along the nose, and past it when 5 × dt is more than 1.
TEST_F(Steering, OneUpdateFromRestGivesHalfTheCruiseSpeed) {
  auto object = make();
  object->update(0.1f);
  expectNear(toGlm(object->getRigidBody()->getLinearVelocity()), {0.0f, 5.0f, 0.0f});
  auto overshooting = make();
  overshooting->update(0.3f);
  expectNear(toGlm(overshooting->getRigidBody()->getLinearVelocity()), {0.0f, 15.0f, 0.0f});
}

TEST_F(Steering, BrakeHoldsForTwoUpdatesThenSlowCruise) {
  auto object = make();
  object->brake();
  EXPECT_EQ(object->getCurrentSpeed(), 0.0001f);
  object->update(0.01f);
  EXPECT_EQ(object->getCurrentSpeed(), 0.0001f);
  object->update(0.01f);
  EXPECT_EQ(object->getCurrentSpeed(), 5.0f);
}

TEST_F(Steering, OppositeTurnsInOneFrameCancel) {
  auto object = make();
  object->pitch(30.0f);
  EXPECT_GT(object->getRigidBody()->getAngularVelocity().length(), 0.0f);
  object->pitch(-30.0f);
  EXPECT_NEAR(object->getRigidBody()->getAngularVelocity().length(), 0.0f, 1e-6f);
}

TEST_F(Steering, PitchTurnsAboutTheSideAxis) {
  auto object = make();
  object->pitch(10.0f);
  const glm::vec3 spin = toGlm(object->getRigidBody()->getAngularVelocity());
  EXPECT_GT(spin.x, 0.0f);
  EXPECT_EQ(spin.y, 0.0f);
  EXPECT_EQ(spin.z, 0.0f);
}

TEST_F(Steering, SpinDampingIsTheImpulseAgainstTheSpin) {
  auto object = make();
  btRigidBody* body = object->getRigidBody();
  const btVector3 spin(0.4f, -0.2f, 0.3f);
  body->setAngularVelocity(spin);
  object->update(0.05f);
  // Turn damping 1, mass 10: the impulse 10 × 0.05 × (−spin) over the cube's
  // inertia, 10/3 × (0.25 + 0.25) on every axis.
  const btVector3 expected = spin - (0.5f / (10.0f / 3.0f * 0.5f)) * spin;
  expectNear(toGlm(body->getAngularVelocity()), toGlm(expected));
}

TEST_F(Steering, SlenderBodySpinDiesDownInsteadOfGrowing) {
  // Rocket-shaped: about the long axis the inertia is far below the mass,
  // so the plain damping impulse would reverse the spin ever larger.
  SteerableObject rocket(world(), MeshId::None, new btBoxShape(btVector3(0.1f, 0.5f, 0.1f)), 10.0f, true);
  rocket.setPosition(kQuietCorner);
  btRigidBody* body = rocket.getRigidBody();
  body->setAngularVelocity(btVector3(0.0f, 0.2f, 0.0f));
  float previous = 0.2f;
  for (int frame = 0; frame < 60; ++frame) {
    rocket.update(0.05f);
    const float spin = body->getAngularVelocity().length();
    ASSERT_LE(spin, previous) << "frame " << frame;
    previous = spin;
  }
  EXPECT_LT(previous, 1e-6f);
}

TEST_F(Steering, TargetVelocityReplacesCruiseAndIgnoresBraking) {
  auto object = make();
  object->setTargetVelocity({10.0f, 0.0f, 0.0f});
  object->brake();
  object->update(0.1f);
  expectNear(toGlm(object->getRigidBody()->getLinearVelocity()), {5.0f, 0.0f, 0.0f});
}

// The cruise target is the body's own nose: turned a quarter to the left
// the object flies along -x, and it is the body that counts, even while the
// model matrix still shows the old heading.
TEST_F(Steering, CruiseFollowsTheBodysNose) {
  auto turned = make();
  turned->setModelMatrix(quarterLeftAt(kQuietCorner));
  turned->update(0.1f);
  expectNear(toGlm(turned->getRigidBody()->getLinearVelocity()), {-5.0f, 0.0f, 0.0f});

  auto bodyOnly = make();
  bodyOnly->getRigidBody()->setCenterOfMassTransform(toTransform(quarterLeftAt(kQuietCorner)));
  bodyOnly->update(0.1f);
  expectNear(toGlm(bodyOnly->getRigidBody()->getLinearVelocity()), {-5.0f, 0.0f, 0.0f});
}

TEST_F(Steering, FlightVectorIsTheNoseTimesTheCurrentSpeed) {
  auto object = make();
  object->setModelMatrix(quarterLeftAt(kQuietCorner));
  object->setCruiseSpeed(7.0f);
  expectNear(object->getFlightVector(), {-7.0f, 0.0f, 0.0f});
}

class ShipRules : public MatchTest {
 protected:
  void SetUp() override {
    parkPowerUp();
    ship = std::make_unique<Ship>(world(), *Game::instance(), "Tester");
    ship->setPosition(kQuietCorner);
  }
  // Fires one frame of dt; returns whether a projectile came out.
  bool fireFrame(float dt) {
    const size_t before = Game::instance()->getProjectiles().size();
    ship->fireProjectile(dt);
    return Game::instance()->getProjectiles().size() > before;
  }
  std::unique_ptr<Ship> ship;
};

// A ship is a box of half size 0.5 and mass 10 with the ship model, cruises
// at 7, pulls its velocity 1.5 × dt of the way there, damps its spin by
// 0.3 × mass × dt, and starts with ten rockets, full health, no death and
// no boost.
TEST_F(ShipRules, StartsWithItsOwnBodySteeringAndStock) {
  EXPECT_NEAR(ship->getMass(), 10.0f, 1e-5f);
  const auto* box = dynamic_cast<const btBoxShape*>(ship->getRigidBody()->getCollisionShape());
  ASSERT_NE(box, nullptr);
  expectNear(toGlm(box->getHalfExtentsWithMargin()), {0.5f, 0.5f, 0.5f});
  EXPECT_EQ(ship->getMesh(), MeshManager::instance()->loadMesh(MeshId::Ship));
  EXPECT_EQ(ship->getCurrentSpeed(), 7.0f);
  EXPECT_EQ(ship->getRockets(), 10);
  EXPECT_EQ(ship->getHealth(), 1.0f);
  EXPECT_EQ(ship->getDeaths(), 0);
  EXPECT_FALSE(ship->isBoostActive());

  btRigidBody* body = ship->getRigidBody();
  const btVector3 spin(0.4f, -0.2f, 0.3f);
  body->setAngularVelocity(spin);
  ship->update(0.1f);
  expectNear(toGlm(body->getLinearVelocity()), {0.0f, 1.5f * 0.1f * 7.0f, 0.0f});
  // The impulse 0.3 × 10 × 0.1 against the spin, over the cube's inertia
  // 10/3 × (0.25 + 0.25) on every axis.
  const float share = 0.3f / (10.0f / 3.0f * 0.5f);
  expectNear(toGlm(body->getAngularVelocity()), toGlm(spin * (1.0f - share)));
}

// The wreck stays where the ship died, with the ship's last flight, while
// the ship itself starts again elsewhere with full health.
TEST_F(ShipRules, DeathLeavesTheWreckWhereTheShipWas) {
  Game* game = Game::instance();
  ship->hit(0.5f);
  const glm::vec3 place = ship->getPosition();
  const glm::vec3 flight = ship->getFlightVector();
  const Registry<DeadShip> before = game->getDeadShips();
  testing::internal::CaptureStdout();
  ship->die();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Ship Tester is dead now..\n");
  ASSERT_EQ(game->getDeadShips().size(), before.size() + 1);
  const DeadShip* wreck = nullptr;
  for (DeadShip* candidate : game->getDeadShips())
    if (!holds(before, candidate)) wreck = candidate;
  ASSERT_NE(wreck, nullptr);
  EXPECT_EQ(wreck->getExplosionPosition(), place);
  expectNear(wreck->getFlightVector(), flight);
  EXPECT_GT(glm::length(ship->getPosition() - place), 1.0f);
  EXPECT_EQ(ship->getHealth(), 1.0f);
  EXPECT_EQ(ship->getDeaths(), 1);
}

// Resetting restores health and both weapon timers, and leaves the
// rockets, the deaths and a running boost.
TEST_F(ShipRules, ResetKeepsRocketsAndDeaths) {
  testing::internal::CaptureStdout();
  ship->die();
  ship->fireProjectile(0.1f);
  ship->fireRocket(0.5f);
  ship->setRockets(3);
  ship->hit(0.2f);
  placePowerUp(PowerUpType::Boost, *ship);
  ship->collectPowerUp();
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(ship->isBoostActive());
  ASSERT_GT(ship->getLaserTimer(), 0.0f);
  ASSERT_GT(ship->getRocketTimer(), 0.0f);
  ship->resetState();
  EXPECT_EQ(ship->getLaserTimer(), 0.0f);
  EXPECT_EQ(ship->getRocketTimer(), 0.0f);
  EXPECT_EQ(ship->getHealth(), 1.0f);
  EXPECT_EQ(ship->getRockets(), 3);
  EXPECT_EQ(ship->getDeaths(), 1);
  EXPECT_TRUE(ship->isBoostActive());
}

// A ship comes back facing the world's +y whichever way it faced when it
// died, and cruises off along +y.
TEST_F(ShipRules, RespawnResetsTheOrientation) {
  ship->setModelMatrix(quarterLeftAt(kQuietCorner));
  testing::internal::CaptureStdout();
  ship->die();
  testing::internal::GetCapturedStdout();
  ship->setPosition(kQuietCorner);
  EXPECT_EQ(glm::mat3(ship->getModelMatrix()), glm::mat3(1.0f));
  ship->update(0.1f);
  expectNear(toGlm(ship->getRigidBody()->getLinearVelocity()), {0.0f, 1.5f * 0.1f * 7.0f, 0.0f});
}

// Wrapping only moves an object: its velocity and its orientation stay.
TEST_F(ShipRules, WrapKeepsVelocityAndOrientation) {
  btBoxShape shape(btVector3(0.5f, 0.5f, 0.5f));
  PhysicalObject object(world(), MeshId::None, &shape, 10.0f, false);
  const glm::mat4 tilted = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(101.0f, 3.0f, -4.0f)),
                                       glm::radians(40.0f), glm::normalize(glm::vec3(1.0f, 2.0f, 3.0f)));
  object.setModelMatrix(tilted);
  object.getRigidBody()->setLinearVelocity(btVector3(5, 1, 0));
  wrapAroundArena(object, 100.0f);
  const btTransform& moved = object.getRigidBody()->getCenterOfMassTransform();
  expectNear(toGlm(moved.getOrigin()), {-100.0f, -3.0f, 4.0f});
  expectBasis(moved, tilted);
  EXPECT_EQ(toGlm(object.getRigidBody()->getLinearVelocity()), glm::vec3(5.0f, 1.0f, 0.0f));
}

// The update that collects a boost still steers at the normal cruise speed
// of 7 (the boost is looked at before the pick-up); the next one pulls
// towards 28.
TEST_F(ShipRules, BoostTakesHoldFromTheUpdateAfterThePickUp) {
  placePowerUp(PowerUpType::Boost, *ship);
  testing::internal::CaptureStdout();
  ship->update(0.1f);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(ship->isBoostActive());
  const float first = 1.5f * 0.1f * 7.0f;
  expectNear(toGlm(ship->getRigidBody()->getLinearVelocity()), {0.0f, first, 0.0f});
  ship->update(0.1f);
  expectNear(toGlm(ship->getRigidBody()->getLinearVelocity()), {0.0f, first + 1.5f * 0.1f * (28.0f - first), 0.0f});
}

// A ship that leaves the arena comes back in through the opposite face in
// its own update.
TEST_F(ShipRules, UpdateWrapsTheShipAroundTheArena) {
  ship->setPosition(101.0f, 3.0f, -4.0f);
  ship->update(0.0f);
  EXPECT_EQ(toGlm(ship->getRigidBody()->getCenterOfMassTransform().getOrigin()), glm::vec3(-100, -3, 4));
}

TEST_F(ShipRules, LaserCadenceFollowsTheHeldTime) {
  const std::vector<bool> at004 = {false, false, false, true, false, false, false, true};
  for (size_t i = 0; i < at004.size(); ++i) EXPECT_EQ(fireFrame(0.04f), at004[i]) << "frame " << i;
  ship->resetState();
  // Three single-precision steps of 0.05 come out slightly above 0.15.
  EXPECT_FALSE(fireFrame(0.05f));
  EXPECT_FALSE(fireFrame(0.05f));
  EXPECT_TRUE(fireFrame(0.05f));
}

// Each weapon plays its own sound as it fires: the laser's and the
// rocket's.
TEST_F(ShipRules, FiringPlaysTheWeaponsSound) {
  for (const SoundId id : {SoundId::Laser, SoundId::Rocket}) Mix_HaltChannel(SoundManager::channelOf(id));
  ship->fireProjectile(0.2f);
  EXPECT_TRUE(Mix_Playing(SoundManager::channelOf(SoundId::Laser)));
  EXPECT_FALSE(Mix_Playing(SoundManager::channelOf(SoundId::Rocket)));
  ship->fireRocket(1.1f);
  EXPECT_TRUE(Mix_Playing(SoundManager::channelOf(SoundId::Rocket)));
}

TEST_F(ShipRules, RocketsNeedStockAndASecondOfHeldTime) {
  ship->setRockets(0);
  ship->fireRocket(2.0f);
  EXPECT_EQ(ship->getRocketTimer(), 0.0f);
  ship->setRockets(1);
  const size_t before = Game::instance()->getRockets().size();
  ship->fireRocket(0.6f);
  EXPECT_EQ(Game::instance()->getRockets().size(), before);
  ship->fireRocket(0.6f);
  EXPECT_EQ(Game::instance()->getRockets().size(), before + 1);
  EXPECT_EQ(ship->getRockets(), 0);
}

// Exactly one second of held time is not yet enough for a rocket.
TEST_F(ShipRules, RocketNeedsMoreThanASecond) {
  const size_t before = Game::instance()->getRockets().size();
  ship->fireRocket(0.5f);
  ship->fireRocket(0.5f);
  EXPECT_EQ(ship->getRocketTimer(), 1.0f);
  EXPECT_EQ(Game::instance()->getRockets().size(), before);
  ship->fireRocket(0.5f);
  EXPECT_EQ(Game::instance()->getRockets().size(), before + 1);
  EXPECT_EQ(ship->getRockets(), 9);
}

TEST_F(ShipRules, HitsLowerHealthAndTheTenthLaserHitKills) {
  testing::internal::CaptureStdout();
  ship->hit(0.3f);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Ship Tester was hit with force 0.3. It has now 7 helthpoints\n");
  ship->resetState();
  for (int i = 0; i < 9; ++i) ship->hit(0.1f);
  EXPECT_EQ(ship->getDeaths(), 0);
  testing::internal::CaptureStdout();
  ship->hit(0.1f);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Ship Tester is dead now..\n"), std::string::npos);
  EXPECT_EQ(ship->getDeaths(), 1);
  EXPECT_EQ(ship->getHealth(), 1.0f);
}

TEST_F(ShipRules, ExactlyZeroHealthNeitherKillsNorFires) {
  ship->hit(0.5f);
  ship->hit(0.5f);
  EXPECT_EQ(ship->getHealth(), 0.0f);
  EXPECT_EQ(ship->getDeaths(), 0);
  EXPECT_FALSE(fireFrame(1.0f));
  const size_t rockets = Game::instance()->getRockets().size();
  ship->fireRocket(2.0f);
  EXPECT_EQ(Game::instance()->getRockets().size(), rockets);
  EXPECT_EQ(ship->getRocketTimer(), 0.0f);
}

struct WrapCase {
  glm::vec3 from;
  glm::vec3 to;
};

std::ostream& operator<<(std::ostream& out, const WrapCase& c) {
  return out << "(" << c.from.x << ", " << c.from.y << ", " << c.from.z << ")";
}

class ArenaWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(ArenaWrap, ReentersThroughTheOppositeFace) {
  Object object(MeshId::None);
  object.setPosition(GetParam().from);
  wrapAroundArena(object, 100.0f);
  EXPECT_EQ(object.getPosition(), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(Faces, ArenaWrap,
                         testing::Values(WrapCase{{101, 3, -4}, {-100, -3, 4}}, WrapCase{{100, 3, -4}, {100, 3, -4}},
                                         WrapCase{{-101, 3, -4}, {100, -3, 4}}, WrapCase{{5, 101, 7}, {-5, -100, -7}},
                                         WrapCase{{5, -101, 7}, {-5, 100, -7}}, WrapCase{{5, 7, 101}, {-5, -7, -100}},
                                         WrapCase{{5, 7, -101}, {-5, -7, 100}},
                                         // Two faces at once: the later test decides.
                                         WrapCase{{101, 102, 0}, {-101, -100, 0}}));

// Hits are looked for among the match's two ships.
class Shots : public MatchTest {
 protected:
  void SetUp() override {
    parkPowerUp();
    shooter = Game::instance()->getShip1();
    target = Game::instance()->getShip2();
    shooter->setPosition(kQuietCorner);
    target->setPosition(kQuietCorner + glm::vec3(0.0f, 40.0f, 0.0f));
  }
  Ship* shooter = nullptr;
  Ship* target = nullptr;
};

TEST_F(Shots, ProjectileStartsAheadAtFiftyWhateverTheShooterDoes) {
  shooter->getRigidBody()->setLinearVelocity(btVector3(0, 7, 0));
  std::unique_ptr<Projectile> shot(createProjectile(shooter->getModelMatrix(), shooter));
  shot->update(0.0f);
  expectNear(shot->getPosition(), kQuietCorner + glm::vec3(0.0f, 3.0f, 0.0f));
  expectNear(toGlm(shot->getRigidBody()->getLinearVelocity()), {0.0f, 50.0f, 0.0f});
}

TEST_F(Shots, ProjectileHitsByDistanceNeverItsOwnerAndLivesTenSeconds) {
  std::unique_ptr<Projectile> shot(createProjectile(shooter->getModelMatrix(), shooter));
  // The first update takes the start transform; then both ships sit on it.
  shot->update(0.0f);
  shooter->setPosition(shot->getPosition());
  // Exactly 1 away is out of reach.
  target->setPosition(shot->getPosition() + glm::vec3(0.0f, 1.0f, 0.0f));
  shot->update(0.0f);
  EXPECT_EQ(target->getHealth(), 1.0f);
  target->setPosition(shot->getPosition() + glm::vec3(0.0f, 0.9f, 0.0f));
  shot->update(1.0f);
  EXPECT_NEAR(target->getHealth(), 0.9f, 1e-5f);
  EXPECT_EQ(shooter->getHealth(), 1.0f);
  shot->update(1.0f);
  EXPECT_NEAR(target->getHealth(), 0.8f, 1e-5f);
  shot->update(8.0f);
  EXPECT_EQ(shot->getAge(), 10.0f);
  shot->update(0.001f);
  EXPECT_GT(shot->getAge(), 10.0f);
}

// Counts the physics library's live allocations while it exists, so that a
// test sees whether an object gives back everything it took when deleted.
class PhysicsAllocations {
 public:
  PhysicsAllocations() { btAlignedAllocSetCustom(&allocate, &release); }
  ~PhysicsAllocations() { btAlignedAllocSetCustom(nullptr, nullptr); }
  PhysicsAllocations(const PhysicsAllocations&) = delete;
  PhysicsAllocations& operator=(const PhysicsAllocations&) = delete;
  long live() const { return count; }

 private:
  static void* allocate(size_t size) {
    ++count;
    return std::malloc(size);
  }
  static void release(void* memory) {
    --count;
    std::free(memory);
  }
  static inline long count = 0;
};

// A shot owns its body, motion state and shape: deleting it gives all of
// them back. The first shot of each kind may grow the world's own arrays,
// so the count is taken over the second.
TEST_F(Shots, DeletedShotsGiveBackTheirBodyStateAndShape) {
  const std::pair<const char*, std::function<PhysicalObject*()>> kinds[] = {
      {"bolt", [&] { return createProjectile(shooter->getModelMatrix(), shooter); }},
      {"rocket", [&] { return new Rocket(shooter, target); }},
  };
  PhysicsAllocations allocations;
  for (const auto& [name, fire] : kinds) {
    SCOPED_TRACE(name);
    delete fire();
    const long before = allocations.live();
    PhysicalObject* shot = fire();
    EXPECT_GE(allocations.live() - before, 3) << "a body, a motion state and a shape";
    delete shot;
    EXPECT_EQ(allocations.live(), before);
  }
}

TEST_F(Shots, RocketHitsWithinRootTenAndHomesOtherwise) {
  std::unique_ptr<Rocket> rocket(new Rocket(shooter, target));
  rocket->setPosition(target->getPosition() + glm::vec3(0.0f, -3.0f, 0.0f));
  rocket->update(0.01f);
  EXPECT_NEAR(target->getHealth(), 0.7f, 1e-5f);

  target->resetState();
  std::unique_ptr<Rocket> far(new Rocket(shooter, target));
  far->setPosition(target->getPosition() + glm::vec3(-3.2f, 0.0f, 0.0f));
  far->getRigidBody()->setLinearVelocity(btVector3(0, 0, 0));
  far->update(0.1f);
  EXPECT_EQ(target->getHealth(), 1.0f);
  // Pulled a quarter of the way towards 50 units per second at the target.
  expectNear(toGlm(far->getRigidBody()->getLinearVelocity()), {12.5f, 0.0f, 0.0f});
}

// Whichever ship fires, its rocket homes on the other one: the rocket's
// velocity is pulled towards 50 units a second at that ship.
TEST_F(Shots, RocketsHomeOnTheOtherShip) {
  Game* game = Game::instance();
  for (Ship* firing : {shooter, target}) {
    Ship* other = firing == shooter ? target : shooter;
    SCOPED_TRACE(firing->getName());
    const size_t before = game->getRockets().size();
    firing->setRockets(1);
    firing->fireRocket(1.1f);
    ASSERT_EQ(game->getRockets().size(), before + 1);
    Rocket* rocket = nullptr;
    for (Rocket* candidate : game->getRockets())
      if (candidate->getAge() == 0.0f) rocket = candidate;
    ASSERT_NE(rocket, nullptr);
    rocket->update(0.0f);
    const glm::vec3 velocity = toGlm(rocket->getRigidBody()->getLinearVelocity());
    rocket->update(0.1f);
    const glm::vec3 pulled = toGlm(rocket->getRigidBody()->getLinearVelocity());
    // pulled = velocity + 2.5 × 0.1 × (50 × towards − velocity)
    const glm::vec3 towards = (pulled - velocity * 0.75f) / (0.25f * 50.0f);
    expectNear(towards, glm::normalize(other->getPosition() - rocket->getPosition()), 1e-3f);
    game->expired(rocket);
    game->update(0.0f);
  }
}

TEST_F(Shots, RocketStartsAtFiftyAlongTheNose) {
  shooter->getRigidBody()->setLinearVelocity(btVector3(0, 7, 0));
  std::unique_ptr<Rocket> rocket(createRocket(shooter, target));
  expectNear(toGlm(rocket->getRigidBody()->getLinearVelocity()), {0.0f, 50.0f, 0.0f});
  expectNear(toGlm(rocket->getRigidBody()->getWorldTransform().getOrigin()), kQuietCorner + glm::vec3(0, 3, 0));
  // Drawn at its launch point from the frame it is fired.
  rocket->update(0.0f);
  expectNear(rocket->getPosition(), kQuietCorner + glm::vec3(0, 3, 0));
}

// A bolt's damage is its current speed over 500: at 25 it takes 0.05.
TEST_F(Shots, SlowerBoltHitsSofter) {
  std::unique_ptr<Projectile> shot(createProjectile(shooter->getModelMatrix(), shooter));
  shot->update(0.0f);
  shot->getRigidBody()->setLinearVelocity(btVector3(0, 25, 0));
  target->setPosition(shot->getPosition() + glm::vec3(0.5f, 0.0f, 0.0f));
  shot->update(0.1f);
  EXPECT_NEAR(target->getHealth(), 0.95f, 1e-5f);
}

// Both shots are small boxes of mass 10 with their own models; the rocket
// damps its spin with the full gain of 1.
TEST_F(Shots, ShotsAreSmallBoxesOfMassTenWithTheirModels) {
  std::unique_ptr<Projectile> bolt(createProjectile(shooter->getModelMatrix(), shooter));
  std::unique_ptr<Rocket> rocket(createRocket(shooter, target));
  struct Body {
    const char* name;
    const PhysicalObject* shot;
    glm::vec3 halfExtents;
    MeshId model;
  };
  for (const Body& body : {Body{"bolt", bolt.get(), {0.1f, 0.1f, 0.1f}, MeshId::Projectile},
                           Body{"rocket", rocket.get(), {0.1f, 0.5f, 0.1f}, MeshId::Rocket}}) {
    SCOPED_TRACE(body.name);
    EXPECT_NEAR(body.shot->getMass(), 10.0f, 1e-5f);
    const auto* box = dynamic_cast<const btBoxShape*>(body.shot->getRigidBody()->getCollisionShape());
    ASSERT_NE(box, nullptr);
    expectNear(toGlm(box->getHalfExtentsWithMargin()), body.halfExtents);
    EXPECT_EQ(body.shot->getMesh(), MeshManager::instance()->loadMesh(body.model));
  }
  // Short enough that no axis' damping impulse would stop the spin: the
  // spin about each of the rocket's axes falls by 1 × mass × dt over the
  // inertia about it.
  constexpr float kDt = 0.005f;
  btRigidBody* body = rocket->getRigidBody();
  const glm::mat3 basis(toMatrix(body->getWorldTransform()));
  const glm::vec3 spin(0.4f, -0.2f, 0.3f);
  body->setAngularVelocity(toBullet(basis * spin));
  rocket->update(kDt);
  const glm::vec3 damped = glm::transpose(basis) * toGlm(body->getAngularVelocity());
  const glm::vec3 inverseInertia = toGlm(body->getInvInertiaDiagLocal());
  expectNear(damped, spin * (glm::vec3(1.0f) - 10.0f * kDt * inverseInertia), 1e-5f);
}

// A turned shooter sends both kinds of shot off from three units ahead of
// it along its own nose, at 50 along it, with its orientation.
TEST_F(Shots, LaunchFollowsATurnedShooter) {
  const glm::mat4 turned = quarterLeftAt(kQuietCorner);
  shooter->setModelMatrix(turned);
  std::unique_ptr<Projectile> bolt(createProjectile(shooter->getModelMatrix(), shooter));
  std::unique_ptr<Rocket> rocket(createRocket(shooter, target));
  for (const PhysicalObject* shot :
       {static_cast<PhysicalObject*>(bolt.get()), static_cast<PhysicalObject*>(rocket.get())}) {
    SCOPED_TRACE(shot == bolt.get() ? "bolt" : "rocket");
    const btTransform& start = shot->getRigidBody()->getWorldTransform();
    expectNear(toGlm(start.getOrigin()), kQuietCorner + glm::vec3(-3.0f, 0.0f, 0.0f));
    expectNear(toGlm(shot->getRigidBody()->getLinearVelocity()), {-50.0f, 0.0f, 0.0f});
    expectBasis(start, turned);
  }
}

// A shot in the update that takes it past ten seconds only expires: it hits
// nothing, even right next to a ship, and a rocket steers no more.
TEST_F(Shots, ExpiringShotNeitherHitsNorSteers) {
  Game* game = Game::instance();
  Projectile* bolt = createProjectile(shooter->getModelMatrix(), shooter);
  game->addProjectile(bolt);
  Rocket* rocket = createRocket(shooter, target);
  game->addRocket(rocket);
  bolt->update(9.95f);
  rocket->update(9.95f);
  target->setPosition(bolt->getPosition() + glm::vec3(0.5f, 0.0f, 0.0f));
  rocket->getRigidBody()->setLinearVelocity(btVector3(0, 0, 0));
  bolt->update(0.1f);
  rocket->update(0.1f);
  EXPECT_EQ(target->getHealth(), 1.0f);
  EXPECT_EQ(toGlm(rocket->getRigidBody()->getLinearVelocity()), glm::vec3(0.0f));
  // Marked: the match deletes both in its next update.
  target->setPosition(kQuietCorner + glm::vec3(0.0f, 40.0f, 0.0f));
  game->update(0.0f);
  EXPECT_FALSE(holds(game->getProjectiles(), bolt));
  EXPECT_FALSE(holds(game->getRockets(), rocket));
}

// A rocket's jet streams from the rocket's own tail and follows it as it
// flies: its emitter is where and how the rocket moves, update by update.
TEST_F(Shots, RocketsJetStreamsFromTheRocketAsItFlies) {
  Game* game = Game::instance();
  target->setPosition(kQuietCorner + glm::vec3(0.0f, 90.0f, 0.0f));
  Rocket* rocket = createRocket(shooter, target);
  game->addRocket(rocket);
  ASSERT_EQ(game->getRocketBeams().size(), 1u);
  const OffGasBeam* jet = *game->getRocketBeams().begin();
  EXPECT_EQ(game->getBeamOfRocket().at(rocket), jet);
  // The match steps the jet with its other objects: unstepped, it would
  // keep its ten starting particles.
  EXPECT_TRUE(holds(game->getObjects(), jet));
  const unsigned unstepped = jet->getParticleCount();
  glm::vec3 start(0.0f);
  for (int step = 0; step < 5; ++step) {
    game->update(0.05f);
    ASSERT_TRUE(holds(game->getRockets(), rocket));
    if (step == 0) start = rocket->getPosition();
    const ParticleEmitter tail = rocket->emitterAt(glm::vec3(0.0f));
    expectNear(jet->getEmitter(), tail.position);
    expectNear(jet->getFlightVector(), tail.flightVector);
  }
  EXPECT_GT(glm::length(rocket->getPosition() - start), 1.0f) << "the rocket did not fly";
  EXPECT_GT(jet->getParticleCount(), unstepped) << "the match did not step the rocket's jet";
  game->expired(rocket);
  game->update(0.0f);
}

// A rocket that hits leaves the match, with its jet, in that same update,
// so it hits only once.
TEST_F(Shots, RocketThatHitsLeavesTheMatch) {
  Game* game = Game::instance();
  Rocket* rocket = createRocket(shooter, target);
  game->addRocket(rocket);
  const size_t beams = game->getRocketBeams().size();
  rocket->setPosition(target->getPosition() - glm::vec3(0.0f, 3.0f, 0.0f));
  testing::internal::CaptureStdout();
  game->update(0.01f);
  EXPECT_NEAR(target->getHealth(), 0.7f, 1e-5f);
  EXPECT_FALSE(holds(game->getRockets(), rocket));
  EXPECT_FALSE(holds(game->getObjects(), rocket));
  EXPECT_EQ(game->getRocketBeams().size(), beams - 1);
  game->update(0.01f);
  testing::internal::GetCapturedStdout();
  EXPECT_NEAR(target->getHealth(), 0.7f, 1e-5f);
}

// Shots take no part in the arena's wrap-around: out of it they fly on.
TEST_F(Shots, ShotsLeavingTheArenaFlyOn) {
  std::unique_ptr<Projectile> bolt(createProjectile(shooter->getModelMatrix(), shooter));
  std::unique_ptr<Rocket> rocket(createRocket(shooter, target));
  for (PhysicalObject* shot : {static_cast<PhysicalObject*>(bolt.get()), static_cast<PhysicalObject*>(rocket.get())}) {
    SCOPED_TRACE(shot == bolt.get() ? "bolt" : "rocket");
    shot->setPosition(101.0f, 0.0f, 0.0f);
    shot->update(0.0f);
    EXPECT_EQ(shot->getPosition(), glm::vec3(101.0f, 0.0f, 0.0f));
  }
}

struct LaunchCase : testsupport::NamedCase {
  bool rocket;
  // The target parked at the arena centre, or left ahead of the shooter.
  bool targetAtCentre;
};

class ShotLaunch : public Shots, public testing::WithParamInterface<LaunchCase> {};

// Fired far from a ship parked at the arena centre, a shot does not hit that
// ship in its first update; and in frames in which the physics takes no
// sub-step (dt 0 here) it stays where it was fired, never at the centre.
TEST_P(ShotLaunch, StartsWhereItIsFired) {
  Game* game = Game::instance();
  if (GetParam().targetAtCentre) target->setPosition(glm::vec3(0.0f));
  Rocket* rocket = nullptr;
  Projectile* projectile = nullptr;
  PhysicalObject* shot = nullptr;
  if (GetParam().rocket) {
    shot = rocket = createRocket(shooter, target);
    game->addRocket(rocket);
  } else {
    shot = projectile = createProjectile(shooter->getModelMatrix(), shooter);
    game->addProjectile(projectile);
  }
  const glm::vec3 launch(shooter->getModelMatrix() * glm::vec4(0.0f, 3.0f, 0.0f, 1.0f));
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    game->update(0.0f);
    EXPECT_EQ(target->getHealth(), 1.0f);
    // A rocket that hit is gone.
    ASSERT_TRUE(rocket ? holds(game->getRockets(), rocket) : holds(game->getProjectiles(), projectile));
    expectNear(shot->getPosition(), launch);
  }
  if (rocket)
    game->expired(rocket);
  else
    game->expired(projectile);
  game->update(0.0f);
}

INSTANTIATE_TEST_SUITE_P(Shots, ShotLaunch,
                         testing::Values(LaunchCase{"projectile", false, true}, LaunchCase{"rocket", true, true},
                                         LaunchCase{"rocketTargetAhead", true, false}),
                         testing::PrintToStringParamName());

class MatchFlow : public MatchTest {};

// Every live rocket names its jet, which the match updates and draws with
// the rockets' jets, and no other rocket is named.
void expectEachRocketWithItsJet(const Game& game) {
  EXPECT_EQ(game.getBeamOfRocket().size(), game.getRockets().size());
  EXPECT_EQ(game.getRocketBeams().size(), game.getRockets().size());
  for (const auto& [rocket, jet] : game.getBeamOfRocket()) {
    ASSERT_TRUE(holds(game.getRockets(), rocket)) << "a jet is named for a rocket no longer in the match";
    EXPECT_TRUE(holds(game.getRocketBeams(), jet));
    EXPECT_TRUE(holds(game.getObjects(), jet));
  }
}

TEST_F(MatchFlow, ExpiredShotsAreDeletedOnceEvenWhenMarkedTwice) {
  Game* game = Game::instance();
  Ship* ship = game->getShip1();
  auto* shot = createProjectile(ship->getModelMatrix(), ship);
  game->addProjectile(shot);
  auto* rocket = createRocket(ship, game->getShip2());
  game->addRocket(rocket);
  EXPECT_TRUE(holds(game->getObjects(), shot));
  expectEachRocketWithItsJet(*game);
  game->expired(shot);
  game->expired(shot);
  game->expired(rocket);
  game->expired(rocket);
  game->update(0.0f);
  EXPECT_FALSE(holds(game->getObjects(), shot));
  EXPECT_FALSE(holds(game->getProjectiles(), shot));
  EXPECT_FALSE(holds(game->getRockets(), rocket));
  EXPECT_EQ(game->getBeamOfRocket().count(rocket), 0u) << "the deleted rocket still names a jet";
  expectEachRocketWithItsJet(*game);
}

// Both kinds of shot still fly at ten seconds and are gone from the match,
// a rocket with its jet, in the update that takes them past it.
TEST_F(MatchFlow, ShotsLeaveTheMatchInTheUpdateAfterTenSeconds) {
  Game* game = Game::instance();
  Ship* ship = game->getShip1();
  ship->setPosition(kQuietCorner);
  game->getShip2()->setPosition(-kQuietCorner);
  Projectile* shot = createProjectile(ship->getModelMatrix(), ship);
  game->addProjectile(shot);
  Rocket* rocket = createRocket(ship, game->getShip2());
  game->addRocket(rocket);
  const size_t beams = game->getRocketBeams().size();
  for (int update = 0; update < 2; ++update) game->update(5.0f);
  EXPECT_TRUE(holds(game->getProjectiles(), shot));
  EXPECT_TRUE(holds(game->getRockets(), rocket));
  game->update(0.01f);
  EXPECT_FALSE(holds(game->getProjectiles(), shot));
  EXPECT_FALSE(holds(game->getObjects(), shot));
  EXPECT_FALSE(holds(game->getRockets(), rocket));
  EXPECT_EQ(game->getRocketBeams().size(), beams - 1);
}

// Ships come back at least five from every wall, and anywhere within that.
TEST_F(MatchFlow, RespawnKeepsFiveFromEveryWall) {
  Game* game = Game::instance();
  Ship* ship = game->getShip1();
  float lowest = 0.0f;
  float highest = 0.0f;
  for (int respawn = 0; respawn < 3000; ++respawn) {
    game->respawn(ship);
    const glm::vec3 p = ship->getPosition();
    for (int axis = 0; axis < 3; ++axis) {
      ASSERT_LE(std::abs(p[axis]), 95.0f) << "respawn " << respawn;
      lowest = std::min(lowest, p[axis]);
      highest = std::max(highest, p[axis]);
    }
  }
  EXPECT_LT(lowest, -94.0f);
  EXPECT_GT(highest, 94.0f);
}

TEST_F(MatchFlow, BothShipsCanDieInOneUpdateAndLeaveTwoWrecks) {
  Game* game = Game::instance();
  const size_t wrecks = game->getDeadShips().size();
  game->getShip1()->hit(2.0f);
  game->getShip2()->hit(2.0f);
  EXPECT_EQ(game->getDeadShips().size(), wrecks + 2);
  for (Ship* ship : game->ships()) {
    EXPECT_EQ(ship->getHealth(), 1.0f);
    EXPECT_EQ(ship->getDeaths(), 1);
    for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(ship->getPosition()[k]), 95.0f);
  }
}

TEST_F(MatchFlow, WreckKeepsItsPlaceAndEndsAfterItsParticlesDie) {
  Game* game = Game::instance();
  Ship* ship = game->getShip1();
  ship->setPosition(kQuietCorner);
  DeadShip wreck(ship, Game::instance()->getShaderManager());
  game->respawn(ship);
  EXPECT_EQ(wreck.getExplosionPosition(), kQuietCorner);
  for (int i = 0; i < 49; ++i) wreck.update(0.1f);
  EXPECT_TRUE(wreck.isAlive());
  wreck.update(0.1f);
  EXPECT_FALSE(wreck.isAlive());
}

TEST_F(MatchFlow, ManyShotsLeaveTheRegistriesBounded) {
  Game* game = Game::instance();
  const size_t objects = game->getObjects().size();
  for (int frame = 0; frame < 400; ++frame) {
    for (Ship* ship : game->ships()) {
      ship->fireProjectile(0.05f);
      ship->setRockets(10);
      ship->fireRocket(0.05f);
    }
    game->update(0.05f);
  }
  // Ten seconds of life at 0.05 s a frame and one shot per three frames.
  EXPECT_LT(game->getProjectiles().size(), 2u * 70u);
  EXPECT_LT(game->getObjects().size(), objects + 2u * (70u + 2u * 11u) + 10u);
}

TEST_F(MatchFlow, StationsWrapAndCarryTheirDecorations) {
  SpaceStation station(world());
  station.setPosition(101.0f, 3.0f, -4.0f);
  station.update(0.0f);
  EXPECT_EQ(toGlm(station.getRigidBody()->getCenterOfMassTransform().getOrigin()), glm::vec3(-100, -3, 4));
  EXPECT_EQ(station.getAnimatedParts()[0].getPosition(), glm::vec3(-2.5f, 0.0f, 0.0f));
  EXPECT_EQ(station.getAnimatedParts()[1].getPosition(), glm::vec3(2.0f, 0.0f, 0.0f));
  station.update(0.5f);
  // The two decorations turn in opposite directions.
  EXPECT_NEAR(station.getAnimatedParts()[0].getModelMatrix()[1][2],
              -station.getAnimatedParts()[1].getModelMatrix()[1][2], 1e-5f);
  EXPECT_NE(station.getAnimatedParts()[0].getModelMatrix()[1][2], 0.0f);
}

// Stations are bodies of mass 10, drawn with the station model, colliding
// through the one shape of the simpler collision model that all share.
TEST_F(MatchFlow, StationIsAHeavyBodySharingOneShape) {
  MeshManager* meshes = MeshManager::instance();
  const btCollisionShape* shape = meshes->loadMesh(MeshId::StationCollision)->getCollisionShape();
  ASSERT_NE(shape, nullptr);
  for (const SpaceStation* station : Game::instance()->getStations()) {
    EXPECT_EQ(station->getMesh(), meshes->loadMesh(MeshId::Station));
    EXPECT_EQ(station->getRigidBody()->getCollisionShape(), shape);
    EXPECT_NEAR(station->getMass(), 10.0f, 1e-5f);
  }
}

// Keeps both ships away from the quiet corner while the world steps.
void moveShipsAway() {
  Game::instance()->getShip1()->setPosition(0.0f, 80.0f, 0.0f);
  Game::instance()->getShip2()->setPosition(0.0f, -80.0f, 0.0f);
}

// One second of the physics world in sixtieths, each followed by the
// stations' updates.
void stepSecond(std::initializer_list<SpaceStation*> stations) {
  for (int step = 0; step < 60; ++step) {
    Game::instance()->getDynamicsWorld()->stepSimulation(1.0f / 60.0f, 7, 1.0f / 60.0f);
    for (SpaceStation* station : stations) station->update(1.0f / 60.0f);
  }
}

// A pushed station drifts on at the speed the push left it with, and its
// update shows it where its body is.
TEST_F(MatchFlow, PushedStationDriftsOn) {
  moveShipsAway();
  SpaceStation station(world());
  station.setPosition(kQuietCorner);
  station.getRigidBody()->setLinearVelocity(btVector3(1, 0, 0));
  stepSecond({&station});
  expectNear(toGlm(station.getRigidBody()->getCenterOfMassPosition()), kQuietCorner + glm::vec3(1.0f, 0.0f, 0.0f),
             1e-3f);
  // The motion state, which the update shows, trails the body by one step.
  expectNear(station.getPosition(), kQuietCorner + glm::vec3(1.0f, 0.0f, 0.0f), 1.5f / 60.0f);
  expectNear(toGlm(station.getRigidBody()->getLinearVelocity()), {1.0f, 0.0f, 0.0f});
}

// Two stations that drift into each other pass through one another.
TEST_F(MatchFlow, StationsPassThroughEachOther) {
  moveShipsAway();
  SpaceStation left(world());
  SpaceStation right(world());
  left.setPosition(kQuietCorner - glm::vec3(3.0f, 0.0f, 0.0f));
  right.setPosition(kQuietCorner + glm::vec3(3.0f, 0.0f, 0.0f));
  left.getRigidBody()->setLinearVelocity(btVector3(5, 0, 0));
  right.getRigidBody()->setLinearVelocity(btVector3(-5, 0, 0));
  for (int second = 0; second < 2; ++second) stepSecond({&left, &right});
  // The motion state, which the update shows, trails the body by one step.
  expectNear(left.getPosition(), kQuietCorner + glm::vec3(7.0f, 0.0f, 0.0f), 7.5f / 60.0f);
  expectNear(right.getPosition(), kQuietCorner - glm::vec3(7.0f, 0.0f, 0.0f), 7.5f / 60.0f);
  expectNear(toGlm(left.getRigidBody()->getLinearVelocity()), {5.0f, 0.0f, 0.0f});
  expectNear(toGlm(right.getRigidBody()->getLinearVelocity()), {-5.0f, 0.0f, 0.0f});
}

// The update that finds a wreck finished deletes it: the wreck leaves the
// match and gives its particle mesh back.
TEST_F(MatchFlow, FinishedWreckLeavesTheMatch) {
  Game* game = Game::instance();
  MeshManager* meshes = MeshManager::instance();
  const size_t particleMeshes = meshes->getParticleMeshCount();
  const Registry<DeadShip> before = game->getDeadShips();
  testing::internal::CaptureStdout();
  game->getShip1()->die();
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(game->getDeadShips().size(), before.size() + 1);
  DeadShip* wreck = nullptr;
  for (DeadShip* candidate : game->getDeadShips())
    if (!holds(before, candidate)) wreck = candidate;
  EXPECT_EQ(meshes->getParticleMeshCount(), particleMeshes + 1);
  for (int update = 0; update < 49; ++update) game->update(0.1f);
  EXPECT_TRUE(holds(game->getDeadShips(), wreck));
  game->update(0.1f);
  EXPECT_FALSE(holds(game->getDeadShips(), wreck));
  EXPECT_FALSE(holds(game->getObjects(), wreck));
  EXPECT_EQ(meshes->getParticleMeshCount(), particleMeshes);
}

}  // namespace
