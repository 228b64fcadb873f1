/*
 * Runs a game executable as a child process for tests, usually on an Xvfb server started for it,
 * and judges it by its window, its output and how it ends. The constructor starts the server, then
 * a connection that watches for new windows, then the game with both output streams sent to files
 * in a temporary folder. waitForWindow must succeed before anything that addresses the window,
 * since it stores the id that focusing, closing, resizing and screenshots use. The waiting methods
 * poll, and they notice an early end through waitForExit, which keeps the exit state once the
 * child is reaped. The destructor takes things down in the order game, watching connection,
 * server, folder.
 */
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A file that cannot be opened reads as an empty string, so the log readers may be called before
// the game has created its logs.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// Reads a binary PPM (P6, maxval 255).
Image parsePpm(const std::string& data) {
  Image image;
  std::istringstream in(data);
  std::string magic;
  int maxValue = 0;
  in >> magic >> image.width >> image.height >> maxValue;
  // Exactly one whitespace byte separates the header from the pixels. Skipping more would swallow
  // pixel bytes that happen to look like whitespace.
  in.get();
  // An unreadable picture comes back as an Image of width 0 without pixels. Empty data from a
  // failed command ends here too, because no magic is read.
  if (magic != "P6" || maxValue != 255 || image.width <= 0 || image.height <= 0) return Image{};
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
  if (in.gcount() != static_cast<std::streamsize>(image.rgb.size())) return Image{};
  return image;
}

}  // namespace

// x1 and y1 are excluded, and the rectangle must lie inside the picture because at() checks no
// bounds. An empty rectangle gives 0.
double Image::meanBrightness(int x0, int y0, int x1, int y1) const {
  double sum = 0.0;
  long n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = at(x, y);
      sum += (p[0] + p[1] + p[2]) / 3.0;
      ++n;
    }
  return n ? sum / n : 0.0;
}

int Image::distinctColours(int x0, int y0, int x1, int y1, int limit) const {
  std::set<uint32_t> colours;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = at(x, y);
      // Packs the channels into one number so that equal colours collide in the set: (1, 2, 3)
      // becomes 0x010203.
      colours.insert(static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]);
      // Stops at the limit, so a colourful rectangle need not be scanned to its end; a result
      // equal to limit means "at least that many".
      if (static_cast<int>(colours.size()) >= limit) return limit;
    }
  return static_cast<int>(colours.size());
}

int Image::greenPixels(int x0, int y0, int x1, int y1) const {
  int count = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = at(x, y);
      // Green must be bright and lead both other channels by more than 60. (40, 130, 60) counts,
      // since 130 exceeds 120, 100 and 120; (80, 130, 60) does not, since 130 is below 140.
      if (p[1] > 120 && p[1] > p[0] + 60 && p[1] > p[2] + 60) ++count;
    }
  return count;
}

double difference(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
  double sum = 0.0;
  long n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      for (int c = 0; c < 3; ++c) sum += std::abs(a.at(x, y)[c] - b.at(x, y)[c]);
      // Counts channels, not pixels, so one pixel that differs by 30 in red alone contributes a
      // mean of 10.
      n += 3;
    }
  return n ? sum / n : 0.0;
}

// Only standard output is captured, and the exit status is dropped. A command that fails silently
// therefore looks like one that printed nothing, and callers test for an empty result.
std::string runCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  pclose(pipe);
  return output;
}

int countOccurrences(const std::string& haystack, const std::string& text) {
  int count = 0;
  // The search resumes behind each match, so overlapping matches count once: "aa" occurs once in
  // "aaa".
  for (size_t at = haystack.find(text); at != std::string::npos; at = haystack.find(text, at + text.size())) ++count;
  return count;
}

GameProcess::GameProcess() : GameProcess(Options{}) {}

// Xvfb picks a free display number itself and writes it to the pipe, so test processes running
// side by side need not agree on numbers. Reading that line also waits until the server has got
// that far.
void GameProcess::startDisplay(const std::string& screen) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("cannot make a pipe");
  server = fork();
  if (server < 0) throw std::runtime_error("cannot fork");
  if (server == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    if (!freopen("/dev/null", "w", stderr)) _exit(126);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    // Reached only when exec fails. _exit ends the forked copy without running the test process's
    // exit handlers or flushing its copied buffers.
    _exit(127);
  }
  // The parent must drop its write end: otherwise the read below would never see end of file if
  // Xvfb died without writing a number.
  close(fds[1]);
  std::string number;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  display = ":" + number;
}

