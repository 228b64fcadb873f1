#pragma once

#include <map>

class PowerUp;
enum class PowerUpType;

// Keeps one power-up of each type and decides which one is in the arena and
// where; exactly one is current at any time.
class PowerUpManager {
 public:
  static PowerUpManager* instance();

  PowerUp* current() const { return currentPowerUp; }
  // The power-ups it keeps, one of each type, by type.
  const std::map<PowerUpType, PowerUp*>& getPowerUps() const { return powerUps; }
  // Picks a random type and moves that power-up to a random place.
  void generateNewPowerUp();

 private:
  PowerUpManager();

  std::map<PowerUpType, PowerUp*> powerUps;
  PowerUp* currentPowerUp = nullptr;
  bool seeded = false;
};
