#include "profiling/Profiler.h"

#include <GL/glew.h>

#include <chrono>
#include <ctime>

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

ProfiledPhase::ProfiledPhase(const char* phase) : ProfiledPhase("", phase) {}

ProfiledPhase::ProfiledPhase(const char* prefix, const char* phase) : active(Profiler::instance().isEnabled()) {
  if (!active) return;
  name = std::string(prefix) + phase;
  glFinish();
  start = Profiler::instance().now();
}

void ProfiledPhase::end() {
  if (!active) return;
  active = false;
  glFinish();
  Profiler& profiler = Profiler::instance();
  profiler.add(name, profiler.now() - start);
}
