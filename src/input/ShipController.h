#pragma once

#include <array>

class Camera;
class Ship;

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

using KeySet = std::array<int, KeyRoleCount>;

// The two players' fixed key sets, in role order.
const KeySet& playerOneKeys();
const KeySet& playerTwoKeys();

// Turns one player's held keys, and a joystick if one is fit for it, into
// actions on that player's ship and camera, every frame.
class ShipController {
 public:
  ShipController(Ship* ship, Camera* camera);

  void setKeys(const KeySet& keySet) { keys = keySet; }
  // Probes the joystick once and says on the console what was found.
  void detectJoystick(int number);
  // Applies every held key and the joystick for a frame of dt seconds.
  void update(float dt);

  bool usesJoystick() const { return useJoystick; }

 private:
  void apply(KeyRole role, float dt);

  Ship* ship;
  Camera* camera;
  int joystick = 0;
  bool useJoystick = false;
  KeySet keys{};
};
