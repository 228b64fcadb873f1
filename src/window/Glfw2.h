#pragma once

#include "window/InputSnapshot.h"
#include "window/Keys.h"

struct GLFWwindow;

// The game's edge to the windowing library. The game speaks the 2.7
// interface it was designed for (its key codes, a window-open flag, a buffer
// swap that also handles window events, a size callback that reports the
// current size on registration, joysticks whose vertical axis is positive
// upwards); this edge maps that onto GLFW 3.
namespace glfw2 {

using KeyCallback = void (*)(Key key, KeyAction action);
using SizeCallback = void (*)(int width, int height);

// The one window of the game; key and joystick reads need no window.
void setWindow(GLFWwindow* window);
GLFWwindow* window();

// False once the window has been closed (2.7's GLFW_OPENED).
bool windowOpened();

// Shows the frame, then runs the pending window events and their callbacks.
void swapBuffers();

// Reads the keyboard and both joysticks once for the coming frame. A key
// reads as held when it is down now or was pressed since the last read, so
// a key pressed and released between two frames is held for exactly that
// one frame, and a released key reads as released from the next frame on.
InputSnapshot readInput();

// Forgets the keys pressed and released since the last read: a match that
// stood still must not act on taps made while it did.
void dropTaps();

void setKeyCallback(KeyCallback callback);

// Registers the callback and calls it once with the window's current size
// in pixels, which on a scaled desktop is larger than its size in window
// coordinates; it runs again whenever the size in pixels changes.
void setFramebufferSizeCallback(SizeCallback callback);

// The window's size in pixels.
void framebufferSize(int& width, int& height);

// Presses or releases a key as the keyboard would: it
// reads as held by readInput and is reported to the key callback. Lets tests
// drive input without a window.
void simulateKey(Key key, KeyAction action);

enum class JoystickParam { Present, Axes, Buttons };

// Plugs in (or, with both counts 0, pulls out) a joystick that exists only
// for the game: tests drive the joystick rules with it. Axis values are
// given as the windowing library reports a real stick's, vertical positive
// downwards, and are read back through the same conversion.
void simulateJoystick(int joystick, const float* axes, int axisCount, const unsigned char* buttons, int buttonCount);

// 2.7's joystick parameter query; 0 for a joystick that is not there.
int getJoystickParam(int joystick, JoystickParam param);

// Fills up to count axis values in -1..1, vertical axes positive upwards,
// and zero beyond what the joystick has; returns the number of axes read.
int getJoystickPos(int joystick, float* pos, int count);

// Fills up to count button states (1 pressed, 0 not); returns how many the
// joystick has, at most count.
int getJoystickButtons(int joystick, unsigned char* buttons, int count);

}  // namespace glfw2
