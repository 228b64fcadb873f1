#include "core/Game.h"

#include "audio/SoundManager.h"
#include "core/PowerUpManager.h"
#include "core/Profiler.h"
#include "geometry/MeshManager.h"
#include "hud/Hud.h"
#include "input/Glfw2.h"
#include "input/InputSnapshot.h"
#include "input/Keys.h"
#include "input/ShipController.h"
#include "physics/DeadShip.h"
#include "physics/PhysicsWorld.h"
#include "physics/Projectile.h"
#include "physics/Rocket.h"
#include "physics/Ship.h"
#include "physics/SpaceStation.h"
#include "render/Renderer.h"
#include "render/Shader.h"
#include "render/ShaderManager.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Limes.h"
#include "scene/OffGasBeam.h"
#include "scene/PowerUp.h"
#include "scene/Skybox.h"
#include "scene/SpaceDust.h"

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>

#include <vector>

namespace {

// Respawned ships keep this distance from every wall.
constexpr float kRespawnMargin = 5.0f;
constexpr float kSunScale = 40.0f;
// Held by anyone, it destroys both ships.
constexpr Key kSelfDestructKey = Key::H;
const glm::vec3 kStationPositions[] = {
    {0, 0, 0}, {25, 25, 25}, {25, -25, 25}, {25, 25, -25}, {-25, 25, 25}, {25, -25, -25},
};

}  // namespace

Game* Game::instance() {
  static Game* game = new Game();
  return game;
}

Game::Game() : m_shaderManager(new ShaderManager()), m_renderer(new Renderer()) {}

void Game::init() {
  m_physicsWorld = new PhysicsWorld();
  m_soundManager = new SoundManager();
  m_camera1 = new Camera(1, true);
  m_camera2 = new Camera(2, false);
  m_renderer->initWindow();
  m_renderer->initScene();
  m_shaderManager->buildAll();

  m_ship1 = new Ship("Talvorund");
  m_objects.insert(m_ship1);
  m_ships.push_back(m_ship1);
  m_camera1->setTarget(m_ship1);
  m_ship2 = new Ship("Kestrani");
  m_objects.insert(m_ship2);
  m_ships.push_back(m_ship2);
  m_camera2->setTarget(m_ship2);

  m_ship1LeftBeam = createShipBeam(m_ship1, -1.2f);
  m_ship1RightBeam = createShipBeam(m_ship1, 1.2f);
  m_ship2LeftBeam = createShipBeam(m_ship2, -1.2f);
  m_ship2RightBeam = createShipBeam(m_ship2, 1.2f);
  for (OffGasBeam* beam : m_shipBeams) beam->setEnabled(m_particleJetStreams);

  m_controller1 = new ShipController(m_ship1, m_camera1);
  m_controller1->setKeys(playerOneKeys());
  m_controller1->detectJoystick(0);
  m_controller2 = new ShipController(m_ship2, m_camera2);
  m_controller2->setKeys(playerTwoKeys());
  m_controller2->detectJoystick(1);
  glfw2::setKeyCallback(onKey);

  m_skybox = new Skybox();
  m_objects.insert(m_skybox);
  m_limes = new Limes();
  m_objects.insert(m_limes);
  m_spaceDust = new SpaceDust();
  m_objects.insert(m_spaceDust);

  m_sun = new Object(meshid::Sun);
  m_objects.insert(m_sun);
  m_sun->setModelMatrix(glm::scale(glm::mat4(1.0f), glm::vec3(kSunScale)));

  for (const glm::vec3& position : kStationPositions) {
    auto* station = new SpaceStation();
    station->setPosition(position);
    m_stations.push_back(station);
    m_objects.insert(station);
  }

  m_light = new Light();
  // The light and the sun stand where the first sky shows its sun.
  m_light->setPosition(MeshManager::instance()->getLightPosition());
  m_sun->setPosition(m_light->getPosition());
  m_light->setAttenuation(0.01f, 0.01f, 0.0f);
  m_light->setAmbient(1.0f, 0.98f, 1.0f);
  m_light->setDiffuse(1.0f, 0.98f, 1.0f);
  m_light->setSpecular(1.0f, 1.0f, 1.0f);
  m_objects.insert(m_light);
  m_lights.insert(m_light);

  m_hud = new Hud();
  m_hud->setShips(m_ship1, m_ship2);
  m_renderer->resize(m_renderer->getWidth(), m_renderer->getHeight());
  m_renderer->createLensFlare();
  respawn(m_ship1);
  respawn(m_ship2);
  applyTextureFiltering();
  drawUnshownFrame();
  m_soundManager->play(SoundId::Music);
}

