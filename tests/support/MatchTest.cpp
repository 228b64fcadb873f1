#include "support/MatchTest.h"

#include "core/Game.h"
#include "input/Glfw2.h"

void MatchTest::SetUpTestSuite() {
  static bool built = false;
  if (built) return;
  Game::instance()->init();
  built = true;
}

void MatchTest::playFrame(float dt) {
  Game* game = Game::instance();
  game->update(dt, game->readCommands(glfw2::readInput()));
}
