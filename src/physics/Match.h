#pragma once

#include <list>

class PowerUp;
class Projectile;
class Rocket;
class Ship;
enum class PowerUpType;

// What a ship or a shot may ask of the match it flies in, and what it tells
// it. The rules of flight, firing and hits live with the objects; what
// follows from them (registries, sounds, messages, where a ship reappears,
// the next power-up) is the match's answer.
class Match {
 public:
  virtual ~Match() = default;

  // Every ship of the match, in the match's order: shots look for hits
  // among them and a rocket homes on the one that did not fire it.
  virtual const std::list<Ship*>& ships() const = 0;
  // The power-up in the arena now, or null when there is none.
  virtual const PowerUp* powerUp() const = 0;

  // A ship fired a new shot; the match takes it over.
  virtual void fired(Projectile* projectile) = 0;
  virtual void fired(Rocket* rocket) = 0;
  // A shot outlived its time or exploded; the match deletes it later.
  virtual void expired(Projectile* projectile) = 0;
  virtual void expired(Rocket* rocket) = 0;
  // A ship died where it is now and leaves a wreck there.
  virtual void died(Ship* ship) = 0;
  // A dead ship asks to reappear at once, with full health.
  virtual void respawn(Ship* ship) = 0;
  // A ship came close enough to the power-up and took what it gives.
  virtual void collected(Ship* ship, PowerUpType type) = 0;
};