// The graphics driver builds each program's machine code on its first draw,
// and the first power-up's model loads when it is first drawn: a frame drawn
// but never shown does that work during start-up instead of in the first
// frame a player sees. The ships' start places are drawn before it.
void Game::drawUnshownFrame() {
  composeFrame();
  glFinish();
}

OffGasBeam* Game::createShipBeam(Ship* ship, float x) {
  auto* beam = new OffGasBeam();
  beam->setOwner(ship, x, 0.0f, 0.0f);
  m_objects.insert(beam);
  m_shipBeams.insert(beam);
  return beam;
}

void Game::draw() {
  composeFrame();
  const ProfiledPhase phase("swap");
  glfw2::swapBuffers();
}

void Game::composeFrame() {
  m_triangleCount = 0;
  for (Camera* camera : {m_camera1, m_camera2}) {
    camera->updateFrustum();
    m_renderer->beginCamera(camera);
    drawScene(camera);
  }
  {
    const ProfiledPhase phase("present");
    m_renderer->present();
  }
  if (m_hud) {
    const ProfiledPhase phase("hud");
    m_hud->render();
  }
}

void Game::drawScene(Camera* camera) {
  const char* view = viewPhase(camera->isFirstView());
  ProfiledPhase models(view, "shipsAndStations");
  Shader* program = m_shaderManager->get(m_environmentMapping ? program::EnvMapTextured : program::Textured);
  program->setLights(m_lights);
  program->setCameraPosition(camera);
  for (Ship* ship : m_ships) m_renderer->drawObject(ship);
  for (SpaceStation* station : m_stations) m_renderer->drawObject(station);
  models.end();

  ProfiledPhase plain(view, "powerUpShotsAndGrid");
  program = m_shaderManager->get(program::Basic);
  program->setLights(m_lights);
  program->setCameraPosition(camera);
  m_renderer->drawObject(PowerUpManager::instance()->current());
  for (Projectile* projectile : m_projectiles) m_renderer->drawObject(projectile);
  for (Rocket* rocket : m_rockets) m_renderer->drawObject(rocket);
  m_renderer->drawObject(m_limes);
  if (m_bulletDebugDrawing) {
    program->setMatrices(glm::mat4(1.0f), camera->getViewProjection());
    getDynamicsWorld()->debugDrawWorld();
  }
  plain.end();

  drawSky(camera);

  if (m_transparency) {
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  const auto viewWidth = static_cast<int>(camera->getViewportWidth());
  const auto viewHeight = static_cast<int>(camera->getViewportHeight());
  ProfiledPhase dust(view, "dust");
  program = m_shaderManager->get(program::SpaceDust);
  program->setFramebufferSize(viewWidth, viewHeight);
  m_renderer->drawObject(m_spaceDust);
  dust.end();

  ProfiledPhase wrecks(view, "wrecks");
  program = m_shaderManager->get(program::Explosion);
  program->setFramebufferSize(viewWidth, viewHeight);
  program->setCameraPosition(camera);
  for (DeadShip* wreck : m_deadShips) m_renderer->drawObject(wreck);
  wrecks.end();

  ProfiledPhase jets(view, "jets");
  program = m_shaderManager->get(program::OffGas);
  program->setFramebufferSize(viewWidth, viewHeight);
  program->setCameraPosition(camera);
  if (m_particleJetStreams) {
    // Each view draws the other ship's jets before its own ship's.
    const bool firstView = camera == m_camera1;
    OffGasBeam* const order[] = {
        firstView ? m_ship2LeftBeam : m_ship1LeftBeam, firstView ? m_ship2RightBeam : m_ship1RightBeam,
        firstView ? m_ship1LeftBeam : m_ship2LeftBeam, firstView ? m_ship1RightBeam : m_ship2RightBeam};
    for (OffGasBeam* beam : order) m_renderer->drawObject(beam);
  }
  for (OffGasBeam* beam : m_rocketBeams) m_renderer->drawObject(beam);
  jets.end();

  if (m_transparency) {
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  m_renderer->postProcess();
}

// The sky lies behind everything (its depth at the far plane), so it is drawn
// after the opaque groups and shades only the pixels they leave uncovered.
// It switches face culling on for good; the models of the run's first view
// are drawn before that, without culling.
void Game::drawSky(Camera* camera) {
  const ProfiledPhase sky(viewPhase(camera->isFirstView()), "sky");
  Shader* program = m_shaderManager->get(program::Skybox);
  program->setCameraPosition(camera);
  m_skybox->setCamera(camera);
  m_skybox->resetPosition();
  glDisable(GL_CULL_FACE);
  m_renderer->drawObject(m_skybox);
  glEnable(GL_CULL_FACE);
}

FrameCommands Game::readCommands(const InputSnapshot& input) const {
  FrameCommands commands;
  commands.players = {m_controller1->read(input), m_controller2->read(input)};
  commands.selfDestruct = input.isHeld(kSelfDestructKey);
  commands.quit = input.isHeld(Key::Esc);
  return commands;
}

void Game::update(float dt, const FrameCommands& commands) {
  if (m_paused) return;
  const ProfiledPhase phase("update");
  if (commands.selfDestruct) {
    for (Ship* ship : m_ships) ship->die();
  }
  m_controller1->apply(commands.players[0], dt);
  m_controller2->apply(commands.players[1], dt);
  for (Object* object : m_objects) object->update(dt);
  deleteExpiredShots();
  deleteFinishedWrecks();
  PowerUpManager::instance()->current()->update(dt);
  if (m_hud) m_hud->update(dt);
  const ProfiledPhase physics("update.physics");
  m_physicsWorld->step(dt);
}

void Game::deleteExpiredShots() {
  for (Projectile* projectile : m_expiredProjectiles) {
    m_objects.erase(projectile);
    m_projectiles.erase(projectile);
    delete projectile;
  }
  m_expiredProjectiles.clear();
  for (Rocket* rocket : m_expiredRockets) {
    OffGasBeam* beam = m_beamOfRocket[rocket];
    m_objects.erase(beam);
    m_objects.erase(rocket);
    m_beamOfRocket.erase(rocket);
    m_rockets.erase(rocket);
    m_rocketBeams.erase(beam);
    delete beam;
    delete rocket;
  }
  m_expiredRockets.clear();
}

void Game::deleteFinishedWrecks() {
  std::vector<DeadShip*> finished;
  for (DeadShip* wreck : m_deadShips)
    if (!wreck->isAlive()) finished.push_back(wreck);
  for (DeadShip* wreck : finished) {
    m_objects.erase(wreck);
    m_deadShips.erase(wreck);
    delete wreck;
  }
}

void Game::addProjectile(Projectile* projectile) {
  m_projectiles.insert(projectile);
  m_objects.insert(projectile);
}

void Game::expireProjectile(Projectile* projectile) { m_expiredProjectiles.insert(projectile); }

void Game::addRocket(Rocket* rocket) {
  auto* beam = new OffGasBeam();
  beam->setOwner(rocket, 0.0f, 0.0f, 0.0f);
  m_beamOfRocket[rocket] = beam;
  m_objects.insert(beam);
  m_objects.insert(rocket);
  m_rockets.insert(rocket);
  m_rocketBeams.insert(beam);
}

void Game::expireRocket(Rocket* rocket) { m_expiredRockets.insert(rocket); }

void Game::addDeadShip(DeadShip* deadShip) {
  m_objects.insert(deadShip);
  m_deadShips.insert(deadShip);
}

void Game::respawn(Ship* ship) {
  ship->resetState();
  ship->setModelMatrix(glm::mat4(1.0f));
  const float h = m_limes->getHalfSize();
  const float z = randomFloat(kRespawnMargin - h, h - kRespawnMargin);
  const float y = randomFloat(kRespawnMargin - h, h - kRespawnMargin);
  const float x = randomFloat(kRespawnMargin - h, h - kRespawnMargin);
  ship->setPosition(x, y, z);
}

void Game::applyTextureFiltering() {
  int mode = 0;
  if (m_linearFiltering && m_mipMapping)
    mode = 5;
  else if (m_linearFiltering)
    mode = 1;
  else if (m_mipMapping)
    mode = 2;
  for (Object* object : m_objects) object->setTextureFilter(mode);
}

void Game::nextSkybox() {
  MeshManager::instance()->nextEnvironment();
  const glm::vec3 light = MeshManager::instance()->getLightPosition();
  m_light->setPosition(light);
  m_sun->setPosition(light);
}

// None before init has made the world.
btDiscreteDynamicsWorld* Game::getDynamicsWorld() const {
  return m_physicsWorld ? m_physicsWorld->getDynamicsWorld() : nullptr;
}

void Game::setFps(float fps) {
  if (m_hud) m_hud->setFps(fps);
}

void toggleSwitch(bool& flag, const std::string& prefix) {
  flag = !flag;
  if (Hud* hud = Game::instance()->getHud()) hud->showMessage(prefix + (flag ? "on." : "off."));
}

void Game::toggleEnvironmentMapping() { toggleSwitch(m_environmentMapping, "Switched environment mapping "); }

void Game::toggleWireFrame() {
  toggleSwitch(m_wireFrame, "Switched wire frame ");
  glPolygonMode(GL_FRONT_AND_BACK, m_wireFrame ? GL_LINE : GL_FILL);
}

void Game::toggleLinearFiltering() {
  toggleSwitch(m_linearFiltering, "Switched Linear Filtering ");
  applyTextureFiltering();
}

void Game::toggleMipMapping() {
  toggleSwitch(m_mipMapping, "Switched MipMapping ");
  applyTextureFiltering();
}

void Game::toggleUnbufferedGeometry() { toggleSwitch(m_unbufferedGeometry, "Switched unbuffered geometry "); }

void Game::toggleTransparency() { toggleSwitch(m_transparency, "Switched transparency "); }

void Game::toggleBulletDebugDrawing() { toggleSwitch(m_bulletDebugDrawing, "Switched bullet debug drawing "); }

void Game::togglePause() {
  toggleSwitch(m_paused, "Switched pause ");
  // Keys tapped while the match stood still must not act once it runs on.
  if (!m_paused) glfw2::dropTaps();
}

void Game::toggleParticleJetStreams() {
  const bool on = !m_particleJetStreams;
  for (OffGasBeam* beam : m_shipBeams) beam->setEnabled(on);
  toggleSwitch(m_particleJetStreams, "Switched Particle JetStreams ");
}

void onKey(Key pressed, KeyAction action) {
  if (action != KeyAction::Press) return;
  Game* game = Game::instance();
  Renderer* renderer = game->getRenderer();
  switch (pressed) {
    case Key::F1: game->toggleEnvironmentMapping(); break;
    case Key::F2:
      if (Hud* hud = game->getHud()) hud->toggleStats();
      break;
    case Key::F3: game->toggleWireFrame(); break;
    case Key::F4: game->toggleLinearFiltering(); break;
    case Key::F5: game->toggleMipMapping(); break;
    case Key::F6: game->toggleUnbufferedGeometry(); break;
    case Key::F7: game->nextSkybox(); break;
    case Key::F8: renderer->toggleFrustumCulling(); break;
    case Key::F9: game->toggleTransparency(); break;
    case Key::F10: game->toggleBulletDebugDrawing(); break;
    case Key::F11: renderer->toggleBloom(); break;
    case Key::F12: renderer->toggleLensFlares(); break;
    case Key::Pause: game->togglePause(); break;
    case Key::B: game->getShaderManager()->reloadAll(); break;
    case Key::N: game->toggleParticleJetStreams(); break;
    case Key::V: renderer->toggleVSync(); break;
    default: break;
  }
}
