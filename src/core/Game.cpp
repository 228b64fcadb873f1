/*
 * Runs the match: init builds the world, window, ships, scenery and Hud, readCommands turns input
 * into commands, update moves everything on, and draw shows both views. m_objects is the common
 * registry for updates and texture filtering, while narrower sets such as m_rockets and
 * m_deadShips pick what each drawing pass takes. An object must leave every registry before it is
 * deleted. Ships and shots report back through fired, expired, died and collected; expired shots
 * are only noted, and update deletes them once its loop is done. The window's callbacks reach the
 * match through instance().
 */
#include "core/Game.h"

#include "audio/SoundManager.h"
#include "core/PowerUpManager.h"
#include "core/Steering.h"
#include "profiling/Profiler.h"
#include "geometry/MeshManager.h"
#include "hud/Hud.h"
#include "window/Glfw2.h"
#include "window/InputSnapshot.h"
#include "window/Keys.h"
#include "input/ShipController.h"
#include "maths/Random.h"
#include "physics/DeadShip.h"
#include "physics/PhysicsWorld.h"
#include "physics/Projectile.h"
#include "physics/Rocket.h"
#include "physics/Ship.h"
#include "physics/SpaceStation.h"
#include "compositor/Renderer.h"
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

#include <iostream>
#include <iterator>
#include <vector>

namespace {

// Respawned ships keep this distance from every wall.
constexpr float kRespawnMargin = 5.0f;
constexpr float kSunScale = 40.0f;
// Held by anyone, it destroys both ships.
constexpr Key kSelfDestructKey = Key::H;
// How the match answers each kind of power-up collected, in the order of
// PowerUpType.
struct PowerUpAnswer {
  SoundId sound;
  const char* name;
};
// collected uses the type's number as the index, so the rows must keep the enum's order.
const PowerUpAnswer kPowerUpAnswers[] = {
    {SoundId::RocketPlus, "RocketPlus"},
    {SoundId::ArmorPlus, "ArmorPlus"},
    {SoundId::Boost, "Boost"},
};
// Catches a missing row, but not two rows in the wrong order.
static_assert(std::size(kPowerUpAnswers) == kPowerUpTypeCount, "one answer per kind of power-up");
const glm::vec3 kStationPositions[] = {
    {0, 0, 0}, {25, 25, 25}, {25, -25, 25}, {25, 25, -25}, {-25, 25, 25}, {25, -25, -25},
};

}  // namespace

// Made on the first call. The window callbacks carry no object of their own, so they find the game
// here.
Game* Game::instance() {
  if (!s_instance) s_instance = new Game();
  return s_instance;
}

Game* Game::s_instance = nullptr;

// The shader table must be declared before the renderer in the class, because members are
// initialised in that order and the renderer takes the pointer.
Game::Game() : m_shaderManager(new ShaderManager()), m_renderer(new Renderer(m_shaderManager)) {}

