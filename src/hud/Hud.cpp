#include "hud/Hud.h"

#include "hud/DataResourceProvider.h"
#include "io/DataFile.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/OpenGL/GLRenderer.h>
#include <GL/glew.h>

#include <cstdlib>
#include <iostream>
#include <regex>

namespace {

const std::string kDataDir = std::string(kDataRoot) + "cegui/";
constexpr float kMessageTimeout = 5.0f;
// The top row sits in a fixed band tall enough for a caption and a counter
// in the 10 point font; the bottom row fills the display from 0.9 down.
const CEGUI::UDim kTopRowHeight(0.0f, 52.0f);
const CEGUI::UDim kBottomRowHeight(0.1f, 0.0f);

// Without a logger of its own, CEGUI writes CEGUI.log into the working
// directory; the game writes nothing to disk. Of what CEGUI logs, only the
// XML file a failure happened in is kept, since the failure's own message
// (a parse error, say) does not name it.
class SilentLogger : public CEGUI::Logger {
 public:
  void logEvent(const CEGUI::String& message, CEGUI::LoggingLevel level) override {
    static const std::regex hint(
        "The last thrown exception was related to XML file '(.*)' from resource group '(.*)'.*");
    std::smatch found;
    const std::string text = message.c_str();
    // The innermost file is logged first, then each file that named it.
    if (level != CEGUI::Errors || !failedFile.empty() || !std::regex_match(text, found, hint)) return;
    auto* resources = static_cast<DataResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
    failedFile = resources->pathOf(found[1].str(), found[2].str());
  }
  void setLogFilename(const CEGUI::String&, bool) override {}

  // The XML file the last failure happened in, empty when it was in none.
  static std::string failedXmlFile() {
    const auto* logger = dynamic_cast<const SilentLogger*>(CEGUI::Logger::getSingletonPtr());
    return logger ? logger->failedFile : std::string();
  }

 private:
  std::string failedFile;
};

// Editboxes check their text against a regular expression; Debian's CEGUI
// comes without a matcher, and a spinner refuses to start without one.
class StdRegexMatcher : public CEGUI::RegexMatcher {
 public:
  void setRegexString(const CEGUI::String& regex) override {
    expression = std::regex(regex.c_str());
    source = regex;
  }
  const CEGUI::String& getRegexString() const override { return source; }
  MatchState getMatchStateOfString(const CEGUI::String& text) const override {
    return std::regex_match(text.c_str(), expression) ? MS_VALID : MS_INVALID;
  }

 private:
  CEGUI::String source;
  std::regex expression;
};

// The editbox CEGUI makes for every "CEGUI/Editbox", spinners' included,
// with a matcher of its own.
class ValidatedEditbox : public CEGUI::Editbox {
 public:
  ValidatedEditbox(const CEGUI::String& type, const CEGUI::String& name) : Editbox(type, name) {
    matcher.setRegexString(getValidationString());
    setValidator(&matcher);
  }

 private:
  StdRegexMatcher matcher;
};

}  // namespace

// CEGUI reports missing or broken data files by throwing; the game cannot
// run without its display, so it names the problem and stops.
Hud::Hud() {
  try {
    if (liveHuds == 0) {
      startGui();
      loadSkin();
    }
    buildWindows();
    ++liveHuds;
  } catch (const CEGUI::Exception& error) {
    std::cerr << "Hud: could not load the GUI data: " << error.getMessage();
    // A parse error does not say which file it was in.
    const std::string failedFile = SilentLogger::failedXmlFile();
    if (!failedFile.empty()) std::cerr << " (in " << failedFile << ")";
    if (!loading.empty()) std::cerr << " (loading " << loading << ")";
    std::cerr << std::endl;
    std::exit(1);
  }
}

// The game keeps its Hud for the whole run; only tests make and destroy
// more, sometimes while the game's exists. The last one out shuts the GUI
// down, which also destroys every window left.
Hud::~Hud() {
  CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(previousRoot);
  CEGUI::WindowManager::getSingleton().destroyWindow(root);
  if (--liveHuds == 0) CEGUI::OpenGLRenderer::destroySystem();
}

