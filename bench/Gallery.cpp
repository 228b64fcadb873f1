// spaceduel-gallery FOLDER: plays short staged scenes of the real game and
// saves the picture that ends each as FOLDER/NAME.ppm. Every scene puts the
// ships where it wants them, as the benchmark's tape does, and then lets the
// match run with the players' own keys; the random numbers are seeded and
// the match advances 0.05 s a frame from a clock at 0, so every run draws
// the same pictures. Run it from build/bin like
// the game; scripts/gallery turns the pictures into docs/gallery/.

#include "FlightTape.h"
#include "ShownPicture.h"

#include "core/Game.h"
#include "core/MainLoop.h"
#include "physics/Ship.h"
#include "window/Glfw2.h"
#include "window/Keys.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <GLFW/glfw3.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kFrameTime = 0.05;

// One picture: how the scene is set up, which keys the players hold, and how
// many frames run before the picture is taken.
struct Scene {
  const char* name;
  std::function<void(Game*)> stage;
  std::vector<Key> heldKeys;
  int frames;
};

// Puts a ship at a place with its nose along heading, its earlier spin (from
// shots and bumps) stopped.
void place(Ship* ship, const glm::vec3& position, const glm::vec3& heading) {
  ship->getRigidBody()->setAngularVelocity(btVector3(0, 0, 0));
  ship->setModelMatrix(facing(position, heading));
}

// Where the sun is seen from a place, as a heading.
glm::vec3 towardsTheSun(Game* game, const glm::vec3& place) { return game->getSun()->getPosition() - place; }

const std::vector<Scene>& scenes() {
  static const glm::vec3 kDuelA(-30.0f, -70.0f, -40.0f);
  static const glm::vec3 kDuelB(-24.0f, -30.0f, -37.0f);
  static const glm::vec3 kClear(-60.0f, -80.0f, 40.0f);
  static const std::vector<Scene> list = {
      // Past the first second, so the frame-rate counter has its first figure.
      {"start", [](Game*) {}, {}, 22},
      // Face to face 40 units apart, both firing: each sees its own bolts
      // leave and the other's come.
      {"firing",
       [](Game* game) {
         place(game->getShip1(), kDuelA, kDuelB - kDuelA);
         place(game->getShip2(), kDuelB, kDuelA - kDuelB);
       },
       {Key::LeftCtrl, Key::RightCtrl},
       12},
      // Player 2's ship is destroyed 45 units ahead of player 1, away from
      // the bolts still flying from the duel.
      {"explosion",
       [](Game* game) {
         place(game->getShip1(), kClear, {0, 1, 0});
         place(game->getShip2(), kClear + glm::vec3(2, 45, 1), {1, 0, 0});
         game->getShip2()->hit(2.0f);
       },
       {},
       8},
      // A rocket leaves after the key has been held for a second.
      {"rocket",
       [](Game* game) {
         place(game->getShip1(), kClear + glm::vec3(60, 0, 0), {0, 1, 0});
         place(game->getShip2(), kClear + glm::vec3(80, 60, 10), {1, 0, 0});
       },
       {Key::R},
       26},
      {"station-close",
       [](Game* game) {
         place(game->getShip1(), {-14, -17, 6}, {0.9f, 1, -0.3f});
       },
       {},
       2},
      {"stations-across",
       [](Game* game) {
         place(game->getShip1(), {-85, -85, -60}, {1, 1, 0.75f});
       },
       {},
       2},
      {"flare",
       [](Game* game) {
         const glm::vec3 spot(0.0f, -60.0f, -20.0f);
         place(game->getShip1(), spot, towardsTheSun(game, spot) - glm::vec3(0, 0, 90));
       },
       {},
       3},
  };
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder for the pictures>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  constexpr unsigned kSeed = 5;
  Game* game = Game::instance();
  game->init();
  seedMatch(kSeed);
  MainLoop loop;
  int frame = 0;
  int status = 0;
  for (const Scene& scene : scenes()) {
    scene.stage(game);
    for (Ship* ship : game->ships()) ship->setRockets(10);
    for (Key key : scene.heldKeys) glfw2::simulateKey(key, KeyAction::Press);
    for (int i = 0; i < scene.frames; ++i) loop.runFrame(kFrameTime * ++frame);
    for (Key key : scene.heldKeys) glfw2::simulateKey(key, KeyAction::Release);
    const std::string path = folder + "/" + scene.name + ".ppm";
    if (!saveShownPicture(path)) {
      std::fprintf(stderr, "Could not write %s\n", path.c_str());
      status = 1;
      break;
    }
    std::printf("gallery scene %s\n", scene.name);
  }
  glfwTerminate();
  return status;
}
