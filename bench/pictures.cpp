// spaceduel-pictures: plays the benchmark's flight tape with a fixed frame
// time and saves the window's picture at chosen frames, so that a change
// meant only to make frames cheaper can be checked to draw the same.
//
//   spaceduel-pictures --out DIR --at F1,F2,... [--dt SECONDS]
//                      [--hide F:FEATURE,...]
//
// Writes DIR/frame_F.ppm for every frame of --at, and for every F:FEATURE
// of --hide DIR/frame_F_without_FEATURE.ppm: that frame drawn without the
// feature (bolts, dust, flares, powerup, wrecks: the wrecks' fire, jets: the
// exhaust jets of ships and rockets), so that the difference of the two
// pictures is what the feature drew. A run plays the same match whatever it
// hides, since hiding only skips the feature's draw calls; a frame is saved
// either whole or without one feature, so the whole pictures and the ones
// without a feature come from two runs. Run it from build/bin like the game;
// scripts/pictures compares the files with the references.

#include "FlightTape.h"
#include "ShownPicture.h"

#include "core/Game.h"
#include "core/MainLoop.h"
#include "geometry/Mesh.h"
#include "geometry/MeshManager.h"
#include "render/Shader.h"
#include "render/ShaderManager.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The game's draw calls pass here (the link wraps them): while a feature is
// hidden, every draw that would paint it is skipped. Its program and buffers
// are still used as always, so the match, the random numbers and every other
// pixel stay as in a run that hides nothing. Transform-feedback steps draw
// nothing and are never skipped.
namespace {

struct Hidden {
  std::set<GLint> programs;
  std::set<GLint> vertexArrays;
};

Hidden g_hidden;

bool hiddenDraw() {
  if (g_hidden.programs.empty() && g_hidden.vertexArrays.empty()) return false;
  if (glIsEnabled(GL_RASTERIZER_DISCARD)) return false;
  GLint program = 0;
  GLint vertexArray = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
  return g_hidden.programs.count(program) || g_hidden.vertexArrays.count(vertexArray);
}

}  // namespace

extern "C" {
void __real_glDrawArrays(GLenum mode, GLint first, GLsizei count);
void __real_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);

void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  if (!hiddenDraw()) __real_glDrawArrays(mode, first, count);
}

void __wrap_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  if (!hiddenDraw()) __real_glDrawElements(mode, count, type, indices);
}
}

namespace {

struct Options {
  std::string out;
  std::vector<int> frames;
  // Per frame, the feature drawn without.
  std::map<int, std::string> hidden;
  double dt = 0.05;
};

[[noreturn]] void usage() {
  std::fprintf(stderr, "usage: spaceduel-pictures --out DIR --at F1,F2,... [--dt SECONDS] [--hide F:FEATURE,...]\n");
  std::exit(2);
}

// What hiding a feature skips: the draws of its program, or of its model.
Hidden hiding(const std::string& feature) {
  Hidden hidden;
  ShaderManager* shaders = Game::instance()->getShaderManager();
  MeshManager* meshes = MeshManager::instance();
  if (feature == "bolts") {
    hidden.vertexArrays.insert(static_cast<GLint>(meshes->loadMesh(MeshId::Projectile)->getVertexArray()));
  } else if (feature == "powerup") {
    hidden.vertexArrays.insert(static_cast<GLint>(meshes->loadMesh(MeshId::PowerUp)->getVertexArray()));
  } else if (feature == "dust") {
    hidden.programs.insert(static_cast<GLint>(shaders->get(ProgramId::SpaceDust)->id()));
  } else if (feature == "flares") {
    hidden.programs.insert(static_cast<GLint>(shaders->get(ProgramId::LensFlare)->id()));
  } else if (feature == "wrecks") {
    hidden.programs.insert(static_cast<GLint>(shaders->get(ProgramId::Explosion)->id()));
  } else if (feature == "jets") {
    hidden.programs.insert(static_cast<GLint>(shaders->get(ProgramId::OffGas)->id()));
  } else {
    std::fprintf(stderr, "unknown feature %s (bolts, dust, flares, powerup, wrecks, jets)\n", feature.c_str());
    std::exit(2);
  }
  return hidden;
}

// The list F1,F2,... of --at.
std::vector<int> frameList(const std::string& text) {
  std::vector<int> frames;
  std::istringstream list(text);
  std::string frame;
  while (std::getline(list, frame, ',')) frames.push_back(std::atoi(frame.c_str()));
  return frames;
}

// The list F:FEATURE,... of --hide.
std::map<int, std::string> hideList(const std::string& text) {
  std::map<int, std::string> hidden;
  std::istringstream list(text);
  std::string item;
  while (std::getline(list, item, ',')) {
    const size_t colon = item.find(':');
    if (colon == std::string::npos) usage();
    hidden[std::atoi(item.substr(0, colon).c_str())] = item.substr(colon + 1);
  }
  return hidden;
}

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--out") && hasValue) {
      options.out = argv[++i];
    } else if (!std::strcmp(argv[i], "--at") && hasValue) {
      options.frames = frameList(argv[++i]);
    } else if (!std::strcmp(argv[i], "--hide") && hasValue) {
      options.hidden = hideList(argv[++i]);
    } else if (!std::strcmp(argv[i], "--dt") && hasValue) {
      options.dt = std::atof(argv[++i]);
    } else {
      usage();
    }
  }
  if (options.out.empty() || (options.frames.empty() && options.hidden.empty()) || options.dt <= 0.0) usage();
  for (const auto& [frame, feature] : options.hidden)
    if (std::find(options.frames.begin(), options.frames.end(), frame) != options.frames.end()) usage();
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parseOptions(argc, argv);
  constexpr int kFramesPerWaypoint = 20;
  constexpr unsigned kSeed = 17;
  int lastFrame = options.frames.empty() ? 0 : *std::max_element(options.frames.begin(), options.frames.end());
  if (!options.hidden.empty()) lastFrame = std::max(lastFrame, options.hidden.rbegin()->first);

  Game* game = Game::instance();
  game->init();
  seedMatch(kSeed);
  MainLoop loop;
  FlightTape tape(kFramesPerWaypoint);
  int status = 0;
  for (int frame = 0; frame <= lastFrame; ++frame) {
    const FrameCommands commands = tape.apply(frame);
    const auto hidden = options.hidden.find(frame);
    if (hidden != options.hidden.end()) g_hidden = hiding(hidden->second);
    // The loop's clock starts at 0, so the first frame also lasts dt.
    const bool running = loop.runFrame(options.dt * (frame + 1), commands);
    g_hidden = Hidden{};
    if (!running) break;
    std::string name;
    if (hidden != options.hidden.end())
      name = "frame_" + std::to_string(frame) + "_without_" + hidden->second;
    else if (std::find(options.frames.begin(), options.frames.end(), frame) != options.frames.end())
      name = "frame_" + std::to_string(frame);
    if (name.empty()) continue;
    const std::string path = options.out + "/" + name + ".ppm";
    if (!saveShownPicture(path)) {
      std::fprintf(stderr, "Could not write %s\n", path.c_str());
      status = 1;
    }
  }
  glfwTerminate();
  return status;
}