// Bootstraps CEGUI on the current GL context and points its resource groups
// at the data tree.
void Hud::startGui() {
  if (!CEGUI::Logger::getSingletonPtr()) new SilentLogger();
  // The exception's message is printed once, by the constructor.
  CEGUI::Exception::setStdErrEnabled(false);
  // As bootstrapSystem, with the game's provider in place of CEGUI's own;
  // destroySystem deletes either.
  CEGUI::System::create(CEGUI::OpenGLRenderer::create(), new DataResourceProvider());
  CEGUI::WindowFactoryManager& factories = CEGUI::WindowFactoryManager::getSingleton();
  factories.removeFactory(ValidatedEditbox::WidgetTypeName);
  factories.addFactory<CEGUI::TplWindowFactory<ValidatedEditbox>>();

  auto* resources = static_cast<DataResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
  const std::string dir = kDataDir;
  resources->setResourceGroupDirectory("schemes", dir + "schemes/");
  resources->setResourceGroupDirectory("imagesets", dir + "imagesets/");
  resources->setResourceGroupDirectory("fonts", dir + "fonts/");
  resources->setResourceGroupDirectory("layouts", dir + "layouts/");
  resources->setResourceGroupDirectory("looknfeels", dir + "looknfeel/");
  resources->setResourceGroupDirectory("lua_scripts", dir + "lua_scripts/");

  CEGUI::ImageManager::setImagesetDefaultResourceGroup("imagesets");
  CEGUI::Font::setDefaultResourceGroup("fonts");
  CEGUI::Scheme::setDefaultResourceGroup("schemes");
  CEGUI::WidgetLookManager::setDefaultResourceGroup("looknfeels");
  CEGUI::WindowManager::setDefaultResourceGroup("layouts");
  CEGUI::ScriptModule::setDefaultResourceGroup("lua_scripts");

  CEGUI::XMLParser* parser = CEGUI::System::getSingleton().getXMLParser();
  if (parser->isPropertyPresent("SchemaDefaultResourceGroup"))
    parser->setProperty("SchemaDefaultResourceGroup", "schemas");
}

// The TaharezLook skin, the font and the context's defaults.
void Hud::loadSkin() {
  loading = kDataDir + "schemes/TaharezLook.scheme and the files it names";
  CEGUI::SchemeManager::getSingleton().createFromFile("TaharezLook.scheme");
  loading = kDataDir + "fonts/DejaVuSans-10.font";
  CEGUI::FontManager::getSingleton().createFromFile("DejaVuSans-10.font");
  loading.clear();
  CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
  context.setDefaultFont("DejaVuSans-10");
  context.getMouseCursor().setDefaultImage("TaharezLook/MouseArrow");
  context.setDefaultTooltipType("TaharezLook/Tooltip");
}

// The top row, left to right: player 1's health, frags and rockets, player
// 2's frags, rockets and health; the bottom row: frame rate, triangles and
// the message box.
void Hud::buildWindows() {
  CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
  CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
  root = windows.createWindow("DefaultWindow", "root");
  previousRoot = context.getRootWindow();
  context.setRootWindow(root);

  health1Bar = addHealthBar(addFrame("health1Window", 0.0f, 0.0f, 0.25f, kTopRowHeight, "Leben"), "health1ProgressBar");
  health2Bar =
      addHealthBar(addFrame("health2Window", 0.75f, 0.0f, 0.25f, kTopRowHeight, "Leben"), "health2ProgressBar");
  frags1Spinner = addCounter(addFrame("fragsWindow1", 0.25f, 0.0f, 0.125f, kTopRowHeight, "Frags"), "m_frags1Spinner");
  frags2Spinner = addCounter(addFrame("fragsWindow2", 0.5f, 0.0f, 0.125f, kTopRowHeight, "Frags"), "m_frags2Spinner");
  rocket1Spinner =
      addCounter(addFrame("rocketWindow1", 0.375f, 0.0f, 0.125f, kTopRowHeight, "Rockets"), "m_rocket1Spinner");
  rocket2Spinner =
      addCounter(addFrame("rocketWindow2", 0.625f, 0.0f, 0.125f, kTopRowHeight, "Rockets"), "m_rocket2Spinner");

  CEGUI::FrameWindow* frameRate = addFrame("frameRateWindow", 0.0f, 0.9f, 0.15f, kBottomRowHeight, "Fps");
  frameRateWindow = frameRate;
  fpsSpinner = addCounter(frameRate, "m_fpsSpinner");
  CEGUI::FrameWindow* triangles =
      addFrame("m_trianglesWindow", 0.15f, 0.9f, 0.25f, kBottomRowHeight, "Triangles drawn");
  trianglesWindow = triangles;
  triangleSpinner = addText(triangles, "m_triangleSpinner", "0");
  CEGUI::FrameWindow* message = addFrame("m_messageWindow", 0.4f, 0.9f, 0.6f, kBottomRowHeight, "Message");
  messageWindow = message;
  messageBoxEdit = addText(message, "m_messageBoxEdit", "Game started, arena opened, kill the bastard..");

  context.getMouseCursor().hide();
}

// A top-level frame window: added to root first, then placed and captioned.
// Nobody can click it, and a close button would crowd the caption.
CEGUI::FrameWindow* Hud::addFrame(const char* name, float x, float y, float width, const CEGUI::UDim& height,
                                  const char* caption) {
  auto* frame = static_cast<CEGUI::FrameWindow*>(
      CEGUI::WindowManager::getSingleton().createWindow("TaharezLook/FrameWindow", name));
  frame->setCloseButtonEnabled(false);
  root->addChild(frame);
  frame->setPosition(CEGUI::UVector2(CEGUI::UDim(x, 0.0f), CEGUI::UDim(y, 0.0f)));
  frame->setSize(CEGUI::USize(CEGUI::UDim(width, 0.0f), height));
  frame->setText(caption);
  return frame;
}

