#pragma once

// The game's keys. Their values are the key codes of the 2.7 windowing
// interface the game was designed against: a printable key is its upper-case
// character code (Key::A is 'A', Key::Digit1 is '1'), special keys start
// above 256. Only Glfw2.cpp translates them to the windowing library that is
// actually linked.
enum class Key : int {
  Unknown = -1,
  Space = 32,
  Digit0 = '0',
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  A = 'A',
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Special = 256,
  Esc = Special + 1,
  F1 = Special + 2,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  F13,
  F14,
  F15,
  F16,
  F17,
  F18,
  F19,
  F20,
  F21,
  F22,
  F23,
  F24,
  F25,
  Up = Special + 27,
  Down,
  Left,
  Right,
  LeftShift,
  RightShift,
  LeftCtrl,
  RightCtrl,
  LeftAlt,
  RightAlt,
  Tab,
  Enter,
  Backspace,
  Insert,
  Delete,
  PageUp,
  PageDown,
  Home,
  End,
  Pause = Special + 66
};

// Key actions as the key callback reports them.
enum class KeyAction : int { Release = 0, Press = 1 };

namespace key {

// The windowing library's code for a game key; GLFW_KEY_UNKNOWN for a key
// the game does not know.
int toGlfw3(Key gameKey);

// The game's key for a windowing-library code; Key::Unknown when the game
// has no key for it.
Key fromGlfw3(int glfwKey);

}  // namespace key
