#include "support/MatchTest.h"

#include "core/Game.h"

void MatchTest::SetUpTestSuite() {
  static bool built = false;
  if (built) return;
  Game::instance()->init();
  built = true;
}
