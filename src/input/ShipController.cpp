/*
 * Turns an input snapshot into one player's Command. Held keys and joystick buttons are merged
 * into one set of roles, from which the rates and switches are derived; the stick's axes are then
 * added to pitch and roll. detectJoystick decides whether read consults a joystick, and read
 * itself keeps nothing between frames.
 */
#include "input/ShipController.h"

#include "window/Glfw2.h"
#include "window/InputSnapshot.h"
#include "window/Keys.h"

#include <bitset>
#include <iostream>

namespace {

// Degrees per second at full deflection; half right, 0.5, rolls at 30.
constexpr float kJoystickRollRate = 60.0f;

// Joystick buttons and the key role each stands for; button 3 does nothing.
constexpr std::array<std::pair<int, KeyRole>, 5> kJoystickButtonRoles{{
    {0, FireLaser},
    {1, Brake},
    {2, FireRocket},
    {4, ZoomIn},
    {5, ZoomOut},
}};

using HeldRoles = std::bitset<KeyRoleCount>;

// The key rate of a pair of opposite roles: both held cancel out.
float rate(const HeldRoles& held, KeyRole positive, KeyRole negative) {
  return (held[positive] ? kKeyTurnRate : 0.0f) - (held[negative] ? kKeyTurnRate : 0.0f);
}

}  // namespace

const KeySet& playerOneKeys() {
  // read looks keys up by role number, so the entries must stay in KeyRole order.
  static const KeySet keys{Key::A, Key::W,         Key::D,      Key::S,      Key::Q,      Key::E,     Key::LeftCtrl,
                           Key::R, Key::LeftShift, Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4};
  return keys;
}

const KeySet& playerTwoKeys() {
  static const KeySet keys{Key::Left,     Key::Up,        Key::Right, Key::Down,       Key::Delete,
                           Key::PageDown, Key::RightCtrl, Key::L,     Key::RightShift, Key::Digit7,
                           Key::Digit8,   Key::Digit9,    Key::Digit0};
  return keys;
}

ShipController::ShipController(const std::string& shipName) : shipName(shipName) {}

void ShipController::detectJoystick(int number) {
  joystick = number;
  if (!glfw2::getJoystickParam(number, glfw2::JoystickParam::Present)) {
    std::cout << "Joystick " << number << ": no joystick detected " << std::endl;
    return;
  }
  // read indexes axes 0 and 1 and buttons up to 5 without checking, so the minimums have to cover
  // them.
  if (glfw2::getJoystickParam(number, glfw2::JoystickParam::Buttons) < kJoystickButtons ||
      glfw2::getJoystickParam(number, glfw2::JoystickParam::Axes) < kJoystickAxes) {
    std::cout << "Joystick " << number << " detected, but doesnt meet requirements" << std::endl;
    useJoystick = false;
    return;
  }
  useJoystick = true;
  std::cout << "Joystick " << number << " detected, using for ship " << shipName << std::endl;
}

Command ShipController::read(const InputSnapshot& input) const {
  HeldRoles held;
  for (int role = 0; role < KeyRoleCount; ++role) held[role] = input.isHeld(keys[role]);
  float stickPitch = 0.0f;
  float stickRoll = 0.0f;
  if (useJoystick) {
    const JoystickState& stick = input.joystick(joystick);
    // Stick forward (positive) puts the nose down; stick right rolls right.
    stickPitch = -(stick.axes[1] * kKeyTurnRate);
    stickRoll = stick.axes[0] * kJoystickRollRate;
    // A role already held by its key stays simply held, so key and button together do not double a
    // rate, while a ZoomIn key and button 5 cancel out.
    for (const auto& [button, role] : kJoystickButtonRoles)
      if (stick.buttons[button]) held[role] = true;
  }
  Command command;
  // The sum is not clamped: a key and the stick pushed the same way turn faster than either alone.
  command.pitch = rate(held, PitchUp, PitchDown) + stickPitch;
  command.roll = rate(held, RollRight, RollLeft) + stickRoll;
  command.yaw = rate(held, YawLeft, YawRight);
  // Positive zoom widens the field of view, hence ZoomOut comes first.
  command.zoom = rate(held, ZoomOut, ZoomIn);
  command.orbit = rate(held, OrbitRight, OrbitLeft);
  command.fireLaser = held[FireLaser];
  command.fireRocket = held[FireRocket];
  command.brake = held[Brake];
  return command;
}
