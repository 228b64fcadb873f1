#pragma once

#include "input/Command.h"
#include "window/Keys.h"

#include <array>
#include <string>

class InputSnapshot;

// What each of a player's thirteen keys does.
enum KeyRole {
  RollLeft,
  PitchDown,
  RollRight,
  PitchUp,
  YawLeft,
  YawRight,
  FireLaser,
  FireRocket,
  Brake,
  ZoomIn,
  ZoomOut,
  OrbitLeft,
  OrbitRight,
  KeyRoleCount
};

using KeySet = std::array<Key, KeyRoleCount>;

// Degrees per second that a held steering or camera key turns.
constexpr float kKeyTurnRate = 50.0f;

// The two players' fixed key sets, in role order.
const KeySet& playerOneKeys();
const KeySet& playerTwoKeys();

// Turns one player's held keys, and a joystick if one is fit for it, into
// that player's command for a frame. It never reads the keyboard itself, and
// never touches the ship: the match applies the commands.
class ShipController {
 public:
  // The name of the player's ship, for the console.
  explicit ShipController(const std::string& shipName);

  void setKeys(const KeySet& keySet) { keys = keySet; }
  // Probes the joystick once and says on the console what was found.
  void detectJoystick(int number);
  // This player's command from one frame's input: the held keys of the
  // player's set, and the joystick when one is in use (the two add up).
  Command read(const InputSnapshot& input) const;

  bool usesJoystick() const { return useJoystick; }

 private:
  std::string shipName;
  int joystick = 0;
  bool useJoystick = false;
  KeySet keys{};
};