// A widget that fills its frame window's client area; the caller gives it
// its value before adding it to the frame.
CEGUI::Window* Hud::createFilling(const char* type, const char* name) {
  CEGUI::Window* widget = CEGUI::WindowManager::getSingleton().createWindow(type, name);
  widget->setPosition(CEGUI::UVector2(CEGUI::UDim(0.0f, 0.0f), CEGUI::UDim(0.0f, 0.0f)));
  widget->setSize(CEGUI::USize(CEGUI::UDim(1.0f, 0.0f), CEGUI::UDim(1.0f, 0.0f)));
  return widget;
}

// A number, starting at 0.
CEGUI::Spinner* Hud::addCounter(CEGUI::FrameWindow* frame, const char* name) {
  auto* counter = static_cast<CEGUI::Spinner*>(createFilling("TaharezLook/Spinner", name));
  counter->setCurrentValue(0.0);
  frame->addChild(counter);
  return counter;
}

// Bars start full: one step up from CEGUI's empty start, capped at 1.
CEGUI::ProgressBar* Hud::addHealthBar(CEGUI::FrameWindow* frame, const char* name) {
  auto* bar = static_cast<CEGUI::ProgressBar*>(createFilling("TaharezLook/ProgressBar", name));
  bar->adjustProgress(1.0f);
  frame->addChild(bar);
  return bar;
}

// A line of text.
CEGUI::Editbox* Hud::addText(CEGUI::FrameWindow* frame, const char* name, const char* text) {
  auto* box = static_cast<CEGUI::Editbox*>(createFilling("TaharezLook/Editbox", name));
  box->setText(text);
  frame->addChild(box);
  return box;
}

// A player's frags are the other ship's deaths. The triangle count is the
// frame just drawn, as the game counted it.
void Hud::update(float dt) {
  if (panels) {
    const auto [one, two] = panels();
    health1Bar->setProgress(one.health);
    health2Bar->setProgress(two.health);
    frags1Spinner->setCurrentValue(two.deaths);
    frags2Spinner->setCurrentValue(one.deaths);
    rocket1Spinner->setCurrentValue(one.rockets);
    rocket2Spinner->setCurrentValue(two.rockets);
  }
  triangleSpinner->setText(std::to_string(triangleCount));
  messageAge += dt;
  if (messageAge > kMessageTimeout) messageWindow->hide();
}

// CEGUI draws with its own GL state, so everything the game may have left
// bound is reset first.
void Hud::render() {
  glViewport(0, 0, displayWidth, displayHeight);
  glUseProgram(0);
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE0);
  for (GLenum target :
       {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_1D_ARRAY, GL_TEXTURE_2D_ARRAY, GL_TEXTURE_RECTANGLE,
        GL_TEXTURE_CUBE_MAP, GL_TEXTURE_2D_MULTISAMPLE, GL_TEXTURE_2D_MULTISAMPLE_ARRAY})
    glBindTexture(target, 0);
  for (GLenum target :
       {GL_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER, GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, GL_PIXEL_PACK_BUFFER,
        GL_PIXEL_UNPACK_BUFFER, GL_TEXTURE_BUFFER, GL_TRANSFORM_FEEDBACK_BUFFER, GL_UNIFORM_BUFFER})
    glBindBuffer(target, 0);
  // Indirect drawing is newer than the GL 3.3 the game asks for.
  if (GLEW_VERSION_4_0 || GLEW_ARB_draw_indirect) glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);

  // The wire-frame switch must not turn the display into outlines.
  GLint polygonMode[2] = {GL_FILL, GL_FILL};
  glGetIntegerv(GL_POLYGON_MODE, polygonMode);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glDisable(GL_DEPTH_TEST);
  CEGUI::System::getSingleton().renderAllGUIContexts();
  glEnable(GL_DEPTH_TEST);
  glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonMode[0]));
}

// Shown as a whole number.
void Hud::setFps(float fps) { fpsSpinner->setCurrentValue(fps); }

// A new message always shows for the full five seconds.
void Hud::showMessage(const std::string& text) {
  messageWindow->show();
  messageBoxEdit->setText(text);
  messageAge = 0.0f;
}

void Hud::confirmSwitch(const std::string& name, bool on) { showMessage("Switched " + name + (on ? " on." : " off.")); }

// The first press after start hides the stats.
void Hud::toggleStats() {
  statsVisible = !statsVisible;
  confirmSwitch("performance stats display", statsVisible);
  frameRateWindow->setVisible(statsVisible);
  trianglesWindow->setVisible(statsVisible);
}

// Only the size matters; the display always starts at the corner. The
// size is in pixels, which the viewport of the drawing follows too.
void Hud::setDisplaySize(float, float, float width, float height) {
  displayWidth = static_cast<int>(width);
  displayHeight = static_cast<int>(height);
  CEGUI::System::getSingleton().notifyDisplaySizeChanged(CEGUI::Sizef(width, height));
}

// The text of the message box, shown or not.
std::string Hud::getMessage() const { return messageBoxEdit->getText().c_str(); }

// False once the message has timed out.
bool Hud::isMessageVisible() const { return messageWindow->isVisible(); }
