/*
 * Phases add their elapsed milliseconds by name to one shared map until takeFrame swaps it for an
 * empty one.
 */
#include "core/Profiler.h"

#include <GL/glew.h>

Profiler& Profiler::instance() {
  static Profiler profiler;
  return profiler;
}

std::map<std::string, double> Profiler::takeFrame() {
  std::map<std::string, double> taken;
  taken.swap(frame);
  return taken;
}

ProfiledPhase::ProfiledPhase(const char* phase) : ProfiledPhase("", phase) {}

// The switch is read once here, so flipping it mid-phase does not affect this phase.
ProfiledPhase::ProfiledPhase(const char* prefix, const char* phase) : active(Profiler::instance().isEnabled()) {
  if (!active) return;
  name = std::string(prefix) + phase;
  glFinish();
  start = std::chrono::steady_clock::now();
}

void ProfiledPhase::end() {
  if (!active) return;
  // Cleared so that the destructor, running after an explicit end, adds nothing twice.
  active = false;
  glFinish();
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  Profiler::instance().add(name, spent.count());
}
