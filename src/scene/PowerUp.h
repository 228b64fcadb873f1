#pragma once

#include "scene/Object.h"

// What a power-up gives the ship that collects it.
enum class PowerUpType { RocketPlus, ArmorPlus, Boost };
constexpr int kPowerUpTypeCount = 3;

// A collectable item that tumbles in place until a ship flies close to it.
class PowerUp : public Object {
 public:
  explicit PowerUp(PowerUpType type);

  void update(float dt) override;
  PowerUpType getType() const { return type; }

 private:
  PowerUpType type;
};
