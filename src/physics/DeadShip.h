#pragma once

#include "scene/ParticleEffect.h"

class Ship;

// The explosion a destroyed ship leaves behind: a particle burst from the
// ship's last position and flight vector that ends by itself.
class DeadShip : public ParticleEffect {
 public:
  DeadShip(Ship* ship, ShaderManager* shaders);
  ~DeadShip() override;

  void update(float dt) override;
  // False once the oldest particles have reached their maximum age, which
  // the explosion program sets.
  bool isAlive() const;

  glm::vec3 getExplosionPosition() const { return position; }
  glm::vec3 getFlightVector() const { return flightVector; }
  float getAge() const { return age; }

 private:
  glm::vec3 position;
  glm::vec3 flightVector;
  float age = 0.0f;
};
