/*
 * Opens the game's window and turns each camera's view into its half of the split screen. For each
 * view, beginCamera clears a multisampled target, drawObject fills it, and postProcess measures
 * the sun, adds the flare and sends the result on. Finally present copies in the views that did
 * not reach the window by themselves. currentCamera, flareIntensity, lightVisibility and
 * viewInWindow carry state from one step to the next, so the steps must run in that order.
 * initWindow comes before any other GL work, and createLensFlare before the first postProcess.
 */
#include "compositor/Renderer.h"

#include "profiling/Profiler.h"
#include "geometry/Mesh.h"
#include "geometry/MeshManager.h"
#include "window/Glfw2.h"
#include "render/Shader.h"
#include "render/ShaderManager.h"
#include "window/WindowIcon.h"
#include "scene/Camera.h"
#include "scene/LensFlare.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>

namespace {

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
// The title the game never sets: the windowing library's own default.
constexpr const char* kDefaultTitle = "GLFW Window";
// The class by which docks and task switchers match the window to the
// desktop entry (its StartupWMClass).
constexpr const char* kWindowClass = "spaceduel";

// Samples per pixel the views ask for.
constexpr int kViewSamples = 2;
// Samples of the sun that count as seeing all of it, at two samples a pixel.
constexpr float kFullySeenSunSamples = 11000.0f;
// Modes of the post-process program.
constexpr int kFlareScreenPass = 1;
// The bloom passes run in the order 3, 4, 2: bright pass, second pass, then the composite.
constexpr int kBloomComposite = 2;
constexpr int kBloomBrightPass = 3;
constexpr int kBloomSecondPass = 4;

// The windowing library's last complaint, said before giving up.
std::string g_windowError;

// The text is copied into a string because GLFW does not promise that the description outlives the
// callback.
void rememberWindowError(int, const char* description) { g_windowError = description; }

// Ends the game before a frame is drawn into a target GL cannot draw into.
[[noreturn]] void failRenderTarget(const std::string& problem) {
  std::cerr << problem << std::endl;
  glfwTerminate();
  std::exit(1);
}

// Serves a failed glfwInit as well as a failed window; glfwTerminate may be called in both cases.
[[noreturn]] void failWindow() {
  if (!g_windowError.empty()) std::cerr << "Windowing: " << g_windowError << std::endl;
  std::cerr << "Could not create window" << std::endl;
  glfwTerminate();
  std::exit(1);
}

}  // namespace

// Only keeps the pointer and makes no GL call, since no context exists before initWindow. The
// table is not deleted here.
Renderer::Renderer(ShaderManager* shaders) : shaders(shaders) {}

// Defined here because unique_ptr needs the whole LensFlare type to delete it, and the header only
// declares that type.
Renderer::~Renderer() = default;

