#include "core/PowerUpManager.h"

#include "maths/Random.h"
#include "scene/Limes.h"
#include "scene/PowerUp.h"

#include <cstdlib>
#include <ctime>

namespace {

// Every spawn keeps this distance from the arena's walls.
constexpr float kWallClearance = 10.0f;
constexpr float kSpawnHalfSize = Limes::kHalfSize - kWallClearance;

}  // namespace

PowerUpManager* PowerUpManager::instance() {
  static PowerUpManager* manager = new PowerUpManager();
  return manager;
}

PowerUpManager::PowerUpManager() {
  for (int type = 0; type < kPowerUpTypeCount; ++type) {
    auto* powerUp = new PowerUp(static_cast<PowerUpType>(type));
    powerUps[powerUp->getType()] = powerUp;
  }
  generateNewPowerUp();
}

void PowerUpManager::generateNewPowerUp() {
  // Seeding once from the clock makes the first power-up differ between
  // runs; seeding on every spawn would put spawns within one second on the
  // same spot, where a ship would collect them again every frame.
  if (!seeded) {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    seeded = true;
  }
  currentPowerUp = powerUps[static_cast<PowerUpType>(std::rand() % kPowerUpTypeCount)];
  const float z = randomFloat(-kSpawnHalfSize, kSpawnHalfSize);
  const float y = randomFloat(-kSpawnHalfSize, kSpawnHalfSize);
  const float x = randomFloat(-kSpawnHalfSize, kSpawnHalfSize);
  currentPowerUp->setPosition(x, y, z);
}
