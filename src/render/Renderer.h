#pragma once

// Owns the game's window and GL context and turns the two cameras' views
// into the split-screen frame.
class Renderer {
 public:
  Renderer();
  virtual ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Opens the 800 x 600 window with its GL context and sets the start state;
  // ends the process with exit code 1 when that is impossible.
  void initWindow();
  void initScene();

  // Takes a new window size and hands it on to everything sized by it.
  void resize(int width, int height);

  void toggleVSync();

  int getWidth() const { return width; }
  int getHeight() const { return height; }
  bool isVSyncEnabled() const { return vsyncEnabled; }

 private:
  int width = 0;
  int height = 0;
  bool vsyncEnabled = false;
};

// The window-size callback.
void onWindowResized(int width, int height);
