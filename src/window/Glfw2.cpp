/*
 * Adapts GLFW 3 to the key, size and joystick interface the game reads. Window events arrive while
 * swapBuffers polls: the key handler turns GLFW codes into game keys and records them in two
 * file-wide sets, which readInput merges with the joystick state into one snapshot. Simulated keys
 * join that path just after the translation, while simulated joysticks sit in a map that the
 * joystick queries search before asking GLFW. No real key or size event arrives until setWindow
 * has registered the handlers. The shared state has no lock, so calls belong on the thread that
 * polls events.
 */
#include "window/Glfw2.h"

#include "window/Keys.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>
#include <set>
#include <utility>

namespace {

// Special keys of the game and their windowing-library counterparts;
// printable keys share their codes in both.
constexpr std::array<std::pair<Key, int>, 46> kSpecialKeys{{
    {Key::Esc, GLFW_KEY_ESCAPE},
    {Key::F1, GLFW_KEY_F1},
    {Key::F2, GLFW_KEY_F2},
    {Key::F3, GLFW_KEY_F3},
    {Key::F4, GLFW_KEY_F4},
    {Key::F5, GLFW_KEY_F5},
    {Key::F6, GLFW_KEY_F6},
    {Key::F7, GLFW_KEY_F7},
    {Key::F8, GLFW_KEY_F8},
    {Key::F9, GLFW_KEY_F9},
    {Key::F10, GLFW_KEY_F10},
    {Key::F11, GLFW_KEY_F11},
    {Key::F12, GLFW_KEY_F12},
    {Key::F13, GLFW_KEY_F13},
    {Key::F14, GLFW_KEY_F14},
    {Key::F15, GLFW_KEY_F15},
    {Key::F16, GLFW_KEY_F16},
    {Key::F17, GLFW_KEY_F17},
    {Key::F18, GLFW_KEY_F18},
    {Key::F19, GLFW_KEY_F19},
    {Key::F20, GLFW_KEY_F20},
    {Key::F21, GLFW_KEY_F21},
    {Key::F22, GLFW_KEY_F22},
    {Key::F23, GLFW_KEY_F23},
    {Key::F24, GLFW_KEY_F24},
    {Key::F25, GLFW_KEY_F25},
    {Key::Up, GLFW_KEY_UP},
    {Key::Down, GLFW_KEY_DOWN},
    {Key::Left, GLFW_KEY_LEFT},
    {Key::Right, GLFW_KEY_RIGHT},
    {Key::LeftShift, GLFW_KEY_LEFT_SHIFT},
    {Key::RightShift, GLFW_KEY_RIGHT_SHIFT},
    {Key::LeftCtrl, GLFW_KEY_LEFT_CONTROL},
    {Key::RightCtrl, GLFW_KEY_RIGHT_CONTROL},
    {Key::LeftAlt, GLFW_KEY_LEFT_ALT},
    {Key::RightAlt, GLFW_KEY_RIGHT_ALT},
    {Key::Tab, GLFW_KEY_TAB},
    {Key::Enter, GLFW_KEY_ENTER},
    {Key::Backspace, GLFW_KEY_BACKSPACE},
    {Key::Insert, GLFW_KEY_INSERT},
    {Key::Delete, GLFW_KEY_DELETE},
    {Key::Pause, GLFW_KEY_PAUSE},
    {Key::PageUp, GLFW_KEY_PAGE_UP},
    {Key::PageDown, GLFW_KEY_PAGE_DOWN},
    {Key::Home, GLFW_KEY_HOME},
    {Key::End, GLFW_KEY_END},
}};

// Printable keys are their character codes in both interfaces.
bool isPrintable(int code) {
  // The range is 32 to 255. The two WORLD codes fall inside it but stand for key positions, not
  // characters, so they are left out and end up as unknown keys.
  return code >= static_cast<int>(Key::Space) && code < static_cast<int>(Key::Special) && code != GLFW_KEY_WORLD_1 &&
         code != GLFW_KEY_WORLD_2;
}

// A joystick that tests plugged in: its axes and buttons.
struct SimulatedJoystick {
  std::vector<float> axes;
  std::vector<unsigned char> buttons;
};

// Borrowed: nothing here creates or destroys the window.
GLFWwindow* g_window = nullptr;
// Keyed by the game's joystick number, which counts from 0.
std::map<int, SimulatedJoystick> g_simulatedJoysticks;
glfw2::KeyCallback g_keyCallback = nullptr;
glfw2::SizeCallback g_sizeCallback = nullptr;
// Keys down now, from the keyboard and from simulateKey alike, and keys
// pressed since the last read of the input.
std::set<Key> g_keysDown;
std::set<Key> g_keysPressed;

// Every press and release, real or simulated, passes here once.
void onGameKey(Key gameKey, KeyAction action) {
  if (action == KeyAction::Press) {
    g_keysDown.insert(gameKey);
    g_keysPressed.insert(gameKey);
  } else {
    // g_keysPressed keeps the key, so a tap that begins and ends within one poll still reaches the
    // next readInput.
    g_keysDown.erase(gameKey);
  }
  // Called after the sets change, so a callback that calls dropTaps also discards the press being
  // reported.
  if (g_keyCallback) g_keyCallback(gameKey, action);
}

void onGlfwKey(GLFWwindow*, int glfwKey, int, int action, int) {
  // 2.7 never repeated keys; a held key reports one press.
  if (action == GLFW_REPEAT) return;
  const Key gameKey = key::fromGlfw3(glfwKey);
  if (gameKey != Key::Unknown) onGameKey(gameKey, action == GLFW_PRESS ? KeyAction::Press : KeyAction::Release);
}

void onGlfwFramebufferSize(GLFWwindow*, int width, int height) {
  if (g_sizeCallback) g_sizeCallback(width, height);
}

// Copies up to count of a simulated joystick's buttons; returns how many.
int copySimulated(const std::vector<unsigned char>& values, unsigned char* out, int count) {
  const int read = std::min(count, static_cast<int>(values.size()));
  std::copy_n(values.begin(), read, out);
  return read;
}

int glfwJoystick(int joystick) { return GLFW_JOYSTICK_1 + joystick; }

// GLFW has sixteen joystick slots, so 0 to 15 pass.
bool joystickValid(int joystick) { return joystick >= 0 && joystick <= GLFW_JOYSTICK_LAST - GLFW_JOYSTICK_1; }

}  // namespace

