// Linked into spaceduel-scaled-desktop, a test build of the game: its window
// behaves as on a desktop scaled by two, where a window has twice as many
// pixels each way as it has window coordinates. The link sends the game's
// calls of the windowing library that deal in window coordinates here
// (ld --wrap); sizes in pixels pass unchanged. An X server cannot show such
// a window, so the test needs this build to tell pixels from coordinates.

#include <GLFW/glfw3.h>

namespace {

constexpr int kScale = 2;

GLFWwindowsizefun g_sizeCallback = nullptr;

void reportSizeInCoordinates(GLFWwindow* window, int width, int height) {
  if (g_sizeCallback) g_sizeCallback(window, width / kScale, height / kScale);
}

}  // namespace

extern "C" {

GLFWwindow* __real_glfwCreateWindow(int width, int height, const char* title, GLFWmonitor* monitor, GLFWwindow* share);
void __real_glfwGetWindowSize(GLFWwindow* window, int* width, int* height);
void __real_glfwSetWindowSize(GLFWwindow* window, int width, int height);
GLFWwindowsizefun __real_glfwSetWindowSizeCallback(GLFWwindow* window, GLFWwindowsizefun callback);

// Asked for a size in coordinates, the window gets twice the pixels.
GLFWwindow* __wrap_glfwCreateWindow(int width, int height, const char* title, GLFWmonitor* monitor, GLFWwindow* share) {
  return __real_glfwCreateWindow(width * kScale, height * kScale, title, monitor, share);
}

void __wrap_glfwGetWindowSize(GLFWwindow* window, int* width, int* height) {
  int pixelWidth = 0;
  int pixelHeight = 0;
  __real_glfwGetWindowSize(window, &pixelWidth, &pixelHeight);
  if (width) *width = pixelWidth / kScale;
  if (height) *height = pixelHeight / kScale;
}

void __wrap_glfwSetWindowSize(GLFWwindow* window, int width, int height) {
  __real_glfwSetWindowSize(window, width * kScale, height * kScale);
}

GLFWwindowsizefun __wrap_glfwSetWindowSizeCallback(GLFWwindow* window, GLFWwindowsizefun callback) {
  const GLFWwindowsizefun previous = g_sizeCallback;
  g_sizeCallback = callback;
  __real_glfwSetWindowSizeCallback(window, callback ? reportSizeInCoordinates : nullptr);
  return previous;
}
}
