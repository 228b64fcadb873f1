#include "render/ShaderManager.h"

#include "core/Game.h"
#include "hud/Hud.h"
#include "render/Shader.h"

#include <array>
#include <cstdlib>
#include <iostream>

namespace {

struct ProgramEntry {
  const char* name;
  unsigned attributes;
  unsigned uniforms;
  unsigned options;
};

constexpr unsigned kLitMatrices = uniform::ModelMatrix | uniform::NormalMatrix | uniform::ModelViewProjection;
constexpr unsigned kParticleUniforms = kLitMatrices | uniform::ColorMaps | uniform::Time | uniform::RandomNumbers;
constexpr unsigned kSimulatedWithGeometry = shaderOption::TransformFeedback | shaderOption::GeometryStage;

// Indexed by program id.
constexpr std::array<ProgramEntry, 10> kPrograms{{
    {"shader", attribute::Position | attribute::Color | attribute::Normal, kLitMatrices | uniform::Lights, 0},
    {"SkyboxShader", attribute::Position, uniform::ModelViewProjection | uniform::CubeMap, 0},
    {"texturedShader", attribute::All, kLitMatrices | uniform::Lights | uniform::ColorMaps, 0},
    {"envMapTexturedShader", attribute::All, kLitMatrices | uniform::Lights | uniform::ColorMaps | uniform::CubeMap, 0},
    {"SpaceDustShader", attribute::Position | attribute::Color, kParticleUniforms, 0},
    {"LensFlareShader", 0, uniform::ModelViewProjection | uniform::ColorMaps, shaderOption::Flare},
    {"pixelQueryShader", attribute::Position, uniform::ModelViewProjection, 0},
    {"PostProcessBloom", attribute::All,
     uniform::ModelViewProjection | uniform::ColorMap | uniform::ColorMapRect | uniform::Time, 0},
    {"OffGas", attribute::All, kParticleUniforms, kSimulatedWithGeometry},
    {"Explosion", attribute::All, kParticleUniforms, kSimulatedWithGeometry},
}};

}  // namespace

ShaderManager::ShaderManager() = default;

ShaderManager::~ShaderManager() = default;

// Builds the program on its first request; every request makes it current.
Shader* ShaderManager::get(int id) {
  auto found = programs.find(id);
  if (found == programs.end()) {
    if (id < 0 || id >= static_cast<int>(kPrograms.size())) {
      std::cerr << "ShaderManager::get: no shader program with id " << id << std::endl;
      std::exit(1);
    }
    const ProgramEntry& entry = kPrograms[static_cast<std::size_t>(id)];
    auto shader = std::make_unique<Shader>(entry.name);
    shader->setAttributeMask(entry.attributes);
    shader->setUniformMask(entry.uniforms);
    shader->setOptions(entry.options);
    shader->build();
    found = programs.emplace(id, std::move(shader)).first;
  }
  currentProgram = found->second.get();
  currentProgram->use();
  return currentProgram;
}

// Some programs are first drawn with late in a match (the flare when the sun
// comes into view, the plain textured one when environment mapping is
// switched off); building them all at the start makes a broken file end the
// game before play rather than in the middle of it.
void ShaderManager::buildAll() {
  for (int id = 0; id < static_cast<int>(kPrograms.size()); ++id) get(id);
}

// Programs are rebuilt from their files when next requested; the message box
// confirms the reload.
void ShaderManager::reloadAll() {
  for (auto& entry : programs) entry.second->destroy();
  programs.clear();
  currentProgram = nullptr;
  if (Hud* hud = Game::instance()->getHud()) hud->showMessage("Reloaded all Shaders.");
}
