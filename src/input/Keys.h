#pragma once

// The game's key codes. They are the codes of the 2.7 windowing interface the
// game was designed against: printable keys are their upper-case character
// codes, special keys start above 256. Only Glfw2.cpp translates them to the
// windowing library that is actually linked.
namespace key {

constexpr int Unknown = -1;
constexpr int Space = 32;
constexpr int Special = 256;
constexpr int Esc = Special + 1;
constexpr int F1 = Special + 2;
constexpr int F2 = F1 + 1;
constexpr int F3 = F1 + 2;
constexpr int F4 = F1 + 3;
constexpr int F5 = F1 + 4;
constexpr int F6 = F1 + 5;
constexpr int F7 = F1 + 6;
constexpr int F8 = F1 + 7;
constexpr int F9 = F1 + 8;
constexpr int F10 = F1 + 9;
constexpr int F11 = F1 + 10;
constexpr int F12 = F1 + 11;
constexpr int Up = Special + 27;
constexpr int Down = Special + 28;
constexpr int Left = Special + 29;
constexpr int Right = Special + 30;
constexpr int LeftShift = Special + 31;
constexpr int RightShift = Special + 32;
constexpr int LeftCtrl = Special + 33;
constexpr int RightCtrl = Special + 34;
constexpr int LeftAlt = Special + 35;
constexpr int RightAlt = Special + 36;
constexpr int Tab = Special + 37;
constexpr int Enter = Special + 38;
constexpr int Backspace = Special + 39;
constexpr int Insert = Special + 40;
constexpr int Delete = Special + 41;
constexpr int PageUp = Special + 42;
constexpr int PageDown = Special + 43;
constexpr int Home = Special + 44;
constexpr int End = Special + 45;
constexpr int Pause = Special + 66;

// Key actions as the key callback reports them.
constexpr int Release = 0;
constexpr int Press = 1;

// The windowing library's code for a game key; GLFW_KEY_UNKNOWN for a code
// the game does not know.
int toGlfw3(int gameKey);

// The game's code for a windowing-library key; Unknown when the game has no
// code for it.
int fromGlfw3(int glfwKey);

}  // namespace key
