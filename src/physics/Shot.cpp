#include "physics/Shot.h"

#include "physics/Match.h"
#include "physics/Ship.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

constexpr float kLifetime = 10.0f;
constexpr float kNoseDistance = 3.0f;
constexpr float kLaunchSpeed = 50.0f;

}  // namespace

bool Shot::expiresAfter(float dt) {
  age += dt;
  return age > kLifetime;
}

std::vector<Ship*> Shot::shipsInReach(const glm::vec3& position, float distanceSquared) const {
  std::vector<Ship*> inReach;
  for (Ship* ship : owner->getMatch().ships()) {
    if (ship == owner) continue;
    const glm::vec3 d = ship->getPosition() - position;
    if (glm::dot(d, d) < distanceSquared) inReach.push_back(ship);
  }
  return inReach;
}

// The velocity is the difference of two transformed points, so it follows
// the forward axis exactly as the matrix carries it.
void launchFromNose(PhysicalObject& shot, const glm::mat4& shooter) {
  const glm::mat4 start = glm::translate(shooter, glm::vec3(0.0f, kNoseDistance, 0.0f));
  const glm::vec3 velocity =
      glm::vec3(shooter * glm::vec4(0.0f, kLaunchSpeed, 0.0f, 1.0f)) - glm::vec3(shooter * glm::vec4(0, 0, 0, 1));
  shot.launch(start, velocity);
}