// Each step rests on the one before: the hints shape the window created after them, GLEW loads
// entry points for the current context, and the targets need those entry points.
void Renderer::initWindow(void (*onResize)(int width, int height)) {
  // Set before glfwInit, so that a failure of glfwInit itself leaves its reason for failWindow.
  glfwSetErrorCallback(rememberWindowError);
  if (!glfwInit()) failWindow();
  glewExperimental = GL_TRUE;

  // The compatibility profile still knows GL_POINT_SPRITE, which is enabled below; a core profile
  // rejects it.
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_COMPAT_PROFILE);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  glfwWindowHint(GLFW_STENCIL_BITS, 8);
  glfwWindowHintString(GLFW_X11_CLASS_NAME, kWindowClass);
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, kWindowClass);
  GLFWwindow* window = glfwCreateWindow(kWindowWidth, kWindowHeight, kDefaultTitle, nullptr, nullptr);
  if (!window) failWindow();
  // GLFW copies the pixels before glfwSetWindowIcon returns, so this local may go out of scope.
  // The cast is needed only because GLFWimage has a non-const pointer.
  GLFWimage icon{kWindowIconSize, kWindowIconSize, const_cast<unsigned char*>(kWindowIconPixels)};
  glfwSetWindowIcon(window, 1, &icon);
  glfwMakeContextCurrent(window);
  glfw2::setWindow(window);

  const GLenum glewStatus = glewInit();
  if (glewStatus != GLEW_OK) {
    std::cerr << "GLEW Error: " << glewGetErrorString(glewStatus) << std::flush;
    std::exit(1);
  }
  // Loading the entry points may leave a harmless error flag behind.
  glGetError();

  std::cout << "Using OpenGL: " << glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MAJOR) << "."
            << glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MINOR) << "."
            << glfwGetWindowAttrib(window, GLFW_CONTEXT_REVISION) << std::endl;

  glEnable(GL_DEPTH_TEST);
  // Lets vertex shaders set the size of each point.
  glEnable(GL_PROGRAM_POINT_SIZE);
  glEnable(GL_POINT_SPRITE);

  Framebuffer::useSamples(kViewSamples, Framebuffer::driverMostSamples());
  createRenderTargets();
  requireCompleteTargets();
  // The size is asked for in pixels, because on a scaled display it can differ from the 800 x 600
  // the window was created with.
  int pixelWidth = 0;
  int pixelHeight = 0;
  glfw2::framebufferSize(pixelWidth, pixelHeight);
  resize(pixelWidth, pixelHeight);
  glfw2::setFramebufferSizeCallback(onResize);
  // Reads back the count the driver really gave, which may not be the one asked for;
  // queryLightVisibility passes it to sunVisibility.
  viewSamples = samplesPerPixel(viewTargetFirst->getColour()->glName);
  std::cout << "Views use " << viewSamples << (viewSamples == 1 ? " sample" : " samples") << " per pixel" << std::endl;
}

// A single-sampled renderbuffer reports 0 samples; it has one per pixel.
int Renderer::samplesPerPixel(GLuint renderbuffer) {
  GLint samples = 0;
  glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  return std::max(samples, 1);
}

// Runs once on the provisional targets and again at the end of every resize, since a new size can
// be one the driver refuses.
void Renderer::requireCompleteTargets() const {
  const std::pair<const char*, const Framebuffer*> targets[] = {
      {"viewTargetFirst", viewTargetFirst.get()},     {"viewTargetSecond", viewTargetSecond.get()},
      {"resolveTarget", resolveTarget.get()},         {"bloomSourceTarget", bloomSourceTarget.get()},
      {"bloomResultTarget", bloomResultTarget.get()},
  };
  for (const auto& [name, target] : targets) {
    const std::string problem = target->incompleteness(name);
    if (!problem.empty()) failRenderTarget(problem);
  }
}

