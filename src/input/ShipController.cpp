#include "input/ShipController.h"

#include "input/Glfw2.h"
#include "input/Keys.h"
#include "physics/Ship.h"
#include "scene/Camera.h"

#include <iostream>

namespace {

constexpr float kTurnRate = 50.0f;
constexpr float kJoystickRollRate = 60.0f;
constexpr int kJoystickButtons = 6;
constexpr int kJoystickAxes = 2;

// Joystick buttons and the key role each stands for; button 3 does nothing.
constexpr std::array<std::pair<int, KeyRole>, 5> kJoystickButtonRoles{{
    {0, FireLaser},
    {1, Brake},
    {2, FireRocket},
    {4, ZoomIn},
    {5, ZoomOut},
}};

}  // namespace

const KeySet& playerOneKeys() {
  static const KeySet keys{'A', 'W', 'D', 'S', 'Q', 'E', key::LeftCtrl, 'R', key::LeftShift, '1', '2', '3', '4'};
  return keys;
}

const KeySet& playerTwoKeys() {
  static const KeySet keys{key::Left,     key::Up,  key::Right,      key::Down, key::Delete, key::PageDown, key::RightCtrl,
                           'L',           key::RightShift, '7',      '8',       '9',         '0'};
  return keys;
}

ShipController::ShipController(Ship* ship, Camera* camera) : ship(ship), camera(camera) {}

void ShipController::detectJoystick(int number) {
  joystick = number;
  if (!glfw2::getJoystickParam(number, glfw2::JoystickParam::Present)) {
    std::cout << "Joystick " << number << ": no joystick detected " << std::endl;
    return;
  }
  if (glfw2::getJoystickParam(number, glfw2::JoystickParam::Buttons) < kJoystickButtons ||
      glfw2::getJoystickParam(number, glfw2::JoystickParam::Axes) < kJoystickAxes) {
    std::cout << "Joystick " << number << " detected, but doesnt meet requirements" << std::endl;
    useJoystick = false;
    return;
  }
  useJoystick = true;
  std::cout << "Joystick " << number << " detected, using for ship " << ship->getName() << std::endl;
}

void ShipController::apply(KeyRole role, float dt) {
  const float turn = kTurnRate * dt;
  switch (role) {
    case RollLeft: ship->roll(-turn); break;
    case PitchDown: ship->pitch(-turn); break;
    case RollRight: ship->roll(turn); break;
    case PitchUp: ship->pitch(turn); break;
    case YawLeft: ship->yaw(turn); break;
    case YawRight: ship->yaw(-turn); break;
    case FireLaser: ship->fireProjectile(dt); break;
    case FireRocket: ship->fireRocket(dt); break;
    case Brake: ship->brake(); break;
    case ZoomIn: camera->zoom(-turn); break;
    case ZoomOut: camera->zoom(turn); break;
    case OrbitLeft: camera->orbit(-turn); break;
    case OrbitRight: camera->orbit(turn); break;
    case KeyRoleCount: break;
  }
}

void ShipController::update(float dt) {
  if (glfw2::getKey('H')) ship->die();
  for (int role = 0; role < KeyRoleCount; ++role)
    if (glfw2::getKey(keys[role])) apply(static_cast<KeyRole>(role), dt);
  if (!useJoystick) return;

  float pos[kJoystickAxes] = {0.0f, 0.0f};
  unsigned char buttons[kJoystickButtons] = {};
  glfw2::getJoystickPos(joystick, pos, kJoystickAxes);
  glfw2::getJoystickButtons(joystick, buttons, kJoystickButtons);
  ship->pitch(-(pos[1] * kTurnRate * dt));
  ship->roll(pos[0] * kJoystickRollRate * dt);
  for (const auto& [button, role] : kJoystickButtonRoles)
    if (buttons[button]) apply(role, dt);
}
