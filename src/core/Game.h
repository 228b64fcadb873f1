#pragma once

#include "input/Command.h"
#include "window/Keys.h"
#include "physics/Match.h"
#include "render/DrawContext.h"
#include "scene/Object.h"

#include <array>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

class btDiscreteDynamicsWorld;
class Camera;
class DeadShip;
class Hud;
struct ShipPanel;
class InputSnapshot;
class Light;
struct LightValues;
class Limes;
class OffGasBeam;
class PhysicsWorld;
class Projectile;
class Renderer;
class Rocket;
class ShaderManager;
class Ship;
class ShipController;
class Skybox;
class SoundManager;
enum class SoundId : int;
class SpaceDust;
class SpaceStation;

// A registry of the match's objects, walked in the order they were made.
// The order is read from the objects themselves, so an object must leave
// every registry before it is deleted, and only live ones may be looked up.
template <class T>
using Registry = std::set<T*, CreationOrder>;

// The match: owns every scene object, the cameras, the renderer and the
// runtime switches, and steps and draws one frame at a time. It answers what
// the ships and shots report with its registries, sounds and messages.
class Game : public Match {
 public:
  // The single game, made on the first call.
  static Game* instance();
  // Whether the game has been made; code that must run without a match
  // (meshes, effects, programs) can be checked against it.
  static bool exists() { return s_instance != nullptr; }

  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Builds the scene; runs once, before the first frame.
  void init();
  // Draws one frame into both halves of the window and shows it.
  void draw();
  // Draws both views, the copy into the window and the Hud, without showing.
  void composeFrame();
  // The commands one frame is simulated from, read from that frame's input:
  // each player's keys and joystick, self-destruct ("H") and quit (Escape).
  FrameCommands readCommands(const InputSnapshot& input) const;
  // Advances the match by dt seconds, simulated from the frame's commands
  // (by default nobody touches anything).
  void update(float dt, const FrameCommands& commands = FrameCommands{});
  // One camera's pass over the scene.
  void drawScene(Camera* camera);
  void drawSky(Camera* camera, DrawContext& context);
  // The window's new size in pixels, for the renderer's targets, the two
  // views and the Hud.
  void resizeWindow(int width, int height);

  // Shots and wrecks enter the match here and are deleted by the update
  // that follows their expiry.
  void addProjectile(Projectile* projectile);
  void addRocket(Rocket* rocket);
  void addDeadShip(DeadShip* deadShip);

  // What the ships and shots report: a fired shot joins the match with its
  // weapon's sound, a dead ship leaves a wreck, a collected power-up is
  // heard, shown and replaced.
  const std::list<Ship*>& ships() const override { return m_ships; }
  const PowerUp* powerUp() const override;
  void fired(Projectile* projectile) override;
  void fired(Rocket* rocket) override;
  void expired(Projectile* projectile) override;
  void expired(Rocket* rocket) override;
  void died(Ship* ship) override;
  // Full health at a random place inside the arena.
  void respawn(Ship* ship) override;
  void collected(Ship* ship, PowerUpType type) override;

  // The texture filter that the filtering switches choose, on every object.
  void applyTextureFiltering();
  // The next sky, with its light and sun.
  void nextSkybox();

  // Runtime switches; each confirms itself in the message box.
  void toggleEnvironmentMapping();
  void toggleWireFrame();
  void toggleLinearFiltering();
  void toggleMipMapping();
  void toggleUnbufferedGeometry();
  void toggleTransparency();
  void toggleBulletDebugDrawing();
  void togglePause();
  void toggleParticleJetStreams();

  // Confirms a runtime switch's new state in the message box, when there is
  // one.
  void confirmSwitch(const std::string& name, bool on);

  // What the Hud shows of the two ships now.
  std::array<ShipPanel, 2> hudPanels() const;

  // The frame rate the main loop measured last.
  void setFps(float fps);

