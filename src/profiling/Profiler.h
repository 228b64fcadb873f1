#pragma once

#include <map>
#include <string>
#include <vector>

// Times the phases of a frame for the benchmark. Off in the game, where a
// phase costs one branch; when on, each phase is bracketed by glFinish so
// that the graphics work lands in the phase that issued it.
class Profiler {
 public:
  static Profiler& instance();

  // Milliseconds on the profiler's clock: the wall clock, or with
  // useProcessTime the processor time of every thread of the process (the
  // software rasteriser's threads included), which other programs on a busy
  // machine hardly change.
  double now() const;
  void useProcessTime(bool on) { processTime = on; }

  void setEnabled(bool on) { enabled = on; }
  bool isEnabled() const { return enabled; }
  // Milliseconds per phase since the last takeFrame, which empties it.
  std::map<std::string, double> takeFrame();
  void add(const std::string& phase, double milliseconds) { frame[phase] += milliseconds; }

  // A phase opens only inside its parents ("update" holds "update.dust");
  // one opened inside any other phase would have its time counted twice.
  void open(const std::string& phase);
  void close(const std::string& phase);
  // Each phase opened inside another that is not its parent, as
  // "PHASE inside OTHER", since the last call, which empties the list.
  std::vector<std::string> takeOverlaps();

 private:
  bool enabled = false;
  bool processTime = false;
  std::map<std::string, double> frame;
  std::vector<std::string> opened;
  std::vector<std::string> overlaps;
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
  double start = 0.0;
  bool active;
};
