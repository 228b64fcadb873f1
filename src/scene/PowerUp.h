#pragma once

#include "scene/Object.h"

// Power-up types.
namespace powerup {
constexpr int RocketPlus = 0;
constexpr int ArmorPlus = 1;
constexpr int Boost = 2;
}  // namespace powerup

// A collectable item that tumbles in place until a ship flies close to it.
class PowerUp : public Object {
 public:
  explicit PowerUp(int type);

  void update(float dt) override;
  int getType() const { return type; }

 private:
  int type;
};