std::string GameProcess::onDisplay(const std::string& command) const {
  return runCommand("DISPLAY=" + display + " " + command);
}

GameProcess::GameProcess(const Options& options) {
  if (!options.noDisplay) {
    startDisplay(options.screen);
    watcher = XOpenDisplay(display.c_str());
    if (!watcher) throw std::runtime_error("cannot watch display " + display);
    // On the root window this mask reports the creation and mapping of its direct children, which
    // is where top-level windows appear.
    XSelectInput(watcher, DefaultRootWindow(watcher), SubstructureNotifyMask);
    // Waits until the server has handled the selection, so that a window made right after the game
    // starts is not missed.
    XSync(watcher, False);
  }
  // mkdtemp writes the generated name over the X characters, so this has to be a writable array.
  char logTemplate[] = "/tmp/spaceduel-e2e-XXXXXX";
  if (!mkdtemp(logTemplate)) throw std::runtime_error("cannot make a log folder");
  logDir = logTemplate;
  const std::string out = logDir + "/stdout.txt";
  const std::string err = logDir + "/stderr.txt";
  child = fork();
  if (child < 0) throw std::runtime_error("cannot fork");
  if (child == 0) {
    const std::string directory = options.workingDirectory.empty() ? SPACEDUEL_BIN_DIR : options.workingDirectory;
    if (chdir(directory.c_str()) != 0) _exit(126);
    // putenv keeps the pointer instead of copying the text; the strings in options outlive this
    // loop and stay valid up to exec.
    for (const std::string& variable : options.environment) putenv(const_cast<char*>(variable.c_str()));
    if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(126);
    // Comes after the extra environment so that a DISPLAY given there cannot redirect the game to
    // another server.
    if (options.noDisplay)
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", display.c_str(), 1);
    execl(options.executable.c_str(), options.executable.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
}

GameProcess::~GameProcess() {
  // A game still running is ended as a player ends it, so that it goes
  // through its own exit (a coverage build writes its counters there); it
  // is killed only when that does not end it.
  if (!exitState.finished && child > 0 && window != 0) {
    keyDown("Escape");
    waitForExit(std::chrono::seconds(20));
    keyUp("Escape");
  }
  if (!exitState.finished && child > 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  // Must precede the end of the server: Xlib's default handling of a lost connection exits the
  // whole test process.
  if (watcher) XCloseDisplay(watcher);
  if (server > 0) {
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
  }
  runCommand("rm -rf '" + logDir + "'");
}

bool GameProcess::waitForWindow(std::chrono::seconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    // A zero timeout makes this a single check without waiting.
    if (waitForExit(std::chrono::seconds(0)).finished) return false;
    const std::string found = onDisplay("xdotool search --onlyvisible --pid " + std::to_string(child) + " 2>/dev/null");
    if (!found.empty()) {
      // Reads the leading number only, so when the search lists several windows the first is
      // taken.
      window = std::stoul(found);
      focus();
      return true;
    }
    pause(100);
  }
  return false;
}

bool GameProcess::madeAWindow() {
  if (!watcher) return false;
  // XNextEvent blocks on an empty queue, so only events already pending are taken. windowMade
  // stays set once seen, as the events themselves are consumed here.
  while (XPending(watcher) > 0) {
    XEvent event;
    XNextEvent(watcher, &event);
    if (event.type == CreateNotify || event.type == MapNotify) windowMade = true;
  }
  return windowMade;
}

bool GameProcess::waitForStart() {
  if (!waitForWindow() || !waitForOutput("resized: ", 3)) return false;
  // Every view from inside the arena sees some of its green grid; once both
  // halves do, the match is on screen.
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (Clock::now() < deadline) {
    if (waitForExit(std::chrono::seconds(0)).finished) return false;
    const Image shot = screenshot("start");
    // The width test also turns away a failed screenshot, whose width is 0, before greenPixels
    // touches any pixel.
    if (shot.width == 800 && shot.greenPixels(0, 0, 400, 600) > 100 && shot.greenPixels(400, 0, 800, 600) > 100)
      return true;
    pause(200);
  }
  return false;
}

bool GameProcess::waitForOutput(const std::string& text, int count, std::chrono::seconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    if (countOccurrences(standardOutput(), text) >= count) return true;
    // Counts again after the exit, because the game may have written the text between the count
    // above and its end.
    if (waitForExit(std::chrono::seconds(0)).finished) return countOccurrences(standardOutput(), text) >= count;
    pause(50);
  }
  return false;
}

void GameProcess::focus() {
  onDisplay("xdotool windowfocus " + std::to_string(window) + " 2>/dev/null");
  pause(100);
}

void GameProcess::tap(const std::string& keyName) {
  keyDown(keyName);
  pause(150);
  keyUp(keyName);
}

// Both events go out in one write and the server handles them back to back;
// the game's event handling between two frames then reads both.
void GameProcess::press(const std::string& keyName) {
  Display* x = XOpenDisplay(display.c_str());
  // A failed ASSERT only leaves this method; the calling test carries on with the failure
  // recorded.
  ASSERT_NE(x, nullptr) << "cannot open display " << display;
  const KeyCode code = XKeysymToKeycode(x, XStringToKeysym(keyName.c_str()));
  EXPECT_NE(code, 0) << "no key " << keyName;
  XTestFakeKeyEvent(x, code, True, CurrentTime);
  XTestFakeKeyEvent(x, code, False, CurrentTime);
  XFlush(x);
  XCloseDisplay(x);
}

void GameProcess::keyDown(const std::string& keyName) { onDisplay("xdotool keydown " + keyName); }

void GameProcess::keyUp(const std::string& keyName) { onDisplay("xdotool keyup " + keyName); }

void GameProcess::hold(const std::string& keyName, std::chrono::milliseconds duration) {
  keyDown(keyName);
  std::this_thread::sleep_for(duration);
  keyUp(keyName);
}

void GameProcess::closeWindow() {
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window,
  // which is the game.
  XSendEvent(x, window, False, NoEventMask, &event);
  XFlush(x);
  XCloseDisplay(x);
}

void GameProcess::resizeWindow(int width, int height) {
  onDisplay("xdotool windowsize " + std::to_string(window) + " " + std::to_string(width) + " " +
            std::to_string(height));
}

// The file is converted back to PPM to get at the pixels. If either command fails the result is an
// empty Image, and a repeated name overwrites the earlier picture.
Image GameProcess::screenshot(const std::string& name) {
  mkdir(SPACEDUEL_SCREENSHOT_DIR, 0755);
  const std::string png = std::string(SPACEDUEL_SCREENSHOT_DIR) + "/" + name + ".png";
  onDisplay("import -window " + std::to_string(window) + " '" + png + "' 2>/dev/null");
  return parsePpm(runCommand("convert '" + png + "' -depth 8 ppm:- 2>/dev/null"));
}

Exit GameProcess::waitForExit(std::chrono::seconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // A child can be reaped only once, so later calls return the stored state without calling
  // waitpid again.
  while (!exitState.finished) {
    int status = 0;
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) {
      exitState.finished = true;
      exitState.signalled = WIFSIGNALED(status);
      // A code of -1 marks a game ended by a signal, which keeps it apart from real exit codes of
      // 0 to 255.
      exitState.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      exitState.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      break;
    }
    if (Clock::now() >= deadline) break;
    pause(50);
  }
  return exitState;
}

