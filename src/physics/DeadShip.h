#pragma once

#include "scene/Object.h"
#include "scene/ParticleBuffers.h"

class Ship;

// The explosion a destroyed ship leaves behind: a particle burst from the
// ship's last position and flight vector that ends by itself.
class DeadShip : public Object {
 public:
  explicit DeadShip(Ship* ship);
  ~DeadShip() override;

  void activate() override;
  void update(float dt) override;
  // False once the oldest particles have reached their maximum age.
  bool isAlive() const;

  glm::vec3 getExplosionPosition() const { return position; }
  glm::vec3 getFlightVector() const { return flightVector; }
  float getAge() const { return age; }
  unsigned getParticleCount() const { return particleCount; }

 private:
  ParticleBuffers buffers;
  unsigned particleCount;
  glm::vec3 position;
  glm::vec3 flightVector;
  float age = 0.0f;
};
