#pragma once

#include <glm/glm.hpp>

#include <vector>

class PhysicalObject;
class Ship;

// The rules every shot follows, laser or rocket: it belongs to the ship that
// fired it and flies in that ship's match, lives ten seconds, and hits the other ships by distance between
// centres, never by physics contact.
class Shot {
 public:
  explicit Shot(Ship* owner) : owner(owner) {}

  // Ages the shot by dt; true once it has outlived its lifetime (at exactly
  // ten seconds it still lives).
  bool expiresAfter(float dt);
  // The ships other than the owner whose centres lie closer to position
  // than the square root of distanceSquared, in the match's ship order.
  std::vector<Ship*> shipsInReach(const glm::vec3& position, float distanceSquared) const;

  float getAge() const { return age; }
  Ship* getOwner() const { return owner; }

 private:
  float age = 0.0f;
  Ship* owner;
};

// Sends a new shot off from the shooter's model matrix: three units ahead of
// the nose with the shooter's orientation, at 50 along its forward axis (the
// shooter's own velocity is not added).
void launchFromNose(PhysicalObject& shot, const glm::mat4& shooter);
