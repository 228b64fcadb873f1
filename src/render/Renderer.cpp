/*
 * Opens the window and its GL context, then keeps the current size and vsync state. initWindow
 * must come first, since the GL call in initScene and the swap interval in toggleVSync need the
 * context it makes current. Later size changes arrive through onWindowResized, which ends in
 * resize.
 */
#include "render/Renderer.h"

#include "core/Game.h"
#include "input/Glfw2.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <iostream>

namespace {

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
// The title the game never sets: the windowing library's own default.
constexpr const char* kDefaultTitle = "GLFW Window";

[[noreturn]] void failWindow() {
  std::cerr << "Could not create window" << std::endl;
  glfwTerminate();
  std::exit(1);
}

}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() = default;

void Renderer::initWindow() {
  width = kWindowWidth;
  height = kWindowHeight;
  if (!glfwInit()) failWindow();
  // Must be set before glewInit, which then tries entry points even for extensions the driver does
  // not list.
  glewExperimental = GL_TRUE;

  // The compatibility profile keeps glBegin and the matrix stack, which GLDebugDrawer uses and a
  // core profile lacks.
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_COMPAT_PROFILE);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  glfwWindowHint(GLFW_STENCIL_BITS, 8);
  GLFWwindow* window = glfwCreateWindow(width, height, kDefaultTitle, nullptr, nullptr);
  if (!window) failWindow();
  glfwMakeContextCurrent(window);
  glfw2::setWindow(window);

  const GLenum glewStatus = glewInit();
  if (glewStatus != GLEW_OK) {
    std::cerr << "GLEW Error: " << glewGetErrorString(glewStatus) << std::flush;
    std::exit(1);
  }
  // Loading the entry points may leave a harmless error flag behind.
  glGetError();

  // The 3.3 asked for is a minimum, so the version obtained may be higher.
  std::cout << "Using OpenGL: " << glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MAJOR) << "."
            << glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MINOR) << "."
            << glfwGetWindowAttrib(window, GLFW_CONTEXT_REVISION) << std::endl;

  glEnable(GL_DEPTH_TEST);
  glEnable(GL_PROGRAM_POINT_SIZE);
  glEnable(GL_POINT_SPRITE);

  resize(width, height);
  glfw2::setWindowSizeCallback(onWindowResized);
}

void Renderer::initScene() {
  std::cout << "Renderer::initScene()" << std::endl;
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void Renderer::resize(int newWidth, int newHeight) {
  width = newWidth;
  height = newHeight;
  std::cout << "resized: " << width << "/" << height << std::endl;
}

void Renderer::toggleVSync() {
  vsyncEnabled = !vsyncEnabled;
  glfwSwapInterval(vsyncEnabled ? 1 : 0);
}

// The callback is handed no Renderer, so it finds the one in use through the game.
void onWindowResized(int width, int height) { Game::instance()->getRenderer()->resize(width, height); }
