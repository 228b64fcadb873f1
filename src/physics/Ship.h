#pragma once

#include "physics/SteerableObject.h"

#include <string>

class Match;

// A player's craft: health, a rocket stock, laser and rocket weapons with
// their rate timers, a boost and a death count. It never stays dead: below
// zero health it leaves a wreck and reappears elsewhere at once. It flies in
// a physics world and reports to the match it belongs to.
class Ship : public SteerableObject {
 public:
  Ship(PhysicsWorld& world, Match& match, const std::string& name);

  void update(float dt) override;

  // Held fire keys call these every frame with the frame time.
  void fireProjectile(float dt);
  void fireRocket(float dt);
  // Takes damage; below zero health the ship dies.
  void hit(float force);
  // Counts the death, then tells the match that the ship died and asks it
  // to respawn the ship, in that order.
  void die();
  // Full health and fresh weapon timers.
  void resetState();
  // Takes what the match's power-up gives when it is close enough, and
  // tells the match.
  void collectPowerUp();

  float getHealth() const { return health; }
  int getRockets() const { return rockets; }
  int getDeaths() const { return deaths; }
  std::string getName() const { return name; }
  bool isBoostActive() const { return boostActive; }
  float getLaserTimer() const { return laserTimer; }
  float getRocketTimer() const { return rocketTimer; }
  void setRockets(int count) { rockets = count; }
  Match& getMatch() const { return match; }

 private:
  void updateBoost(float dt);

  Match& match;
  bool boostActive = false;
  float boostTime = 0.0f;
  float laserTimer = 0.0f;
  float rocketTimer = 0.0f;
  int rockets = 10;
  float health = 1.0f;
  int deaths = 0;
  std::string name;
};

// Puts an object that left the arena cube back in through the opposite face,
// mirrored through the centre.
void wrapAroundArena(Object& object, float halfSize);
