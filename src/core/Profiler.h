#pragma once

#include <chrono>
#include <map>
#include <string>

// Times the phases of a frame for the benchmark. Off in the game, where a
// phase costs one branch; when on, each phase is bracketed by glFinish so
// that the graphics work lands in the phase that issued it.
class Profiler {
 public:
  static Profiler& instance();

  void setEnabled(bool on) { enabled = on; }
  bool isEnabled() const { return enabled; }
  // Milliseconds per phase since the last takeFrame, which empties it.
  std::map<std::string, double> takeFrame();
  void add(const std::string& phase, double milliseconds) { frame[phase] += milliseconds; }

 private:
  bool enabled = false;
  std::map<std::string, double> frame;
};

// The name prefix of the phases of the left ("view1.") or right view.
inline const char* viewPhase(bool firstView) { return firstView ? "view1." : "view2."; }

// Adds the time from its construction to its end to a phase.
class ProfiledPhase {
 public:
  explicit ProfiledPhase(const char* name);
  ProfiledPhase(const char* prefix, const char* name);
  ~ProfiledPhase() { end(); }
  // Ends the phase before the end of its scope.
  void end();
  ProfiledPhase(const ProfiledPhase&) = delete;
  ProfiledPhase& operator=(const ProfiledPhase&) = delete;

 private:
  std::string name;
  std::chrono::steady_clock::time_point start;
  bool active;
};