// The view targets get no texture of their own, and initWindow reads the first one's colour
// attachment as a renderbuffer. The other three draw into textures because later passes sample
// them.
void Renderer::createRenderTargets() {
  // A placeholder size; the resize in initWindow replaces it before anything is drawn.
  constexpr int kProvisional = 10;
  resolveTexture = new Framebuffer::Texture(GL_TEXTURE_RECTANGLE, kProvisional, kProvisional);
  bloomSourceTexture = new Framebuffer::Texture(GL_TEXTURE_RECTANGLE, kProvisional, kProvisional);
  bloomResultTexture = new Framebuffer::Texture(GL_TEXTURE_2D, kProvisional, kProvisional);
  viewTargetFirst = std::make_unique<Framebuffer>(nullptr, nullptr);
  viewTargetSecond = std::make_unique<Framebuffer>(nullptr, nullptr);
  resolveTarget = std::make_unique<Framebuffer>(resolveTexture, nullptr);
  bloomSourceTarget = std::make_unique<Framebuffer>(bloomSourceTexture, nullptr);
  bloomResultTarget = std::make_unique<Framebuffer>(bloomResultTexture, nullptr);
  // The composite reads only the full-size level, filtered: no mipmaps to
  // make each frame.
  glBindTexture(GL_TEXTURE_2D, bloomResultTexture->glName);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void Renderer::initScene() {
  std::cout << "Renderer::initScene()" << std::endl;
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

// An 800 x 600 window gives views of 400 x 600. width and height keep the size as given, and only
// the targets are raised to at least one pixel.
void Renderer::resize(int newWidth, int newHeight) {
  width = newWidth;
  height = newHeight;
  const int half = width / 2;
  std::cout << "resized: " << width << "/" << height << std::endl;

  // A target needs a pixel each way to be drawn into, however narrow the
  // window is made.
  const int viewWidth = std::max(half, 1);
  const int viewHeight = std::max(height, 1);
  viewTargetFirst->resize(viewWidth, viewHeight);
  viewTargetSecond->resize(viewWidth, viewHeight);
  resolveTarget->resize(viewWidth, viewHeight);
  // A quarter each way, rounded down: a 400 x 600 view gives 100 x 150. A window 6 pixels wide has
  // a half of 3, and 0.75 becomes 0, which is raised to 1.
  const int bloomWidth = std::max(static_cast<int>(static_cast<float>(half) * bloomScale), 1);
  const int bloomHeight = std::max(static_cast<int>(static_cast<float>(height) * bloomScale), 1);
  bloomSourceTarget->resize(bloomWidth, bloomHeight);
  bloomResultTarget->resize(bloomWidth, bloomHeight);
  requireCompleteTargets();
}

Framebuffer* Renderer::getViewTarget(bool firstView) const {
  return firstView ? viewTargetFirst.get() : viewTargetSecond.get();
}

// The camera set here is the one that culling, the post-process passes and finishView use until
// the next call.
void Renderer::beginCamera(Camera* camera) {
  currentCamera = camera;
  bindForView(*getViewTarget(camera->isFirstView()), nullptr);
  // Until finishView draws this view into the window, present has to copy it.
  viewInWindow[camera->isFirstView() ? 0 : 1] = false;
  // glClear obeys the colour and depth masks, so every pass that switches them off must switch
  // them on again.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The camera's viewport size follows the bound target, so a bloom pass leaves it at the small size
// until finishView puts the view's size back.
void Renderer::bindForView(Framebuffer& target, Shader* program) {
  target.bindWhole(program);
  currentCamera->setViewportSize(static_cast<float>(target.getWidth()), static_cast<float>(target.getHeight()));
}

void Renderer::drawObject(Object* object, const DrawContext& context) {
  if (context.frustumCulling && !isInFrustum(object)) return;
  object->activate(context);
  object->draw(context);
}

// The sphere is ruled out as soon as it lies wholly behind one plane. The test errs towards
// drawing: a sphere outside near a corner may pass all six. The radius is used as the mesh gives
// it, unscaled by the model matrix.
bool Renderer::isInFrustum(const Object* object) const {
  const Mesh* mesh = object->getMesh();
  if (!mesh || !mesh->hasBounds()) return true;
  const glm::vec3 centre = glm::vec3(object->getModelMatrix() * glm::vec4(mesh->getBoundsCentre(), 1.0f));
  const float radius = mesh->getBoundsRadius();
  const float* planes = currentCamera->getFrustumPlanes();
  for (int i = 0; i < 6; ++i) {
    const float* p = planes + 4 * i;
    // p[0] is the plane's offset and p[1] to p[3] its normal. With the plane 10, 1, 0, 0 and
    // radius 2, a centre at x = -11 gives -1 and stays; x = -13 gives -3 and is culled.
    if (p[0] + p[1] * centre.x + p[2] * centre.y + p[3] * centre.z < -radius) return false;
  }
  return true;
}

void Renderer::createLensFlare(Object* sun) {
  lensFlare = std::make_unique<LensFlare>(1.0f, 1.0f, 1.0f, 0.5f);
  lensFlare->setTarget(sun);
}

// The sun is measured first because the later steps use the result. The sprites go into the view's
// target before it is resolved, so they are part of the picture the last pass reads. With bloom
// off and no sun in sight there is no last pass, and present copies the view.
void Renderer::postProcess(const DrawContext& context, Object* arenaGrid) {
  const char* view = viewPhase(currentCamera->isFirstView());
  ProfiledPhase query(view, "sunQuery");
  const bool visible = queryLightVisibility(context);
  query.end();
  if (visible) {
    const ProfiledPhase phase(view, "flareSprites");
    drawFlareSprites(context);
  }
  if (bloomEnabled) {
    const ProfiledPhase phase(view, "bloom");
    applyBloom(context, arenaGrid);
  } else if (visible) {
    const ProfiledPhase phase(view, "flareScreenPass");
    applyFlareScreenPass(context);
  }
}

// Draws the sun with colour and depth writes off and counts the samples that pass the depth test
// against the scene already drawn. The view's target and its depth must therefore still be bound.
bool Renderer::queryLightVisibility(const DrawContext& context) {
  DrawContext sunContext = context;
  sunContext.program = shaders->use(ProgramId::PixelQuery);
  GLuint query = 0;
  glGenQueries(1, &query);
  glDepthMask(GL_FALSE);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glBeginQuery(GL_SAMPLES_PASSED, query);
  Object* sun = lensFlare->getTarget();
  sun->activate(sunContext);
  sun->draw(sunContext);
  glEndQuery(GL_SAMPLES_PASSED);
  GLuint samples = 0;
  // Waits until the driver has finished counting, so the result belongs to this view and not to an
  // earlier frame.
  glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
  // Restored before the early return, because the sprites and the next clear need the masks open.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glDeleteQueries(1, &query);
  if (samples == 0) {
    flareIntensity = 0.0f;
    lightVisibility = 0.0f;
    return false;
  }
  lightVisibility = sunVisibility(samples, viewSamples);
  // The flare is placed for this camera before its brightness is read.
  lensFlare->setCamera(currentCamera);
  lensFlare->updatePlacement();
  flareIntensity = lightVisibility * lensFlare->getBrightness();
  return true;
}

// Relies on the lightVisibility just measured, which fades the sprites as the sun is covered.
// Switching the sprites off leaves flareIntensity, and so the dazzle, as it is.
void Renderer::drawFlareSprites(const DrawContext& context) {
  if (!lensFlaresEnabled) return;
  DrawContext flareContext = context;
  flareContext.program = shaders->use(ProgramId::LensFlare);
  const glm::vec4 colour = lensFlare->getColor();
  flareContext.program->setFlareColor(colour.r, colour.g, colour.b, colour.a * lightVisibility);
  glEnable(GL_BLEND);
  // Adds the sprites' light to the picture instead of covering it; without the depth test they lie
  // over everything.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glDisable(GL_DEPTH_TEST);
  drawObject(lensFlare.get(), flareContext);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
}

// Leaves the depth test off; finishView switches it on again after the last quad.
void Renderer::drawScreenQuad(const DrawContext& context, Shader* program) {
  DrawContext screenContext = context;
  screenContext.program = program;
  // The orthographic projection of the -1..1 cube.
  screenContext.viewProjection = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
  Mesh* quad = MeshManager::instance()->loadMesh(MeshId::ScreenQuad);
  quad->bindVertexArray(screenContext);
  glDisable(GL_DEPTH_TEST);
  quad->draw(glm::mat4(1.0f), screenContext);
}

// The view is resolved, shrunk, and given the grid once more so that the grid glows. The bright
// pass and the second pass then work at the small size, and the composite joins their result with
// the full-size view.
void Renderer::applyBloom(const DrawContext& context, Object* arenaGrid) {
  resolveView();
  resolveTarget->blitTo(*bloomSourceTarget);
  bindForView(*bloomSourceTarget, nullptr);
  DrawContext gridContext = context;
  gridContext.program = shaders->use(ProgramId::Basic);
  drawObject(arenaGrid, gridContext);

  Shader* bloom = shaders->use(ProgramId::PostProcessBloom);
  bloom->bindColorMapRect(bloomSourceTexture->glName);
  bloom->setShaderModeSwitch(kBloomBrightPass);
  bindForView(*bloomResultTarget, bloom);
  drawScreenQuad(context, bloom);
  // The second pass reads the source texture and writes the result target, so the bright pass's
  // output is copied back first; a texture must not be read while it is drawn into.
  bloomResultTarget->blitTo(*bloomSourceTarget);
  bloomResultTarget->bind();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  bloom->setShaderModeSwitch(kBloomSecondPass);
  drawScreenQuad(context, bloom);

  bloom->bindColorMap(bloomResultTexture->glName);
  finishView(context, kBloomComposite);
}

void Renderer::applyFlareScreenPass(const DrawContext& context) {
  resolveView();
  finishView(context, kFlareScreenPass);
}

// GL resolves a multisampled picture only between areas of equal size, which resize ensures for
// these two. That is why applyBloom shrinks the picture in a second copy.
void Renderer::resolveView() { getViewTarget(currentCamera->isFirstView())->blitTo(*resolveTarget); }

void Renderer::finishView(const DrawContext& context, int mode) {
  const bool firstView = currentCamera->isFirstView();
  Shader* bloom = shaders->use(ProgramId::PostProcessBloom);
  // Drawn as wire frame, the quad would paint only its edges into the
  // window: then it goes over the view's own target, which present copies.
  const bool intoWindow = !context.wireFrame;
  if (intoWindow) {
    // The camera keeps its view's size, not the last bloom target's: the
    // next frame's frustum is built from it.
    const Framebuffer* view = getViewTarget(firstView);
    currentCamera->setViewportSize(static_cast<float>(view->getWidth()), static_cast<float>(view->getHeight()));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(windowLeftOf(firstView), 0, width / 2, height);
  } else {
    // The quad reads resolveTexture, not this target, so drawing over the view is no feedback
    // loop.
    bindForView(*getViewTarget(firstView), bloom);
  }
  bloom->setShaderModeSwitch(mode);
  // No sun in sight leaves flareIntensity at 0: no dazzle.
  bloom->setFlareIntensity(flareIntensity);
  bloom->bindColorMapRect(resolveTexture->glName);
  drawScreenQuad(context, bloom);
  glEnable(GL_DEPTH_TEST);
  viewInWindow[firstView ? 0 : 1] = intoWindow;
}

// A software driver sets up and bins the vertices of a draw on this thread
// and fills the pixels on its own threads only once the scene is flushed;
// until a read-back or a new target flushes it, those threads idle.
void Renderer::startRasterising() { glFlush(); }

// For a width of 801 each view is 400 wide and the second starts at 401, leaving column 400 to
// neither; for 800 it starts at 400.
int Renderer::windowLeftOf(bool firstView) const { return firstView ? 0 : (width + 1) / 2; }

// Leaves the window bound for drawing, so that what is drawn next, such as the Hud, lands on top
// of the views.
void Renderer::present() {
  const int half = width / 2;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  for (const bool firstView : {true, false}) {
    if (viewInWindow[firstView ? 0 : 1]) continue;
    getViewTarget(firstView)->bindForReading();
    const int left = windowLeftOf(firstView);
    glBlitFramebuffer(0, 0, half, height, left, 0, left + half, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

bool Renderer::toggleBloom() { return bloomEnabled = !bloomEnabled; }

bool Renderer::toggleLensFlares() { return lensFlaresEnabled = !lensFlaresEnabled; }

// The renderer does not read this switch when it draws: drawObject goes by the context's
// frustumCulling, which the caller fills from it.
bool Renderer::toggleFrustumCulling() { return frustumCullingEnabled = !frustumCullingEnabled; }

// glfwSwapInterval acts on the current context, so initWindow must have run.
bool Renderer::toggleVSync() {
  vsyncEnabled = !vsyncEnabled;
  glfwSwapInterval(vsyncEnabled ? 1 : 0);
  return vsyncEnabled;
}

// At two samples per pixel 5500 samples give 0.5, and 11000 or more give 1. At four per pixel the
// full count is 22000. samplesPerPixel must be above 0, which Renderer::samplesPerPixel ensures.
float sunVisibility(unsigned samples, int samplesPerPixel) {
  const float fullySeen = kFullySeenSunSamples * static_cast<float>(samplesPerPixel) / kViewSamples;
  return std::min(static_cast<float>(samples) / fullySeen, 1.0f);
}
