#include "support/GlTest.h"

#include "core/Game.h"
#include "render/Renderer.h"

#include <GL/glew.h>

namespace {

// The first renderer asked opens the window; every later test of the
// process draws into that one.
bool g_windowOpened = false;

void openWindowOnce(Renderer* renderer, void (*onResize)(int width, int height)) {
  if (g_windowOpened) return;
  renderer->initWindow(onResize);
  g_windowOpened = true;
}

// Waits after the last test until the GL driver's threads have finished
// all drawing: the leak checker stops every thread at exit and scans its
// memory, and a driver thread caught drawing then can crash it.
class DriverIdleAtExit : public testing::Environment {
 public:
  void TearDown() override {
    if (g_windowOpened) glFinish();
  }
};

const testing::Environment* const kDriverIdleAtExit = testing::AddGlobalTestEnvironment(new DriverIdleAtExit);

}  // namespace

void GlTest::SetUpTestSuite() { openWindowOnce(Game::instance()->getRenderer(), onWindowResized); }

void MatchlessGlTest::SetUpTestSuite() {
  // Never asked for a program: it only opens the window.
  static Renderer* renderer = new Renderer(nullptr);
  openWindowOnce(renderer, nullptr);
}