namespace key {

int toGlfw3(Key gameKey) {
  if (isPrintable(static_cast<int>(gameKey))) return static_cast<int>(gameKey);
  // Special keys need the table because the two numberings overlap: 257 is Key::Esc here but Enter
  // in GLFW.
  for (const auto& [game, glfw] : kSpecialKeys)
    if (game == gameKey) return glfw;
  return GLFW_KEY_UNKNOWN;
}

Key fromGlfw3(int glfwKey) {
  // Key has a fixed underlying type, so a code without an enumerator, such as 39 for the
  // apostrophe, is still a valid Key and converts back unchanged.
  if (isPrintable(glfwKey)) return Key{glfwKey};
  for (const auto& [game, glfw] : kSpecialKeys)
    if (glfw == glfwKey) return game;
  return Key::Unknown;
}

}  // namespace key

namespace glfw2 {

void setWindow(GLFWwindow* window) {
  g_window = window;
  if (!window) return;
  glfwSetKeyCallback(window, onGlfwKey);
  glfwSetFramebufferSizeCallback(window, onGlfwFramebufferSize);
}

GLFWwindow* window() { return g_window; }

bool windowOpened() { return g_window && !glfwWindowShouldClose(g_window); }

void swapBuffers() {
  if (!g_window) return;
  glfwSwapBuffers(g_window);
  // Key and size callbacks run inside this call, so readInput sees new real key events only after
  // it.
  glfwPollEvents();
}

InputSnapshot readInput() {
  InputSnapshot input;
  for (Key gameKey : g_keysDown) input.hold(gameKey);
  for (Key gameKey : g_keysPressed) input.hold(gameKey);
  // Cleared only after merging; otherwise a tap would be lost, or read as held in every later
  // frame.
  g_keysPressed.clear();
  for (int joystick = 0; joystick < InputSnapshot::kJoysticks; ++joystick) {
    JoystickState state;
    // An absent joystick leaves zeros here, so the snapshot needs no separate presence flag.
    getJoystickPos(joystick, state.axes.data(), kJoystickAxes);
    getJoystickButtons(joystick, state.buttons.data(), kJoystickButtons);
    input.setJoystick(joystick, state);
  }
  return input;
}

void dropTaps() { g_keysPressed.clear(); }

void setKeyCallback(KeyCallback callback) { g_keyCallback = callback; }

void setFramebufferSizeCallback(SizeCallback callback) {
  g_sizeCallback = callback;
  // Without a window the callback is stored but not called, and setWindow does not make up for it;
  // the first report then comes with the next size change.
  if (!callback || !g_window) return;
  int width = 0;
  int height = 0;
  framebufferSize(width, height);
  callback(width, height);
}

void framebufferSize(int& width, int& height) {
  // Zeroed first so that the size reads 0 by 0 when there is no window.
  width = height = 0;
  if (g_window) glfwGetFramebufferSize(g_window, &width, &height);
}

void simulateKey(Key gameKey, KeyAction action) {
  const bool wasDown = g_keysDown.count(gameKey) > 0;
  // Only real changes go on: pressing a key already down, or releasing one already up, does
  // nothing. A second press therefore needs a release in between.
  if (wasDown == (action == KeyAction::Press)) return;
  onGameKey(gameKey, action);
}

void simulateJoystick(int joystick, const float* axes, int axisCount, const unsigned char* buttons, int buttonCount) {
  if (axisCount == 0 && buttonCount == 0) {
    g_simulatedJoysticks.erase(joystick);
    return;
  }
  // Copies both arrays, so the caller may free them afterwards, and replaces any earlier joystick
  // of that number.
  g_simulatedJoysticks[joystick] = {std::vector<float>(axes, axes + axisCount),
                                    std::vector<unsigned char>(buttons, buttons + buttonCount)};
}

int getJoystickParam(int joystick, JoystickParam param) {
  // A simulated joystick hides a real one with the same number.
  const auto simulated = g_simulatedJoysticks.find(joystick);
  if (simulated != g_simulatedJoysticks.end()) {
    switch (param) {
      case JoystickParam::Present: return 1;
      case JoystickParam::Axes: return static_cast<int>(simulated->second.axes.size());
      case JoystickParam::Buttons: return static_cast<int>(simulated->second.buttons.size());
    }
  }
  // The range check comes first because GLFW treats a number outside its slots as an error.
  if (!joystickValid(joystick) || !glfwJoystickPresent(glfwJoystick(joystick))) return 0;
  int count = 0;
  switch (param) {
    case JoystickParam::Present: return 1;
    case JoystickParam::Axes: glfwGetJoystickAxes(glfwJoystick(joystick), &count); return count;
    case JoystickParam::Buttons: glfwGetJoystickButtons(glfwJoystick(joystick), &count); return count;
  }
  return 0;
}

int getJoystickPos(int joystick, float* pos, int count) {
  for (int i = 0; i < count; ++i) pos[i] = 0.0f;
  int available = 0;
  const float* axes = nullptr;
  const auto simulated = g_simulatedJoysticks.find(joystick);
  if (simulated != g_simulatedJoysticks.end()) {
    axes = simulated->second.axes.data();
    available = static_cast<int>(simulated->second.axes.size());
  } else if (joystickValid(joystick)) {
    axes = glfwGetJoystickAxes(glfwJoystick(joystick), &available);
  }
  // Null means no such joystick, or possibly a simulated one without axes; the zeros written above
  // stand either way.
  if (!axes) return 0;
  // With 6 axes available and a count of 2, two are read: 0.5 and 0.8 come out as 0.5 and -0.8.
  const int read = std::min(available, count);
  // GLFW 3 reports vertical axes positive downwards; the game expects up.
  for (int i = 0; i < read; ++i) pos[i] = (i % 2 == 1) ? -axes[i] : axes[i];
  return read;
}

int getJoystickButtons(int joystick, unsigned char* buttons, int count) {
  for (int i = 0; i < count; ++i) buttons[i] = 0;
  const auto simulated = g_simulatedJoysticks.find(joystick);
  // Simulated button bytes are copied unchanged, whereas real ones are reduced to 0 or 1 below.
  if (simulated != g_simulatedJoysticks.end()) return copySimulated(simulated->second.buttons, buttons, count);
  if (!joystickValid(joystick)) return 0;
  int available = 0;
  const unsigned char* state = glfwGetJoystickButtons(glfwJoystick(joystick), &available);
  if (!state) return 0;
  const int read = available < count ? available : count;
  for (int i = 0; i < read; ++i) buttons[i] = state[i] == GLFW_PRESS ? 1 : 0;
  return read;
}

}  // namespace glfw2
