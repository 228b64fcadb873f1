#include "FlightTape.h"

#include "core/Game.h"
#include "core/PowerUpManager.h"
#include "window/Glfw2.h"
#include "window/Keys.h"
#include "input/ShipController.h"
#include "physics/Ship.h"

#include <array>
#include <cstdlib>

namespace {

// One turn per stretch of the tape, both players at the full key rate, so
// that the ships keep turning in every direction.
struct Turn {
  float Command::*axis;
  float rate;
};
constexpr std::array<Turn, 6> kSteering{{
    {&Command::roll, -kKeyTurnRate},
    {&Command::pitch, -kKeyTurnRate},
    {&Command::yaw, kKeyTurnRate},
    {&Command::roll, kKeyTurnRate},
    {&Command::pitch, kKeyTurnRate},
    {&Command::yaw, -kKeyTurnRate},
}};
constexpr int kFramesPerSteer = 15;
// Both ships blow up every so many frames, leaving wrecks.
constexpr int kSelfDestructEvery = 100;
constexpr float kFace = 94.0f;
constexpr float kCorner = 88.0f;

// Every face and corner of the arena, once looking out at the wall and
// once looking in across the arena.
std::vector<Waypoint> arenaTour() {
  std::vector<Waypoint> tour;
  const std::array<glm::vec3, 6> faces{{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
  const char* faceNames[] = {"+x", "-x", "+y", "-y", "+z", "-z"};
  for (size_t i = 0; i < faces.size(); ++i) {
    tour.push_back({std::string("face ") + faceNames[i] + " out", faces[i] * kFace, faces[i]});
    tour.push_back({std::string("face ") + faceNames[i] + " in", faces[i] * kFace, -faces[i]});
  }
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 c((corner & 1) ? 1 : -1, (corner & 2) ? 1 : -1, (corner & 4) ? 1 : -1);
    std::string name = "corner ";
    for (int k = 0; k < 3; ++k) name += c[k] > 0 ? '+' : '-';
    tour.push_back({name + " out", c * kCorner, c});
    tour.push_back({name + " in", c * kCorner, -c});
  }
  return tour;
}

}  // namespace

void seedMatch(unsigned seed) {
  PowerUpManager::instance();
  std::srand(seed);
  PowerUpManager::instance()->generateNewPowerUp();
}

// The top is +z unless the nose points nearly along it.
glm::mat4 facing(const glm::vec3& position, const glm::vec3& heading) {
  const glm::vec3 forward = glm::normalize(heading);
  const glm::vec3 up = std::abs(forward.z) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
  const glm::vec3 side = glm::normalize(glm::cross(forward, up));
  const glm::vec3 top = glm::cross(side, forward);
  glm::mat4 m(1.0f);
  m[0] = glm::vec4(side, 0.0f);
  m[1] = glm::vec4(forward, 0.0f);
  m[2] = glm::vec4(top, 0.0f);
  m[3] = glm::vec4(position, 1.0f);
  return m;
}

FlightTape::FlightTape(int framesPerWaypoint) : framesPerWaypoint(framesPerWaypoint), waypoints(arenaTour()) {}

const Waypoint& FlightTape::placeOf(int frame) const {
  return waypoints[static_cast<size_t>(frame / framesPerWaypoint) % waypoints.size()];
}

void FlightTape::placeShips(int frame) const {
  Game* game = Game::instance();
  const size_t index = static_cast<size_t>(frame / framesPerWaypoint);
  // Player 2 flies the same tour half a lap behind.
  const Waypoint& first = waypoints[index % waypoints.size()];
  const Waypoint& second = waypoints[(index + waypoints.size() / 2) % waypoints.size()];
  game->getShip1()->setModelMatrix(facing(first.position, first.heading));
  game->getShip2()->setModelMatrix(facing(second.position, second.heading));
}

FrameCommands FlightTape::apply(int frame) {
  if (frame == 1) {
    // The ships' exhaust jets, switched on like a player does.
    glfw2::simulateKey(Key::N, KeyAction::Press);
    glfw2::simulateKey(Key::N, KeyAction::Release);
  }
  for (Ship* ship : Game::instance()->ships()) ship->setRockets(10);
  if (frame % framesPerWaypoint == 0) placeShips(frame);

  const Turn& turn = kSteering[static_cast<size_t>(frame / kFramesPerSteer) % kSteering.size()];
  FrameCommands commands;
  for (Command& command : commands.players) {
    // Both players fire lasers and rockets for the whole run.
    command.fireLaser = true;
    command.fireRocket = true;
    command.*turn.axis = turn.rate;
  }
  commands.selfDestruct = frame % kSelfDestructEvery == kSelfDestructEvery / 2;
  return commands;
}
