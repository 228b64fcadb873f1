#include "core/Game.h"

#include "input/Glfw2.h"
#include "render/Renderer.h"

#include <GL/glew.h>

Game* Game::instance() {
  static Game* game = new Game();
  return game;
}

Game::Game() : m_renderer(new Renderer()) {}

void Game::init() {
  m_renderer->initWindow();
  m_renderer->initScene();
  // Once everything sized by the window exists, it learns the size.
  m_renderer->resize(800, 600);
}

void Game::draw() {
  m_triangleCount = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glfw2::swapBuffers();
}

void Game::update(float) {
  if (m_paused) return;
}
