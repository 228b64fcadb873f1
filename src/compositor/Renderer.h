#pragma once

#include "render/DrawContext.h"
#include "render/Framebuffer.h"

#include <memory>

class Camera;
class LensFlare;
class Object;
class ShaderManager;

// Owns the game's window and GL context and turns the two cameras' views
// into the split-screen frame: each view is drawn into a multisampled
// target of half the window's width, then both are copied into the window.
class Renderer {
 public:
  // Draws with the programs of the given table.
  explicit Renderer(ShaderManager* shaders);
  virtual ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Opens the 800 x 600 window with its GL context, sets the start state and
  // sizes everything in the window's pixels, then hands the window's size
  // to onResize, now and whenever it changes (none: nobody is told); ends
  // the process with exit code 1 when that is impossible.
  void initWindow(void (*onResize)(int width, int height));
  void initScene();

  // Takes a new window size in pixels and sizes the targets by it; ends the
  // process with exit code 1 when a target cannot take it.
  void resize(int width, int height);

  // Binds and clears the camera's view target; the camera becomes current.
  void beginCamera(Camera* camera);
  // Draws the object with the context's program unless culling rules it out.
  void drawObject(Object* object, const DrawContext& context);
  // Whether the object's bounding sphere reaches into the current camera's
  // frustum; objects without bounds always do.
  bool isInFrustum(const Object* object) const;
  // Finishes the current view's image: sun visibility, flare sprites,
  // bloom and the flare's screen pass. The arena grid glows in the bloom.
  void postProcess(const DrawContext& context, Object* arenaGrid);
  // The flare that follows the sun.
  void createLensFlare(Object* sun);
  // Measures how much of the sun the current view sees; true when any of it.
  bool queryLightVisibility(const DrawContext& context);
  void drawFlareSprites(const DrawContext& context);
  // The glow of the bright parts, with the flare's dazzle in the same pass.
  void applyBloom(const DrawContext& context, Object* arenaGrid);
  // The flare's dazzle alone, when the bloom is switched off.
  void applyFlareScreenPass(const DrawContext& context);
  // Hands what is queued so far to the rasteriser's threads, so that they
  // fill pixels while this thread goes on with vertex work.
  void startRasterising();
  // Copies into its half of the window each view whose last pass did not
  // already draw it there.
  void present();

  // Each flips its switch and gives the new state, for the match to confirm.
  bool toggleBloom();
  bool toggleLensFlares();
  bool toggleFrustumCulling();
  bool toggleVSync();

  int getWidth() const { return width; }
  int getHeight() const { return height; }
  Camera* getCurrentCamera() const { return currentCamera; }
  bool isBloomEnabled() const { return bloomEnabled; }
  bool isLensFlaresEnabled() const { return lensFlaresEnabled; }
  bool isFrustumCullingEnabled() const { return frustumCullingEnabled; }
  bool isVSyncEnabled() const { return vsyncEnabled; }
  Framebuffer* getViewTarget(bool firstView) const;
  LensFlare* getLensFlare() const { return lensFlare.get(); }
  float getLightVisibility() const { return lightVisibility; }
  float getFlareIntensity() const { return flareIntensity; }
  // Samples per pixel of the views, 1 where the driver cannot multisample.
  int getViewSamples() const { return viewSamples; }

 private:
  void createRenderTargets();
  // Binds the target for a pass of the current camera's view, whose picture
  // then takes the target's whole size.
  void bindForView(Framebuffer& target, Shader* program);
  // Ends the game with a message naming the first target GL cannot draw into.
  void requireCompleteTargets() const;
  static int samplesPerPixel(GLuint renderbuffer);
  // Draws the screen quad over the whole of the bound target with the
  // program.
  void drawScreenQuad(const DrawContext& context, Shader* program);
  // Draws the current view from resolveTexture with the post-process
  // program in the given mode straight into its half of the window: the
  // last full-view pass of the view, with no multisampled copy to resolve.
  void finishView(const DrawContext& context, int mode);
  // Copies the current view into resolveTarget, single-sampled.
  void resolveView();
  // Left edge of a view's half of the window.
  int windowLeftOf(bool firstView) const;

  ShaderManager* shaders;
  float bloomScale = 0.25f;
  Camera* currentCamera = nullptr;
  std::unique_ptr<Framebuffer> viewTargetFirst;
  std::unique_ptr<Framebuffer> viewTargetSecond;
  std::unique_ptr<Framebuffer> resolveTarget;
  std::unique_ptr<Framebuffer> bloomSourceTarget;
  std::unique_ptr<Framebuffer> bloomResultTarget;
  // Colour attachments of the targets above, which own them.
  Framebuffer::Texture* bloomSourceTexture = nullptr;
  Framebuffer::Texture* bloomResultTexture = nullptr;
  Framebuffer::Texture* resolveTexture = nullptr;
  int width = 0;
  int height = 0;
  int viewSamples = 1;
  std::unique_ptr<LensFlare> lensFlare;
  float flareIntensity = 0.0f;
  float lightVisibility = 0.0f;
  // Whether each view's last pass drew it into the window this frame.
  bool viewInWindow[2] = {false, false};
  bool bloomEnabled = true;
  bool lensFlaresEnabled = true;
  bool frustumCullingEnabled = true;
  bool vsyncEnabled = false;
};

// Share of the sun a view sees, from the samples of it that passed the
// depth test: 11000 or more at two samples per pixel count as all of it, and
// as many more or fewer as the views have more or fewer samples, so that
// the flare is as strong on every driver.
float sunVisibility(unsigned samples, int samplesPerPixel);
