/*
 * Collects milliseconds per named phase in one shared profiler. A ProfiledPhase opens its name and
 * reads the clock on construction, then adds the difference and closes the name at its end.
 */
#include "profiling/Profiler.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iterator>

Profiler& Profiler::instance() {
  static Profiler profiler;
  return profiler;
}

double Profiler::now() const {
  if (processTime) {
    timespec spent{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
    return static_cast<double>(spent.tv_sec) * 1e3 + static_cast<double>(spent.tv_nsec) * 1e-6;
  }
  const std::chrono::duration<double, std::milli> since = std::chrono::steady_clock::now().time_since_epoch();
  return since.count();
}

std::map<std::string, double> Profiler::takeFrame() {
  std::map<std::string, double> taken;
  taken.swap(frame);
  return taken;
}

// Notes every open phase the new one is not a child of.
void Profiler::open(const std::string& phase) {
  // The added dot keeps similar names apart: inside "update", "update.dust" passes, but "updates"
  // or a second "update" is noted.
  for (const std::string& outer : opened)
    if (phase.compare(0, outer.size() + 1, outer + ".") != 0) overlaps.push_back(phase + " inside " + outer);
  opened.push_back(phase);
}

// Phases normally close innermost first; the latest of the name goes.
void Profiler::close(const std::string& phase) {
  const auto found = std::find(opened.rbegin(), opened.rend(), phase);
  // A reverse iterator's base lies one element further on, so stepping first makes it point at the
  // match itself.
  if (found != opened.rend()) opened.erase(std::next(found).base());
}

std::vector<std::string> Profiler::takeOverlaps() {
  std::vector<std::string> taken;
  taken.swap(overlaps);
  return taken;
}

ProfiledPhase::ProfiledPhase(const char* phase) : ProfiledPhase("", phase) {}

// Whether to measure is fixed here, so switching the profiler midway cannot leave a name open.
ProfiledPhase::ProfiledPhase(const char* prefix, const char* phase) : active(Profiler::instance().isEnabled()) {
  if (!active) return;
  name = std::string(prefix) + phase;
  Profiler::instance().open(name);
  glFinish();
  start = Profiler::instance().now();
}

void ProfiledPhase::end() {
  if (!active) return;
  // Makes the destructor's call do nothing after an early end.
  active = false;
  glFinish();
  Profiler& profiler = Profiler::instance();
  profiler.add(name, profiler.now() - start);
  profiler.close(name);
}
