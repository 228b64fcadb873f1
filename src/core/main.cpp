#include "core/Game.h"
#include "core/MainLoop.h"

#include <GLFW/glfw3.h>

int main() {
  Game::instance()->init();
  MainLoop loop;
  while (loop.runFrame(glfwGetTime())) {
  }
  glfwTerminate();
  return 0;
}
