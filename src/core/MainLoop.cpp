#include "core/MainLoop.h"

#include "core/Game.h"
#include "input/Command.h"
#include "window/Glfw2.h"

bool MainLoop::runFrame(double now) { return run(now, nullptr); }

bool MainLoop::runFrame(double now, const FrameCommands& scripted) { return run(now, &scripted); }

bool MainLoop::run(double now, const FrameCommands* scripted) {
  const double dt = now - last;
  last = now;
  Game* game = Game::instance();
  game->draw();
  // The draw's buffer swap has handled the window's events: the keyboard is
  // read once, paused or not, and the whole frame is simulated from that.
  const InputSnapshot input = glfw2::readInput();
  const FrameCommands commands = scripted ? *scripted : game->readCommands(input);
  game->update(static_cast<float>(dt), commands);
  float frames = 0.0f;
  if (frameCounter.addFrame(dt, frames)) game->setFps(frames);
  if (commands.quit) return false;
  return glfw2::windowOpened();
}
