#include "support/GlTest.h"

#include "core/Game.h"
#include "compositor/Renderer.h"

namespace {

// The first renderer asked opens the window; every later test of the
// process draws into that one.
void openWindowOnce(Renderer* renderer, void (*onResize)(int width, int height)) {
  static bool opened = false;
  if (opened) return;
  renderer->initWindow(onResize);
  opened = true;
}

}  // namespace

void GlTest::SetUpTestSuite() { openWindowOnce(Game::instance()->getRenderer(), onWindowResized); }

void MatchlessGlTest::SetUpTestSuite() {
  // Never asked for a program: it only opens the window.
  static Renderer* renderer = new Renderer(nullptr);
  openWindowOnce(renderer, nullptr);
}