  ShaderManager* getShaderManager() const { return m_shaderManager; }
  Renderer* getRenderer() const { return m_renderer; }
  Camera* getCamera1() const { return m_camera1; }
  Camera* getCamera2() const { return m_camera2; }
  Hud* getHud() const { return m_hud; }
  SoundManager* getSoundManager() const { return m_soundManager; }
  btDiscreteDynamicsWorld* getDynamicsWorld() const;
  PhysicsWorld* getPhysicsWorld() const { return m_physicsWorld; }
  Limes* getLimes() const { return m_limes; }
  Object* getSun() const { return m_sun; }
  Skybox* getSkybox() const { return m_skybox; }
  SpaceDust* getSpaceDust() const { return m_spaceDust; }
  Light* getLight() const { return m_light; }
  Ship* getShip1() const { return m_ship1; }
  Ship* getShip2() const { return m_ship2; }
  const std::list<SpaceStation*>& getStations() const { return m_stations; }
  const Registry<Object>& getObjects() const { return m_objects; }
  const Registry<Projectile>& getProjectiles() const { return m_projectiles; }
  const Registry<Rocket>& getRockets() const { return m_rockets; }
  const Registry<OffGasBeam>& getRocketBeams() const { return m_rocketBeams; }
  // Each live rocket's exhaust jet.
  const std::map<Rocket*, OffGasBeam*>& getBeamOfRocket() const { return m_beamOfRocket; }
  const Registry<DeadShip>& getDeadShips() const { return m_deadShips; }
  const Registry<OffGasBeam>& getShipBeams() const { return m_shipBeams; }
  const Registry<Light>& getLights() const { return m_lights; }

  bool isUnbufferedGeometry() const { return m_unbufferedGeometry; }
  // How one view of the camera is drawn this frame: its view-projection, the
  // drawing switches and the frame's triangle counter.
  DrawContext viewContext(const Camera* camera);
  bool isEnvironmentMapping() const { return m_environmentMapping; }
  bool isPaused() const { return m_paused; }
  bool isBulletDebugDrawing() const { return m_bulletDebugDrawing; }
  bool isWireFrame() const { return m_wireFrame; }
  bool isTransparency() const { return m_transparency; }
  bool isMipMapping() const { return m_mipMapping; }
  bool isLinearFiltering() const { return m_linearFiltering; }
  bool isParticleJetStreams() const { return m_particleJetStreams; }
  unsigned int getTriangleCount() const { return m_triangleCount; }

 private:
  Game();

  void playSound(SoundId id);
  // Flips one of the match's own switches and confirms it.
  void toggleSwitch(bool& flag, const std::string& name);
  static Game* s_instance;

  void fitViewsToWindow();
  std::vector<LightValues> lightValues() const;
  OffGasBeam* createShipBeam(Ship* ship, float x);
  void drawUnshownFrame();
  void deleteExpiredShots();
  void deleteFinishedWrecks();

  // Registries. Jets and wrecks take fresh random numbers each time they are
  // stepped or drawn, so the walks keep the order of creation to repeat a
  // seeded match exactly.
  Registry<Object> m_objects;
  Registry<Projectile> m_projectiles;
  Registry<Projectile> m_expiredProjectiles;
  Registry<Rocket> m_rockets;
  std::map<Rocket*, OffGasBeam*> m_beamOfRocket;
  Registry<OffGasBeam> m_rocketBeams;
  Registry<Rocket> m_expiredRockets;
  Registry<DeadShip> m_deadShips;
  Registry<OffGasBeam> m_shipBeams;
  Registry<Light> m_lights;
  std::list<Ship*> m_ships;

  Ship* m_ship1 = nullptr;
  Ship* m_ship2 = nullptr;
  ShipController* m_controller1 = nullptr;
  ShipController* m_controller2 = nullptr;
  OffGasBeam* m_ship1LeftBeam = nullptr;
  OffGasBeam* m_ship1RightBeam = nullptr;
  OffGasBeam* m_ship2LeftBeam = nullptr;
  OffGasBeam* m_ship2RightBeam = nullptr;
  Limes* m_limes = nullptr;
  Object* m_sun = nullptr;
  std::list<SpaceStation*> m_stations;
  Light* m_light = nullptr;
  Skybox* m_skybox = nullptr;
  SpaceDust* m_spaceDust = nullptr;
  Camera* m_camera1 = nullptr;
  Camera* m_camera2 = nullptr;
  ShaderManager* m_shaderManager = nullptr;
  Renderer* m_renderer = nullptr;
  Hud* m_hud = nullptr;
  SoundManager* m_soundManager = nullptr;
  PhysicsWorld* m_physicsWorld = nullptr;

  // Runtime switches and their start values.
  bool m_environmentMapping = true;
  bool m_paused = false;
  bool m_bulletDebugDrawing = false;
  bool m_unbufferedGeometry = false;
  bool m_wireFrame = false;
  bool m_transparency = true;
  bool m_mipMapping = true;
  bool m_linearFiltering = true;
  bool m_particleJetStreams = false;

  unsigned int m_triangleCount = 0;
};

// The key callback of the runtime switches.
void onKey(Key key, KeyAction action);
// The window-size callback.
void onWindowResized(int width, int height);
