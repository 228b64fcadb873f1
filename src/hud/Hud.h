#pragma once

#include <array>
#include <functional>
#include <string>

// What the Hud shows of one player's ship.
struct ShipPanel {
  float health = 1.0f;
  int deaths = 0;
  int rockets = 0;
};

namespace CEGUI {
class Editbox;
class FrameWindow;
class ProgressBar;
class Spinner;
class UDim;
class Window;
}  // namespace CEGUI

// The heads-up display over both views: health bars, frag and rocket
// counters, frame rate, triangles drawn and a one-line message box.
class Hud {
 public:
  // Starts the GUI on the current GL context and builds every window.
  Hud();
  // Removes its windows; the last Hud shuts the GUI down. The game never
  // destroys its own, tests make and destroy many.
  ~Hud();
  Hud(const Hud&) = delete;
  Hud& operator=(const Hud&) = delete;

  // Player 1's panel, then player 2's, asked at every update.
  using PanelSource = std::function<std::array<ShipPanel, 2>()>;
  void setPanelSource(PanelSource source) { panels = std::move(source); }
  // Refreshes the counters from the panels and the triangle count, and ages
  // the message.
  void update(float dt);
  // The triangles the game counted in the frame just drawn.
  void setTriangleCount(unsigned count) { triangleCount = count; }
  // Draws the GUI over the finished frame.
  void render();
  void setFps(float fps);
  // Shows text in the message box, replacing what was there.
  void showMessage(const std::string& text);
  // Confirms a runtime switch in the message box: "Switched " + name, then
  // " on." or " off.".
  void confirmSwitch(const std::string& name, bool on);
  void toggleStats();
  void setDisplaySize(float x, float y, float width, float height);

  std::string getMessage() const;
  bool isMessageVisible() const;
  bool isStatsVisible() const { return statsVisible; }

 private:
  void startGui();
  void loadSkin();
  void buildWindows();
  CEGUI::FrameWindow* addFrame(const char* name, float x, float y, float width, const CEGUI::UDim& height,
                               const char* caption);
  CEGUI::Window* createFilling(const char* type, const char* name);
  CEGUI::Spinner* addCounter(CEGUI::FrameWindow* frame, const char* name);
  CEGUI::ProgressBar* addHealthBar(CEGUI::FrameWindow* frame, const char* name);
  CEGUI::Editbox* addText(CEGUI::FrameWindow* frame, const char* name, const char* text);

  PanelSource panels;
  CEGUI::ProgressBar* health1Bar = nullptr;
  CEGUI::ProgressBar* health2Bar = nullptr;
  CEGUI::Window* frameRateWindow = nullptr;
  CEGUI::Window* trianglesWindow = nullptr;
  CEGUI::Window* messageWindow = nullptr;
  CEGUI::Spinner* fpsSpinner = nullptr;
  CEGUI::Editbox* triangleSpinner = nullptr;
  CEGUI::Spinner* frags1Spinner = nullptr;
  CEGUI::Spinner* frags2Spinner = nullptr;
  CEGUI::Spinner* rocket1Spinner = nullptr;
  CEGUI::Spinner* rocket2Spinner = nullptr;
  CEGUI::Editbox* messageBoxEdit = nullptr;
  CEGUI::Window* root = nullptr;
  // What the GUI showed before this Hud, shown again when it goes.
  CEGUI::Window* previousRoot = nullptr;
  bool statsVisible = true;
  unsigned triangleCount = 0;
  float messageAge = 0.0f;
  // The window in pixels, as the renderer last reported it.
  int displayWidth = 800;
  int displayHeight = 600;
  // The data file being loaded, named when loading fails.
  std::string loading;
  // The GUI starts with the first Hud and stops with the last.
  static inline int liveHuds = 0;
};
