#include "core/DataTree.h"
#include "core/Game.h"
#include "core/MainLoop.h"

#include <GLFW/glfw3.h>

#include <filesystem>
#include <iostream>
#include <string>

int main() {
  // Before any window or sound: without its data the game can only fail.
  std::error_code error;
  const std::string missing = datatree::missingDataMessage(std::filesystem::current_path(error));
  if (!missing.empty()) {
    std::cerr << missing << std::endl;
    return 1;
  }
  Game::instance()->init();
  MainLoop loop;
  while (loop.runFrame(glfwGetTime())) {
  }
  glfwTerminate();
  return 0;
}
