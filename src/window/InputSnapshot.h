#pragma once

#include "window/Keys.h"

#include <array>
#include <bitset>

constexpr int kJoystickAxes = 2;
constexpr int kJoystickButtons = 6;

// The two axes (vertical positive upwards) and six buttons the game reads
// from a joystick; all zero for one that is not there.
struct JoystickState {
  std::array<float, kJoystickAxes> axes{};
  std::array<unsigned char, kJoystickButtons> buttons{};
};

// The keyboard and the joysticks as one frame sees them. The input edge
// fills one at the start of each frame and every reader of that frame asks
// it, never the keyboard, so they all see the same keys.
class InputSnapshot {
 public:
  // Joysticks 0 and 1, one per player.
  static constexpr int kJoysticks = 2;

  bool isHeld(Key key) const {
    const int code = static_cast<int>(key);
    return code >= 0 && code < kKeyCodes && held[static_cast<size_t>(code)];
  }
  void hold(Key key) {
    const int code = static_cast<int>(key);
    if (code >= 0 && code < kKeyCodes) held[static_cast<size_t>(code)] = true;
  }
  // An unknown joystick number reads as a joystick that is not there.
  const JoystickState& joystick(int number) const {
    static const JoystickState absent;
    return number >= 0 && number < kJoysticks ? joysticks[static_cast<size_t>(number)] : absent;
  }
  void setJoystick(int number, const JoystickState& state) {
    if (number >= 0 && number < kJoysticks) joysticks[static_cast<size_t>(number)] = state;
  }

 private:
  // Every game key code is below this.
  static constexpr int kKeyCodes = 512;

  std::bitset<kKeyCodes> held;
  std::array<JoystickState, kJoysticks> joysticks{};
};