// Work that can call back into instance() belongs here and not in the constructor: s_instance is
// set only after the constructor returns, so a callback during it would start a second Game. The
// window comes before the shaders, and both before the objects that are drawn.
void Game::init() {
  m_physicsWorld = new PhysicsWorld();
  m_soundManager = new SoundManager();
  m_camera1 = new Camera(1, true);
  m_camera2 = new Camera(2, false);
  // The window's size can be reported before this returns. The cameras exist by then, the Hud does
  // not, and fitViewsToWindow allows for that.
  m_renderer->initWindow(onWindowResized);
  m_renderer->initScene();
  m_shaderManager->buildAll();

  m_ship1 = new Ship(*m_physicsWorld, *this, "Talvorund");
  m_objects.insert(m_ship1);
  m_ships.push_back(m_ship1);
  m_camera1->setTarget(m_ship1);
  m_ship2 = new Ship(*m_physicsWorld, *this, "Kestrani");
  m_objects.insert(m_ship2);
  m_ships.push_back(m_ship2);
  m_camera2->setTarget(m_ship2);

  // The beams sit 1.2 to either side of the ship's middle, in the ship's own coordinates.
  m_ship1LeftBeam = createShipBeam(m_ship1, -1.2f);
  m_ship1RightBeam = createShipBeam(m_ship1, 1.2f);
  m_ship2LeftBeam = createShipBeam(m_ship2, -1.2f);
  m_ship2RightBeam = createShipBeam(m_ship2, 1.2f);
  // Brings the new beams into line with the switch's starting value.
  for (OffGasBeam* beam : m_shipBeams) beam->setEnabled(m_particleJetStreams);

  m_controller1 = new ShipController(m_ship1->getName());
  m_controller1->setKeys(playerOneKeys());
  m_controller1->detectJoystick(0);
  m_controller2 = new ShipController(m_ship2->getName());
  m_controller2->setKeys(playerTwoKeys());
  m_controller2->detectJoystick(1);
  glfw2::setKeyCallback(onKey);

  m_skybox = new Skybox();
  m_objects.insert(m_skybox);
  m_limes = new Limes();
  m_objects.insert(m_limes);
  m_spaceDust = new SpaceDust(m_shaderManager);
  m_objects.insert(m_spaceDust);

  m_sun = new Object(MeshId::Sun);
  m_objects.insert(m_sun);
  m_sun->setModelMatrix(glm::scale(glm::mat4(1.0f), glm::vec3(kSunScale)));

  for (const glm::vec3& position : kStationPositions) {
    auto* station = new SpaceStation(*m_physicsWorld);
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
  // The Hud calls this when it wants the panels, so both ships must exist by then and the game
  // must outlive the Hud's use of it.
  m_hud->setPanelSource([this] { return hudPanels(); });
  // The Hud was not there when the window first reported its size, so the size is handed round
  // again.
  resizeWindow(m_renderer->getWidth(), m_renderer->getHeight());
  // Needed before the first frame, since postProcess measures the sun through the flare.
  m_renderer->createLensFlare(m_sun);
  // Placing a ship takes the arena's size from m_limes, so that must already be made.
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
  // Waits until the driver has carried out the whole frame; otherwise part of that work could
  // still run after start-up.
  glFinish();
}

// The emitter asks the ship for its place each time it is called, so the jet follows the ship. It
// holds a bare pointer, which stays good through a death because respawn resets the same Ship.
OffGasBeam* Game::createShipBeam(Ship* ship, float x) {
  auto* beam = new OffGasBeam(m_shaderManager);
  beam->setEmitter([ship, x] { return ship->emitterAt({x, 0.0f, 0.0f}); });
  m_objects.insert(beam);
  m_shipBeams.insert(beam);
  return beam;
}

// The renderer goes first, because fitViewsToWindow reads the new size back from it.
void Game::resizeWindow(int width, int height) {
  m_renderer->resize(width, height);
  fitViewsToWindow();
}

// Each view is half the window wide (which half is the renderer's to say
// when it presents them); the Hud covers the whole window.
void Game::fitViewsToWindow() {
  const int width = m_renderer->getWidth();
  const int height = m_renderer->getHeight();
  // Whole-number division as in the renderer: a width of 801 gives 400 for both.
  const auto half = static_cast<float>(width / 2);
  if (m_camera1) m_camera1->setViewportSize(half, static_cast<float>(height));
  if (m_camera2) m_camera2->setViewportSize(half, static_cast<float>(height));
  // No Hud exists yet when the size is reported while the window opens.
  if (m_hud) m_hud->setDisplaySize(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
}

// Leaves the program unset; drawScene chooses one before each group of objects. The draws of both
// views count into the same m_triangleCount.
DrawContext Game::viewContext(const Camera* camera) {
  DrawContext context;
  context.viewProjection = camera->getViewProjection();
  context.unbufferedGeometry = m_unbufferedGeometry;
  context.frustumCulling = m_renderer->isFrustumCullingEnabled();
  context.wireFrame = m_wireFrame;
  context.triangleCount = &m_triangleCount;
  return context;
}

void Game::draw() {
  composeFrame();
  const ProfiledPhase phase("swap");
  glfw2::swapBuffers();
}

// The count starts at 0 here and gathers both views; the next update shows it, so the Hud's figure
// is that of the last frame drawn.
void Game::composeFrame() {
  m_triangleCount = 0;
  for (Camera* camera : {m_camera1, m_camera2}) {
    // The frustum must be fresh before drawScene, which takes its matrix from the camera and culls
    // by its planes.
    camera->updateFrustum();
    m_renderer->beginCamera(camera);
    drawScene(camera);
  }
  // The second view's last pass fills while the Hud lays out its windows.
  m_renderer->startRasterising();
  {
    const ProfiledPhase phase("present");
    m_renderer->present();
  }
  // Drawn after present, which would otherwise copy the views over it.
  if (m_hud) {
    const ProfiledPhase phase("hud");
    m_hud->render();
  }
}

// The scene's lights in the registry's order, as the programs take them.
std::vector<LightValues> Game::lightValues() const {
  std::vector<LightValues> values;
  for (const Light* light : m_lights) values.push_back(light->values());
  return values;
}

// Opaque things come first and write the depth that later groups are tested against, then the sky,
// then the see-through groups, and last the post-processing. The one context is passed along, with
// its program replaced for each group.
void Game::drawScene(Camera* camera) {
  const char* view = viewPhase(camera->isFirstView());
  DrawContext context = viewContext(camera);
  const glm::vec3 eye = camera->getPosition();
  ProfiledPhase models(view, "shipsAndStations");
  context.program = m_shaderManager->use(m_environmentMapping ? ProgramId::EnvMapTextured : ProgramId::Textured);
  const std::vector<LightValues> lights = lightValues();
  context.program->setLights(lights);
  context.program->setCameraPosition(eye);
  for (Ship* ship : m_ships) m_renderer->drawObject(ship, context);
  for (SpaceStation* station : m_stations) m_renderer->drawObject(station, context);
  models.end();

  ProfiledPhase plain(view, "powerUpShotsAndGrid");
  context.program = m_shaderManager->use(ProgramId::Basic);
  // Lights and camera position are set again because uniform values belong to one program and do
  // not carry over to the next.
  context.program->setLights(lights);
  context.program->setCameraPosition(eye);
  m_renderer->drawObject(PowerUpManager::instance()->current(), context);
  for (Projectile* projectile : m_projectiles) m_renderer->drawObject(projectile, context);
  for (Rocket* rocket : m_rockets) m_renderer->drawObject(rocket, context);
  m_renderer->drawObject(m_limes, context);
  if (m_bulletDebugDrawing) {
    // Bullet gives its lines in world coordinates, so the model matrix is the identity.
    context.program->setMatrices(glm::mat4(1.0f), context.viewProjection);
    getDynamicsWorld()->debugDrawWorld();
  }
  plain.end();

  drawSky(camera, context);
  // The opaque part of the view fills while the dust's vertices are worked.
  m_renderer->startRasterising();

  // The depth test stays on, so solid things still hide these groups, but without depth writes the
  // see-through parts do not cut holes into one another. With the switch off they are drawn as
  // solid things.
  if (m_transparency) {
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  const auto viewWidth = static_cast<int>(camera->getViewportWidth());
  const auto viewHeight = static_cast<int>(camera->getViewportHeight());
  ProfiledPhase dust(view, "dust");
  context.program = m_shaderManager->use(ProgramId::SpaceDust);
  context.program->setFramebufferSize(viewWidth, viewHeight);
  m_renderer->drawObject(m_spaceDust, context);
  m_renderer->startRasterising();
  dust.end();

  ProfiledPhase wrecks(view, "wrecks");
  context.program = m_shaderManager->use(ProgramId::Explosion);
  context.program->setFramebufferSize(viewWidth, viewHeight);
  context.program->setCameraPosition(eye);
  for (DeadShip* wreck : m_deadShips) m_renderer->drawObject(wreck, context);
  wrecks.end();

  ProfiledPhase jets(view, "jets");
  context.program = m_shaderManager->use(ProgramId::OffGas);
  context.program->setFramebufferSize(viewWidth, viewHeight);
  context.program->setCameraPosition(eye);
  if (m_particleJetStreams) {
    // Each view draws the other ship's jets before its own ship's.
    const bool firstView = camera == m_camera1;
    OffGasBeam* const order[] = {
        firstView ? m_ship2LeftBeam : m_ship1LeftBeam, firstView ? m_ship2RightBeam : m_ship1RightBeam,
        firstView ? m_ship1LeftBeam : m_ship2LeftBeam, firstView ? m_ship1RightBeam : m_ship2RightBeam};
    for (OffGasBeam* beam : order) m_renderer->drawObject(beam, context);
  }
  for (OffGasBeam* beam : m_rocketBeams) m_renderer->drawObject(beam, context);
  jets.end();

  // Undone before postProcess, which sets its own blending, and before the next view's clear,
  // which needs depth writes to be on.
  if (m_transparency) {
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  // The arena grid is passed along because the bloom draws it a second time to make it glow.
  m_renderer->postProcess(context, m_limes);
}

// The sky lies behind everything (its depth at the far plane), so it is drawn
// after the opaque groups and shades only the pixels they leave uncovered.
// It switches face culling on for good; the models of the run's first view
// are drawn before that, without culling.
void Game::drawSky(Camera* camera, DrawContext& context) {
  // Leaves the Skybox program in the caller's context, so the caller must choose another before it
  // draws on.
  const ProfiledPhase sky(viewPhase(camera->isFirstView()), "sky");
  context.program = m_shaderManager->use(ProgramId::Skybox);
  context.program->setCameraPosition(camera->getPosition());
  m_skybox->resetPosition();
  glDisable(GL_CULL_FACE);
  // Nothing drawn later lies beyond the sky, so its depth need not be kept:
  // each of its samples is only tested.
  glDepthMask(GL_FALSE);
  m_renderer->drawObject(m_skybox, context);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

// Only reads the snapshot and changes nothing in the match. update does not act on quit.
FrameCommands Game::readCommands(const InputSnapshot& input) const {
  FrameCommands commands;
  commands.players = {m_controller1->read(input), m_controller2->read(input)};
  commands.selfDestruct = input.isHeld(kSelfDestructKey);
  commands.quit = input.isHeld(Key::Esc);
  return commands;
}

// Commands come first, so a ship steered in this frame already moves by them, and the physics step
// comes last. While paused nothing here runs, not even the Hud's update or the self-destruct key.
void Game::update(float dt, const FrameCommands& commands) {
  if (m_paused) return;
  const ProfiledPhase phase("update");
  if (commands.selfDestruct) {
    for (Ship* ship : m_ships) ship->die();
  }
  applyCommand(commands.players[0], *m_ship1, *m_camera1, dt);
  applyCommand(commands.players[1], *m_ship2, *m_camera2, dt);
  for (Object* object : m_objects) object->update(dt);
  // Done after the loop, because erasing from m_objects while it is being walked could break the
  // iteration. A shot that expires during the physics step below waits for the next update.
  deleteExpiredShots();
  deleteFinishedWrecks();
  // The current power-up is asked for anew each frame, since collected replaces it.
  PowerUpManager::instance()->current()->update(dt);
  if (m_hud) {
    m_hud->setTriangleCount(m_triangleCount);
    m_hud->update(dt);
  }
  const ProfiledPhase physics("update.physics");
  m_physicsWorld->step(dt);
}

// The expired shots are kept as sets, so one reported twice in a frame is still deleted once.
void Game::deleteExpiredShots() {
  for (Projectile* projectile : m_expiredProjectiles) {
    m_objects.erase(projectile);
    m_projectiles.erase(projectile);
    delete projectile;
  }
  m_expiredProjectiles.clear();
  for (Rocket* rocket : m_expiredRockets) {
    // Looked up before the map entry is erased, which is the only link from a rocket to its beam.
    OffGasBeam* beam = m_beamOfRocket[rocket];
    m_objects.erase(beam);
    m_objects.erase(rocket);
    m_beamOfRocket.erase(rocket);
    m_rockets.erase(rocket);
    m_rocketBeams.erase(beam);
    // The beam's emitter points at the rocket, so the beam goes first.
    delete beam;
    delete rocket;
  }
  m_expiredRockets.clear();
}

// Works in two passes, because erasing from m_deadShips inside its own loop would invalidate the
// iterator.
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

// Registers the shot without a sound; fired is the way in that is also heard.
void Game::addProjectile(Projectile* projectile) {
  m_projectiles.insert(projectile);
  m_objects.insert(projectile);
}

void Game::fired(Projectile* projectile) {
  addProjectile(projectile);
  playSound(SoundId::Laser);
}

// Only notes the shot, which may be in the middle of its own update; deleteExpiredShots frees it
// later.
void Game::expired(Projectile* projectile) { m_expiredProjectiles.insert(projectile); }

// Rocket and beam are made known together and paired in m_beamOfRocket, so that both can be
// removed when the rocket expires.
void Game::addRocket(Rocket* rocket) {
  auto* beam = new OffGasBeam(m_shaderManager);
  beam->setEmitter([rocket] { return rocket->emitterAt(glm::vec3(0.0f)); });
  m_beamOfRocket[rocket] = beam;
  m_objects.insert(beam);
  m_objects.insert(rocket);
  m_rockets.insert(rocket);
  m_rocketBeams.insert(beam);
}

void Game::fired(Rocket* rocket) {
  addRocket(rocket);
  playSound(SoundId::Rocket);
}

void Game::expired(Rocket* rocket) { m_expiredRockets.insert(rocket); }

void Game::addDeadShip(DeadShip* deadShip) {
  m_objects.insert(deadShip);
  m_deadShips.insert(deadShip);
}

// The wreck is an object of its own, updated and drawn until its isAlive turns false, while the
// ship stays in m_ships.
void Game::died(Ship* ship) { addDeadShip(new DeadShip(ship, m_shaderManager)); }

// With a half size of 50 each coordinate falls between -45 and 45. The half size must be larger
// than the margin, or the range turns round.
void Game::respawn(Ship* ship) {
  ship->resetState();
  ship->setModelMatrix(glm::mat4(1.0f));
  const float h = m_limes->getHalfSize();
  // Drawn in the order z, y, x; another order would place the ships differently for the same run
  // of random numbers.
  const float z = randomFloat(kRespawnMargin - h, h - kRespawnMargin);
  const float y = randomFloat(kRespawnMargin - h, h - kRespawnMargin);
  const float x = randomFloat(kRespawnMargin - h, h - kRespawnMargin);
  ship->setPosition(x, y, z);
}

const PowerUp* Game::powerUp() const { return PowerUpManager::instance()->current(); }

// The pick-up is heard and shown, and the next power-up appears elsewhere.
void Game::collected(Ship* ship, PowerUpType type) {
  // The type's number must be a valid row of the table, which has one for each kind.
  const PowerUpAnswer& answer = kPowerUpAnswers[static_cast<int>(type)];
  playSound(answer.sound);
  const std::string message = ship->getName() + ": " + answer.name + " collected";
  std::cout << message << std::endl;
  if (m_hud) m_hud->showMessage(message);
  PowerUpManager::instance()->generateNewPowerUp();
}

// Silent before init has started the audio.
void Game::playSound(SoundId id) {
  if (m_soundManager) m_soundManager->play(id);
}

// The two switches give four modes: both on 5, linear alone 1, mipmaps alone 2, neither 0. Only
// objects registered at the time of the call are reached.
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

// The light's place belongs to the environment, so it is read after the change. Light and sun move
// together, and the lens flare has the sun as its target.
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

// The panels come in player order, the first for m_ship1. The values are read afresh at each call.
std::array<ShipPanel, 2> Game::hudPanels() const {
  std::array<ShipPanel, 2> panels;
  for (int player = 0; player < 2; ++player) {
    const Ship* ship = player == 0 ? m_ship1 : m_ship2;
    panels[player] = {ship->getHealth(), ship->getDeaths(), ship->getRockets()};
  }
  return panels;
}

void Game::setFps(float fps) {
  if (m_hud) m_hud->setFps(fps);
}

// Called directly for switches the renderer flips itself; the game's own flags come through
// toggleSwitch.
void Game::confirmSwitch(const std::string& name, bool on) {
  if (m_hud) m_hud->confirmSwitch(name, on);
}

// Takes the flag by reference and flips it before the message, so the Hud shows the new state.
void Game::toggleSwitch(bool& flag, const std::string& name) {
  flag = !flag;
  confirmSwitch(name, flag);
}

void Game::toggleEnvironmentMapping() { toggleSwitch(m_environmentMapping, "environment mapping"); }

void Game::toggleWireFrame() {
  toggleSwitch(m_wireFrame, "wire frame");
  // The mode holds for every later draw, the screen quad included, which is why finishView treats
  // wire frame apart.
  glPolygonMode(GL_FRONT_AND_BACK, m_wireFrame ? GL_LINE : GL_FILL);
}

void Game::toggleLinearFiltering() {
  toggleSwitch(m_linearFiltering, "Linear Filtering");
  // Must follow the flip, because the mode is worked out from the flags.
  applyTextureFiltering();
}

void Game::toggleMipMapping() {
  toggleSwitch(m_mipMapping, "MipMapping");
  applyTextureFiltering();
}

// Nothing to do at once: viewContext hands the flag to the next frame's draws.
void Game::toggleUnbufferedGeometry() { toggleSwitch(m_unbufferedGeometry, "unbuffered geometry"); }

void Game::toggleTransparency() { toggleSwitch(m_transparency, "transparency"); }

void Game::toggleBulletDebugDrawing() { toggleSwitch(m_bulletDebugDrawing, "bullet debug drawing"); }

void Game::togglePause() {
  toggleSwitch(m_paused, "pause");
  // Keys tapped while the match stood still must not act once it runs on.
  if (!m_paused) glfw2::dropTaps();
}

// Covers only the ships' jets; the rockets' beams are drawn whatever this switch says.
void Game::toggleParticleJetStreams() {
  const bool on = !m_particleJetStreams;
  for (OffGasBeam* beam : m_shipBeams) beam->setEnabled(on);
  toggleSwitch(m_particleJetStreams, "Particle JetStreams");
}

// A minimised window has no pixels; it keeps its targets until it is back.
void onWindowResized(int width, int height) {
  if (width > 0 && height > 0) Game::instance()->resizeWindow(width, height);
}

// Acts on the press alone, so holding a key does not flip its switch again and again. These keys
// do not pass through update, so they also work while the match is paused.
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
    // The renderer flips its own switch and returns the new state, which goes straight into the
    // message.
    case Key::F8: game->confirmSwitch("Frustum Culling", renderer->toggleFrustumCulling()); break;
    case Key::F9: game->toggleTransparency(); break;
    case Key::F10: game->toggleBulletDebugDrawing(); break;
    case Key::F11: game->confirmSwitch("bloom effect", renderer->toggleBloom()); break;
    case Key::F12: game->confirmSwitch("lense flares effect", renderer->toggleLensFlares()); break;
    case Key::Pause: game->togglePause(); break;
    case Key::B:
      game->getShaderManager()->reloadAll();
      if (Hud* hud = game->getHud()) hud->showMessage("Reloaded all Shaders.");
      break;
    case Key::N: game->toggleParticleJetStreams(); break;
    case Key::V: game->confirmSwitch("VSync", renderer->toggleVSync()); break;
    default: break;
  }
}
