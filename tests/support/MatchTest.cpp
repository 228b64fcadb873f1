#include "support/MatchTest.h"

#include "core/Game.h"
#include "core/PowerUpManager.h"
#include "window/Glfw2.h"

#include <cstdlib>

namespace {

// Every match test plays from the same random numbers.
constexpr unsigned kSeed = 24;

}  // namespace

void MatchTest::SetUpTestSuite() {
  static bool built = false;
  if (built) return;
  Game::instance()->init();
  // The game seeds its random numbers from the clock when the first
  // power-up appears, during the start-up's unshown frame. Seeded again and
  // the power-up placed anew, every random outcome (power-ups, respawns,
  // particles) is the same in every run.
  std::srand(kSeed);
  PowerUpManager::instance()->generateNewPowerUp();
  built = true;
}

void MatchTest::playFrame(float dt) {
  Game* game = Game::instance();
  game->update(dt, game->readCommands(glfw2::readInput()));
}