void expectCleanExit(GameProcess& game, int code) {
  const Exit exit = game.waitForExit(std::chrono::seconds(20));
  ASSERT_TRUE(exit.finished) << "the game did not end";
  EXPECT_FALSE(exit.signalled) << "ended by signal " << exit.signal;
  EXPECT_EQ(exit.code, code) << "stderr: " << game.standardError();
}

void endWithEscape(GameProcess& game) {
  game.tap("Escape");
  expectCleanExit(game, 0);
}

std::string GameProcess::standardOutput() const { return readFile(logDir + "/stdout.txt"); }

std::string GameProcess::standardError() const { return readFile(logDir + "/stderr.txt"); }

// Whatever the server does not hold stays empty in the result, as does everything when the display
// cannot be opened.
WindowIdentity GameProcess::windowIdentity() const {
  WindowIdentity identity;
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return identity;
  XClassHint hint{};
  if (XGetClassHint(x, window, &hint)) {
    identity.instance = hint.res_name;
    identity.className = hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  char* name = nullptr;
  if (XFetchName(x, window, &name) && name) {
    identity.title = name;
    XFree(name);
  }
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  // The length is given in 32-bit units, so up to 4 MiB of icon is fetched. count receives the
  // number of items: a single 32 x 32 icon has 2 + 1024 = 1026.
  if (XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_ICON", False), 0, 1 << 20, False, XA_CARDINAL, &type,
                         &format, &count, &left, &data) == Success &&
      data) {
    // Items of format 32 come as longs, whatever the size of a long.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    identity.icon.assign(items, items + count);
    XFree(data);
  }
  XCloseDisplay(x);
  return identity;
}
