#include "support/GlTest.h"

#include "core/Game.h"
#include "render/Renderer.h"

void GlTest::SetUpTestSuite() {
  static bool opened = false;
  if (opened) return;
  Game::instance()->getRenderer()->initWindow();
  opened = true;
}
