#pragma once

#include <list>
#include <map>
#include <set>

class Camera;
class DeadShip;
class Light;
class Object;
class OffGasBeam;
class Projectile;
class Renderer;
class Rocket;
class Ship;

// The match: owns every scene object, the cameras, the renderer and the
// runtime switches, and steps and draws one frame at a time.
class Game {
 public:
  // The single game, made on the first call.
  static Game* instance();

  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Builds the scene; runs once, before the first frame.
  void init();
  // Draws one frame into both halves of the window and shows it.
  void draw();
  // Advances the match by dt seconds.
  void update(float dt);

  std::list<Ship*> ships() const { return m_ships; }

  // The frame rate the main loop measured last.
  void setFps(float fps) { m_fps = fps; }
  float getFps() const { return m_fps; }

  Renderer* getRenderer() const { return m_renderer; }
  Camera* getCamera1() const { return m_camera1; }
  Camera* getCamera2() const { return m_camera2; }

  bool isUnbufferedGeometry() const { return m_unbufferedGeometry; }
  bool isPaused() const { return m_paused; }
  void addTriangles(int count) { m_triangleCount += static_cast<unsigned int>(count); }
  unsigned int getTriangleCount() const { return m_triangleCount; }

 private:
  Game();

  // Registries; sets are ordered by pointer, so nothing relies on their order.
  std::set<Object*> m_objects;
  std::set<Projectile*> m_projectiles;
  std::set<Projectile*> m_expiredProjectiles;
  std::set<Rocket*> m_rockets;
  std::map<Rocket*, OffGasBeam*> m_beamOfRocket;
  std::set<OffGasBeam*> m_rocketBeams;
  std::set<Rocket*> m_expiredRockets;
  std::set<DeadShip*> m_deadShips;
  std::set<OffGasBeam*> m_shipBeams;
  std::set<Light*> m_lights;
  std::list<Ship*> m_ships;

  Renderer* m_renderer = nullptr;
  Camera* m_camera1 = nullptr;
  Camera* m_camera2 = nullptr;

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
  float m_fps = 0.0f;
};
