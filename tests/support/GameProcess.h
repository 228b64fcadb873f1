#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// An RGB screenshot of the game's window.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;

  // Colour channels of pixel (x, y), y counted from the top.
  const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
  // Mean brightness (0..255) of a rectangle.
  double meanBrightness(int x0, int y0, int x1, int y1) const;
  // How many distinct colours a rectangle holds, up to limit.
  int distinctColours(int x0, int y0, int x1, int y1, int limit = 1000) const;
  // How many pixels of a rectangle are clearly green, as the arena grid is.
  int greenPixels(int x0, int y0, int x1, int y1) const;
};

// Mean absolute difference per channel (0..255) of a rectangle in two
// screenshots of the same size.
double difference(const Image& a, const Image& b, int x0, int y0, int x1, int y1);

// How a finished process ended.
struct Exit {
  bool finished = false;
  bool signalled = false;
  int code = -1;
  int signal = 0;
};

// The real game executable, started from its bin/ folder on an X server of
// its own (so that no other test's window can cover it), driven with real
// key events and looked at through screenshots. The game and its X server
// are always ended when this object goes.
// A window's class (instance and class names), its title and its icon
// (width, height, then ARGB pixels), as docks and task switchers read them.
struct WindowIdentity {
  std::string instance, className, title;
  std::vector<unsigned long> icon;
};

class GameProcess {
 public:
  struct Options {
    // Start without an X display.
    bool noDisplay = false;
    // Where the game starts; its bin/ folder when empty.
    std::string workingDirectory;
    // More environment for the game, each "NAME=value".
    std::vector<std::string> environment;
    // The X server's screen, large enough for the window.
    std::string screen = "1024x768x24";
    // The program started: the game, or a test build of it.
    std::string executable = SPACEDUEL_GAME;
  };

  GameProcess();
  explicit GameProcess(const Options& options);
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // Waits until the game's window is mapped; false on time-out or exit.
  bool waitForWindow(std::chrono::seconds timeout = std::chrono::seconds(30));
  // Whether any window has been made on the game's X server since it
  // started, even one already gone again.
  bool madeAWindow();
  // Waits until the game has drawn its first frames.
  bool waitForStart();
  // Waits until the standard output holds text at least count times.
  bool waitForOutput(const std::string& text, int count = 1, std::chrono::seconds timeout = std::chrono::seconds(30));

  // Key names are X key symbols: "Escape", "F1", "h", "Control_L", "Pause".
  // Holds a key for 150 ms, as a player taps it: several frames of a slow
  // game see it held.
  void tap(const std::string& keyName);
  // Presses and releases a key in one request to the X server, so that the
  // game receives both events together, between two of its frames.
  void press(const std::string& keyName);
  void keyDown(const std::string& keyName);
  void keyUp(const std::string& keyName);
  void hold(const std::string& keyName, std::chrono::milliseconds duration);

  // Asks the window to close, as a window manager's close button does.
  void closeWindow();
  // Gives the window a new size in pixels, as a window manager does when
  // the player drags its border.
  void resizeWindow(int width, int height);

  // Saves the window as PNG under the suite's screenshot folder and returns
  // its pixels.
  Image screenshot(const std::string& name);

  Exit waitForExit(std::chrono::seconds timeout = std::chrono::seconds(20));

  std::string standardOutput() const;
  std::string standardError() const;
  unsigned long windowId() const { return window; }
  // What the X server holds for the game's window.
  WindowIdentity windowIdentity() const;
  pid_t pid() const { return child; }

 private:
  void focus();
  void startDisplay(const std::string& screen);
  // Runs an X client command on the game's display.
  std::string onDisplay(const std::string& command) const;

  pid_t server = -1;
  std::string display;
  // Told of every window made on the display, from before the game starts
  // (Xlib's Display, which this header does not include: its macros clash
  // with the test framework's names).
  struct _XDisplay* watcher = nullptr;
  bool windowMade = false;
  pid_t child = -1;
  unsigned long window = 0;
  std::string logDir;
  Exit exitState;
};

// Expects the game to end by itself with code, not by a signal.
void expectCleanExit(GameProcess& game, int code);
// Ends the game as a player does and checks that it ended cleanly.
void endWithEscape(GameProcess& game);

// Runs a shell command and returns what it printed.
std::string runCommand(const std::string& command);

// How often text occurs in haystack.
int countOccurrences(const std::string& haystack, const std::string& text);
