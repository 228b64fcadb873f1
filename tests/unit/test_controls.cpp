#include "core/Game.h"
#include "input/Glfw2.h"
#include "input/InputSnapshot.h"
#include "input/Keys.h"
#include "input/ShipController.h"
#include "physics/Ship.h"
#include "scene/Camera.h"
#include "support/NamedCase.h"
#include "support/MatchTest.h"

#include <gtest/gtest.h>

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

TEST_F(Controls, PitchUpAndDownTogetherCancel) {
  Game* game = Game::instance();
  game->update(0.05f);
  const glm::vec3 spin = toGlmSpin(game->getShip1());
  glfw2::simulateKey(Key::W, KeyAction::Press);
  glfw2::simulateKey(Key::S, KeyAction::Press);
  ShipController controller(game->getShip1(), game->getCamera1());
  controller.setKeys(playerOneKeys());
  controller.apply(controller.read(glfw2::readInput()), 0.05f);
  glfw2::simulateKey(Key::W, KeyAction::Release);
  glfw2::simulateKey(Key::S, KeyAction::Release);
  const glm::vec3 after = toGlmSpin(game->getShip1());
  EXPECT_NEAR(glm::length(after - spin), 0.0f, 1e-5f);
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
  ShipController one(game->getShip1(), game->getCamera1());
  one.setKeys(playerOneKeys());
  ShipController two(game->getShip2(), game->getCamera2());
  two.setKeys(playerTwoKeys());
  EXPECT_EQ(two.read(tapped).pitch, -kKeyTurnRate);
  EXPECT_EQ(one.read(tapped).pitch, -kKeyTurnRate);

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
  ShipController controller(game->getShip1(), game->getCamera1());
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
  ShipController controller(Game::instance()->getShip1(), Game::instance()->getCamera1());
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

class JoystickDriving : public MatchTest {
 protected:
  void TearDown() override { glfw2::simulateJoystick(0, nullptr, 0, nullptr, 0); }
};

TEST_F(JoystickDriving, StickPitchesAndRollsAndButtonsFireAndZoom) {
  Game* game = Game::instance();
  Ship* ship = game->getShip1();
  const float forward[2] = {0.0f, 1.0f};
  unsigned char buttons[6] = {1, 0, 0, 0, 1, 0};
  glfw2::simulateJoystick(0, forward, 2, buttons, 6);
  ShipController controller(ship, game->getCamera1());
  controller.detectJoystick(0);
  const size_t shots = game->getProjectiles().size();
  const glm::vec3 spinBefore = toGlmSpin(ship);
  for (int frame = 0; frame < 4; ++frame) controller.apply(controller.read(glfw2::readInput()), 0.05f);
  const glm::vec3 spin = toGlmSpin(ship) - spinBefore;
  // Stick forward puts the nose down: a negative turn about the side axis.
  const glm::vec3 side(ship->getModelMatrix()[0]);
  EXPECT_LT(glm::dot(spin, side), -0.01f);
  EXPECT_EQ(game->getProjectiles().size(), shots + 1);
  EXPECT_LT(game->getCamera1()->getFieldOfView(), 70.0f);
}

}  // namespace
