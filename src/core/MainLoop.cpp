#include "core/MainLoop.h"

#include "core/Game.h"
#include "input/Glfw2.h"
#include "input/Keys.h"

bool MainLoop::runFrame(double now) {
  const double dt = now - last;
  last = now;
  Game* game = Game::instance();
  game->draw();
  game->update(static_cast<float>(dt));
  float frames = 0.0f;
  if (frameCounter.addFrame(dt, frames)) game->setFps(frames);
  if (glfw2::getKey(key::Esc)) return false;
  return glfw2::windowOpened();
}
