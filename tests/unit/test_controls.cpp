#include "core/Game.h"
#include "core/Steering.h"
#include "window/Glfw2.h"
#include "window/InputSnapshot.h"
#include "window/Keys.h"
#include "input/ShipController.h"
#include "physics/Ship.h"
#include "scene/Camera.h"
#include "support/NamedCase.h"
#include "support/MatchTest.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

// How far a ship's forward and up axes have turned, in radians.
float turned(const glm::mat4& before, const glm::mat4& after) {
  const float forward = std::acos(std::clamp(glm::dot(glm::vec3(before[1]), glm::vec3(after[1])), -1.0f, 1.0f));
  const float up = std::acos(std::clamp(glm::dot(glm::vec3(before[2]), glm::vec3(after[2])), -1.0f, 1.0f));
  return std::max(forward, up);
}

glm::vec3 toGlmSpin(const Ship* ship) {
  const btVector3 spin = ship->getRigidBody()->getAngularVelocity();
  return {spin.x(), spin.y(), spin.z()};
}

struct SteeringKeyCase : testsupport::NamedCase {
  Key key;
  bool playerOne;
};

class PlayerKeys : public MatchTest, public testing::WithParamInterface<SteeringKeyCase> {};

TEST_P(PlayerKeys, TurnTheirOwnShipOnly) {
  Game* game = Game::instance();
  const SteeringKeyCase& c = GetParam();
  playFrame(0.05f);
  const glm::mat4 ship1 = game->getShip1()->getModelMatrix();
  const glm::mat4 ship2 = game->getShip2()->getModelMatrix();
  glfw2::simulateKey(c.key, KeyAction::Press);
  for (int frame = 0; frame < 20; ++frame) playFrame(0.05f);
  glfw2::simulateKey(c.key, KeyAction::Release);
  const float own =
      turned(c.playerOne ? ship1 : ship2, (c.playerOne ? game->getShip1() : game->getShip2())->getModelMatrix());
  const float other =
      turned(c.playerOne ? ship2 : ship1, (c.playerOne ? game->getShip2() : game->getShip1())->getModelMatrix());
  EXPECT_GT(own, 0.3f);
  EXPECT_LT(other, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Steering, PlayerKeys,
                         testing::Values(SteeringKeyCase{"A", Key::A, true}, SteeringKeyCase{"W", Key::W, true},
                                         SteeringKeyCase{"Q", Key::Q, true}, SteeringKeyCase{"Left", Key::Left, false},
                                         SteeringKeyCase{"Down", Key::Down, false},
                                         SteeringKeyCase{"PageDown", Key::PageDown, false}),
                         testing::PrintToStringParamName());

class Controls : public MatchTest {};

TEST_F(Controls, KeySetsFollowTheTable) {
  const KeySet one{Key{'A'}, Key{'W'}, Key{'D'}, Key{'S'}, Key{'Q'}, Key{'E'}, Key{289},
                   Key{'R'}, Key{287}, Key{'1'}, Key{'2'}, Key{'3'}, Key{'4'}};
  const KeySet two{Key{285}, Key{283}, Key{286}, Key{284}, Key{297}, Key{299}, Key{290},
                   Key{'L'}, Key{288}, Key{'7'}, Key{'8'}, Key{'9'}, Key{'0'}};
  EXPECT_EQ(playerOneKeys(), one);
  EXPECT_EQ(playerTwoKeys(), two);
}

TEST_F(Controls, ZoomKeyStopsJustAbove45Degrees) {
  Game* game = Game::instance();
  glfw2::simulateKey(Key::Digit1, KeyAction::Press);
  for (int frame = 0; frame < 100; ++frame) playFrame(0.05f);
  glfw2::simulateKey(Key::Digit1, KeyAction::Release);
  EXPECT_GT(game->getCamera1()->getFieldOfView(), 45.0f);
  EXPECT_LT(game->getCamera1()->getFieldOfView(), 47.6f);
  EXPECT_EQ(game->getCamera2()->getFieldOfView(), 70.0f);
}

TEST_F(Controls, SelfDestructKillsBothShipsButNotWhilePaused) {
  Game* game = Game::instance();
  testing::internal::CaptureStdout();
  glfw2::simulateKey(Key::H, KeyAction::Press);
  playFrame(0.05f);
  game->togglePause();
  playFrame(0.05f);
  glfw2::simulateKey(Key::H, KeyAction::Release);
  game->togglePause();
  playFrame(0.05f);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Ship Talvorund is dead now..\n"), std::string::npos);
  EXPECT_NE(out.find("Ship Kestrani is dead now..\n"), std::string::npos);
  EXPECT_EQ(game->getShip1()->getDeaths(), 1);
  EXPECT_EQ(game->getShip2()->getDeaths(), 1);
}

// The self-destruct acts before the frame's keys: a laser key held with it
// runs the respawned ship's fresh laser timer instead of being reset with it.
TEST_F(Controls, SelfDestructComesBeforeTheKeys) {
  Ship* ship = Game::instance()->getShip1();
  ship->resetState();
  const int deathsBefore = ship->getDeaths();
  testing::internal::CaptureStdout();
  for (Key key : {Key::H, Key::LeftCtrl}) glfw2::simulateKey(key, KeyAction::Press);
  playFrame(0.05f);
  for (Key key : {Key::H, Key::LeftCtrl}) glfw2::simulateKey(key, KeyAction::Release);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(ship->getDeaths(), deathsBefore + 1);
  EXPECT_FLOAT_EQ(ship->getLaserTimer(), 0.05f);
}

// Presses and releases keys between two frames.
void tap(std::initializer_list<Key> keys) {
  for (Key code : keys) {
    glfw2::simulateKey(code, KeyAction::Press);
    glfw2::simulateKey(code, KeyAction::Release);
  }
}

// Each ship's death count.
std::pair<int, int> deaths() {
  return {Game::instance()->getShip1()->getDeaths(), Game::instance()->getShip2()->getDeaths()};
}

TEST_F(Controls, TapBetweenFramesActsForBothPlayersInThatFrameOnly) {
  Game* game = Game::instance();
  const auto [before1, before2] = deaths();
  tap({Key::H, Key::W, Key::Up});
  const InputSnapshot tapped = glfw2::readInput();
  // Whichever controller reads first, both see the same keys.
  ShipController one(game->getShip1()->getName());
  one.setKeys(playerOneKeys());
  ShipController two(game->getShip2()->getName());
  two.setKeys(playerTwoKeys());
  EXPECT_EQ(two.read(tapped).pitch, -50.0f);
  EXPECT_EQ(one.read(tapped).pitch, -50.0f);

  game->update(0.05f, game->readCommands(tapped));
  EXPECT_EQ(deaths(), std::make_pair(before1 + 1, before2 + 1));

  const FrameCommands next = game->readCommands(glfw2::readInput());
  EXPECT_FALSE(next.selfDestruct);
  EXPECT_EQ(next.players[0].pitch, 0.0f);
  EXPECT_EQ(next.players[1].pitch, 0.0f);
  game->update(0.05f, next);
  EXPECT_EQ(deaths(), std::make_pair(before1 + 1, before2 + 1));
}

TEST_F(Controls, ReleasedFireKeyStopsFiringInTheNextFrame) {
  Game* game = Game::instance();
  Ship* ship = game->getShip1();
  ship->resetState();
  glfw2::simulateKey(Key::LeftCtrl, KeyAction::Press);
  playFrame(0.01f);
  EXPECT_FLOAT_EQ(ship->getLaserTimer(), 0.01f);
  glfw2::simulateKey(Key::LeftCtrl, KeyAction::Release);
  playFrame(0.01f);
  EXPECT_FLOAT_EQ(ship->getLaserTimer(), 0.01f);
}

TEST_F(Controls, SelfDestructTappedWhilePausedDoesNothingAfterThePause) {
  Game* game = Game::instance();
  const std::pair<int, int> before = deaths();
  game->togglePause();
  tap({Key::H});
  playFrame(0.05f);
  // Tapped in the same moment as the pause ends.
  tap({Key::H});
  game->togglePause();
  ASSERT_FALSE(game->isPaused());
  playFrame(0.05f);
  playFrame(0.05f);
  EXPECT_EQ(deaths(), before);
}

TEST_F(Controls, NoJoystickIsReportedForBothPlayers) {
  Game* game = Game::instance();
  testing::internal::CaptureStdout();
  ShipController controller(game->getShip1()->getName());
  controller.detectJoystick(0);
  controller.detectJoystick(1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Joystick 0: no joystick detected \nJoystick 1: no joystick detected \n");
  EXPECT_FALSE(controller.usesJoystick());
}

}  // namespace

namespace {

struct JoystickCase : testsupport::NamedCase {
  int axes;
  int buttons;
  const char* message;
  bool used;
};

class JoystickProbe : public MatchTest, public testing::WithParamInterface<JoystickCase> {
 protected:
  void TearDown() override { glfw2::simulateJoystick(0, nullptr, 0, nullptr, 0); }
};

TEST_P(JoystickProbe, AcceptsTwoAxesAndSixButtons) {
  const JoystickCase& c = GetParam();
  const std::vector<float> axes(static_cast<size_t>(c.axes), 0.0f);
  const std::vector<unsigned char> buttons(static_cast<size_t>(c.buttons), 0);
  glfw2::simulateJoystick(0, axes.data(), c.axes, buttons.data(), c.buttons);
  ShipController controller(Game::instance()->getShip1()->getName());
  testing::internal::CaptureStdout();
  controller.detectJoystick(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
  EXPECT_EQ(controller.usesJoystick(), c.used);
}

INSTANTIATE_TEST_SUITE_P(
    Joysticks, JoystickProbe,
    testing::Values(JoystickCase{"fit", 2, 6, "Joystick 0 detected, using for ship Talvorund\n", true},
                    JoystickCase{"manyControls", 4, 12, "Joystick 0 detected, using for ship Talvorund\n", true},
                    JoystickCase{"fiveButtons", 2, 5, "Joystick 0 detected, but doesnt meet requirements\n", false},
                    JoystickCase{"oneAxis", 1, 6, "Joystick 0 detected, but doesnt meet requirements\n", false}),
    testing::PrintToStringParamName());

// What one frame of held keys, stick and buttons must do to a player's ship
// and camera, in degrees per second: turns about the ship's own side (x),
// forward (y) and up (z) axes, a positive turn counter-clockwise seen from
// the axis' tip; the field of view's widening; the camera's swing towards
// the ship's right; and whether the weapons' timers run and the brake holds.
struct Effect {
  glm::vec3 turn{0.0f};
  float zoom = 0.0f;
  float orbit = 0.0f;
  bool laser = false;
  bool rocket = false;
  bool brake = false;
};

Effect turns(float side, float forward, float up) {
  Effect effect;
  effect.turn = {side, forward, up};
  return effect;
}

Effect zooms(float rate) {
  Effect effect;
  effect.zoom = rate;
  return effect;
}

Effect orbits(float rate) {
  Effect effect;
  effect.orbit = rate;
  return effect;
}

Effect fires(bool laser, bool rocket) {
  Effect effect;
  effect.laser = laser;
  effect.rocket = rocket;
  return effect;
}

Effect brakes() {
  Effect effect;
  effect.brake = true;
  return effect;
}

// Keys turn, zoom and swing at 50 degrees per second.
constexpr float kRate = 50.0f;
constexpr float kStickRoll = 60.0f;

struct RoleCase : testsupport::NamedCase {
  // 0 for player 1, 1 for player 2.
  int player;
  std::vector<Key> keys;
  // The player's joystick as the windowing library reports a real one: two
  // axes, the vertical one positive downwards (pulled towards the player),
  // and six buttons. None when empty.
  std::vector<float> stick;
  std::vector<unsigned char> buttons;
  Effect effect;
};

std::vector<unsigned char> button(int number) {
  std::vector<unsigned char> buttons(6, 0);
  buttons[static_cast<size_t>(number)] = 1;
  return buttons;
}

const std::vector<unsigned char> kNoButtons(6, 0);
const std::vector<float> kStickCentred = {0.0f, 0.0f};

// A ship turned away from the world's axes, so that a turn about a world
// axis instead of the ship's own shows.
glm::mat4 tiltedAt(const glm::vec3& position) {
  return glm::translate(glm::mat4(1.0f), position) *
         glm::rotate(glm::mat4(1.0f), glm::radians(40.0f), glm::normalize(glm::vec3(1.0f, 2.0f, 3.0f)));
}

// The camera's swing about its ship's up axis, in degrees towards the ship's
// right, from where it sits behind the ship.
float swing(const Camera& camera) {
  const glm::vec3 offset(camera.getModelMatrix()[3]);
  return glm::degrees(std::atan2(offset.x, -offset.y));
}

// Each role of both key sets, the stick through the conversion a real
// stick's axes take, the buttons, and the rules for keys held together:
// opposite roles cancel, a role held on a key and a button counts once, the
// stick adds to the keys.
const RoleCase kRoles[] = {
    {"oneRollLeftA", 0, {Key::A}, {}, {}, turns(0, -kRate, 0)},
    {"onePitchDownW", 0, {Key::W}, {}, {}, turns(-kRate, 0, 0)},
    {"oneRollRightD", 0, {Key::D}, {}, {}, turns(0, kRate, 0)},
    {"onePitchUpS", 0, {Key::S}, {}, {}, turns(kRate, 0, 0)},
    {"oneYawLeftQ", 0, {Key::Q}, {}, {}, turns(0, 0, kRate)},
    {"oneYawRightE", 0, {Key::E}, {}, {}, turns(0, 0, -kRate)},
    {"oneLaserLeftCtrl", 0, {Key::LeftCtrl}, {}, {}, fires(true, false)},
    {"oneRocketR", 0, {Key::R}, {}, {}, fires(false, true)},
    {"oneBrakeLeftShift", 0, {Key::LeftShift}, {}, {}, brakes()},
    {"oneZoomIn1", 0, {Key::Digit1}, {}, {}, zooms(-kRate)},
    {"oneZoomOut2", 0, {Key::Digit2}, {}, {}, zooms(kRate)},
    {"oneOrbitLeft3", 0, {Key::Digit3}, {}, {}, orbits(-kRate)},
    {"oneOrbitRight4", 0, {Key::Digit4}, {}, {}, orbits(kRate)},
    {"twoRollLeftLeft", 1, {Key::Left}, {}, {}, turns(0, -kRate, 0)},
    {"twoPitchDownUp", 1, {Key::Up}, {}, {}, turns(-kRate, 0, 0)},
    {"twoRollRightRight", 1, {Key::Right}, {}, {}, turns(0, kRate, 0)},
    {"twoPitchUpDown", 1, {Key::Down}, {}, {}, turns(kRate, 0, 0)},
    {"twoYawLeftDelete", 1, {Key::Delete}, {}, {}, turns(0, 0, kRate)},
    {"twoYawRightPageDown", 1, {Key::PageDown}, {}, {}, turns(0, 0, -kRate)},
    {"twoLaserRightCtrl", 1, {Key::RightCtrl}, {}, {}, fires(true, false)},
    {"twoRocketL", 1, {Key::L}, {}, {}, fires(false, true)},
    {"twoBrakeRightShift", 1, {Key::RightShift}, {}, {}, brakes()},
    {"twoZoomIn7", 1, {Key::Digit7}, {}, {}, zooms(-kRate)},
    {"twoZoomOut8", 1, {Key::Digit8}, {}, {}, zooms(kRate)},
    {"twoOrbitLeft9", 1, {Key::Digit9}, {}, {}, orbits(-kRate)},
    {"twoOrbitRight0", 1, {Key::Digit0}, {}, {}, orbits(kRate)},
    {"otherPlayersKeysDoNothing", 0, {Key::Up, Key::Left, Key::RightCtrl, Key::Digit7}, {}, {}, Effect{}},
    {"stickForwardPitchesDown", 0, {}, {0.0f, -1.0f}, kNoButtons, turns(-kRate, 0, 0)},
    {"stickBackPitchesUp", 1, {}, {0.0f, 1.0f}, kNoButtons, turns(kRate, 0, 0)},
    {"stickRightRollsRight", 0, {}, {1.0f, 0.0f}, kNoButtons, turns(0, kStickRoll, 0)},
    {"stickHalfLeftRollsLeftHalf", 1, {}, {-0.5f, 0.0f}, kNoButtons, turns(0, -kStickRoll / 2, 0)},
    {"stickCorner", 0, {}, {1.0f, -1.0f}, kNoButtons, turns(-kRate, kStickRoll, 0)},
    {"button1Laser", 0, {}, kStickCentred, button(0), fires(true, false)},
    {"button2Brake", 1, {}, kStickCentred, button(1), brakes()},
    {"button3Rocket", 0, {}, kStickCentred, button(2), fires(false, true)},
    {"button4Nothing", 1, {}, kStickCentred, button(3), Effect{}},
    {"button5ZoomIn", 0, {}, kStickCentred, button(4), zooms(-kRate)},
    {"button6ZoomOut", 1, {}, kStickCentred, button(5), zooms(kRate)},
    {"pitchDownAndUpCancel", 0, {Key::W, Key::S}, {}, {}, Effect{}},
    {"rollLeftAndRightCancel", 1, {Key::Left, Key::Right}, {}, {}, Effect{}},
    {"yawLeftAndRightCancel", 0, {Key::Q, Key::E}, {}, {}, Effect{}},
    {"zoomInAndOutCancel", 0, {Key::Digit1, Key::Digit2}, {}, {}, Effect{}},
    {"orbitLeftAndRightCancel", 1, {Key::Digit9, Key::Digit0}, {}, {}, Effect{}},
    {"zoomOnKeyAndButtonCountsOnce", 0, {Key::Digit1}, kStickCentred, button(4), zooms(-kRate)},
    {"laserOnKeyAndButtonCountsOnce", 1, {Key::RightCtrl}, kStickCentred, button(0), fires(true, false)},
    {"zoomInOnKeyOutOnButtonCancel", 0, {Key::Digit1}, kStickCentred, button(5), Effect{}},
    {"stickAddsToTheKeys", 0, {Key::W, Key::D}, {1.0f, -1.0f}, kNoButtons, turns(-2 * kRate, kRate + kStickRoll, 0)},
    {"stickAgainstTheKeys", 1, {Key::Up}, {0.0f, 1.0f}, kNoButtons, Effect{}}};

class ControlRoles : public MatchTest {
 protected:
  // Applies one frame of the row's input to a ship and camera of player's
  // own and checks the effect.
  static void check(const RoleCase& c);
};

TEST_F(ControlRoles, ActAsTheTableSays) {
  for (const RoleCase& c : kRoles) {
    SCOPED_TRACE(c.name);
    check(c);
  }
}

void ControlRoles::check(const RoleCase& c) {
  constexpr float kDt = 0.05f;
  Ship ship(*Game::instance()->getPhysicsWorld(), *Game::instance(), "Tester");
  ship.setModelMatrix(tiltedAt({-80.0f, -80.0f, -80.0f}));
  Camera camera(c.player + 1, c.player == 0);
  camera.setTarget(&ship);
  camera.setViewportSize(400.0f, 600.0f);
  if (!c.stick.empty())
    glfw2::simulateJoystick(c.player, c.stick.data(), static_cast<int>(c.stick.size()), c.buttons.data(),
                            static_cast<int>(c.buttons.size()));
  ShipController controller(ship.getName());
  controller.setKeys(c.player == 0 ? playerOneKeys() : playerTwoKeys());
  testing::internal::CaptureStdout();
  controller.detectJoystick(c.player);
  testing::internal::GetCapturedStdout();

  for (Key key : c.keys) glfw2::simulateKey(key, KeyAction::Press);
  const InputSnapshot input = glfw2::readInput();
  for (Key key : c.keys) glfw2::simulateKey(key, KeyAction::Release);
  glfw2::simulateJoystick(c.player, nullptr, 0, nullptr, 0);
  ASSERT_EQ(controller.usesJoystick(), !c.stick.empty());

  const glm::vec3 spin = toGlmSpin(&ship);
  const float fieldOfView = camera.getFieldOfView();
  const float swingBefore = swing(camera);
  applyCommand(controller.read(input), ship, camera, kDt);

  // A turn of r degrees is the angular impulse mass × radians(r) about the
  // ship's axis: the spin about that axis grows by it over the inertia.
  const glm::mat3 basis(ship.getModelMatrix());
  const glm::vec3 localTurn = glm::transpose(basis) * (toGlmSpin(&ship) - spin);
  const btVector3& inverseInertia = ship.getRigidBody()->getInvInertiaDiagLocal();
  for (int axis = 0; axis < 3; ++axis) {
    const float expected = ship.getMass() * glm::radians(c.effect.turn[axis] * kDt) * inverseInertia[axis];
    EXPECT_NEAR(localTurn[axis], expected, 1e-5f) << "about the ship's "
                                                  << "xyz"[axis] << " axis";
  }
  EXPECT_NEAR(camera.getFieldOfView() - fieldOfView, c.effect.zoom * kDt, 1e-4f);
  EXPECT_NEAR(swing(camera) - swingBefore, c.effect.orbit * kDt, 1e-3f);
  EXPECT_FLOAT_EQ(ship.getLaserTimer(), c.effect.laser ? kDt : 0.0f);
  EXPECT_FLOAT_EQ(ship.getRocketTimer(), c.effect.rocket ? kDt : 0.0f);
  EXPECT_EQ(ship.getCurrentSpeed(), c.effect.brake ? 0.0001f : 7.0f);
}

// A stick is read only while its probe found it fit: one plugged in after
// a probe that found none never steers, and a later probe that refuses the
// stick stops it steering.
TEST_F(Controls, UnusedJoystickNeverSteers) {
  Ship ship(*Game::instance()->getPhysicsWorld(), *Game::instance(), "Tester");
  ship.setModelMatrix(tiltedAt({-80.0f, -80.0f, -80.0f}));
  Camera camera(1, true);
  camera.setTarget(&ship);
  ShipController controller(ship.getName());
  controller.setKeys(playerOneKeys());
  // Pushed forward, with the laser button down.
  const float forward[] = {0.0f, -1.0f};
  const unsigned char laser[] = {1, 0, 0, 0, 0, 0};
  // Whether one frame of the stick turned the ship or ran its laser timer;
  // the ship is still again afterwards.
  const auto steered = [&] {
    applyCommand(controller.read(glfw2::readInput()), ship, camera, 0.05f);
    const bool acted = toGlmSpin(&ship) != glm::vec3(0.0f) || ship.getLaserTimer() != 0.0f;
    ship.getRigidBody()->setAngularVelocity(btVector3(0, 0, 0));
    ship.resetState();
    return acted;
  };
  testing::internal::CaptureStdout();
  controller.detectJoystick(0);
  glfw2::simulateJoystick(0, forward, 2, laser, 6);
  EXPECT_FALSE(steered()) << "a stick plugged in after the probe";
  controller.detectJoystick(0);
  EXPECT_TRUE(controller.usesJoystick());
  EXPECT_TRUE(steered()) << "a fit stick in use";
  glfw2::simulateJoystick(0, forward, 2, laser, 5);
  controller.detectJoystick(0);
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(controller.usesJoystick());
  EXPECT_FALSE(steered()) << "a stick refused by the last probe";
  glfw2::simulateJoystick(0, nullptr, 0, nullptr, 0);
}

}  // namespace
