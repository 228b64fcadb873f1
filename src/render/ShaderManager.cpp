#include "render/ShaderManager.h"

#include "render/Shader.h"

#include <iterator>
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
constexpr ProgramEntry kPrograms[] = {
    {"shader", attribute::Position | attribute::Color | attribute::Normal, kLitMatrices | uniform::Lights, 0},
    {"SkyboxShader", attribute::Position, uniform::ModelViewProjection | uniform::CubeMap, 0},
    {"texturedShader", attribute::All, kLitMatrices | uniform::Lights | uniform::ColorMaps, 0},
    {"envMapTexturedShader", attribute::All, kLitMatrices | uniform::Lights | uniform::ColorMaps | uniform::CubeMap, 0},
    {"SpaceDustShader", attribute::All, kParticleUniforms, shaderOption::TransformFeedback},
    {"LensFlareShader", 0, uniform::ModelViewProjection | uniform::ColorMaps, shaderOption::Flare},
    {"pixelQueryShader", attribute::Position, uniform::ModelViewProjection, 0},
    {"PostProcessBloom", attribute::All,
     uniform::ModelViewProjection | uniform::ColorMap | uniform::ColorMapRect | uniform::Time, 0},
    {"OffGas", attribute::All, kParticleUniforms, kSimulatedWithGeometry},
    {"Explosion", attribute::All, kParticleUniforms, kSimulatedWithGeometry},
};
static_assert(std::size(kPrograms) == kProgramCount, "one table entry per program id");

}  // namespace

ShaderManager::ShaderManager() = default;

ShaderManager::~ShaderManager() = default;

Shader* ShaderManager::get(ProgramId id) {
  auto found = programs.find(id);
  if (found == programs.end()) {
    const auto index = static_cast<std::size_t>(id);
    if (index >= std::size(kPrograms)) {
      std::cerr << "ShaderManager::get: no shader program with id " << index << std::endl;
      std::exit(1);
    }
    const ProgramEntry& entry = kPrograms[index];
    auto shader = std::make_unique<Shader>(entry.name);
    shader->setAttributeMask(entry.attributes);
    shader->setUniformMask(entry.uniforms);
    shader->setOptions(entry.options);
    shader->build();
    found = programs.emplace(id, std::move(shader)).first;
  }
  return found->second.get();
}

Shader* ShaderManager::use(ProgramId id) {
  currentProgram = get(id);
  currentProgram->use();
  return currentProgram;
}

// Some programs are first drawn with late in a match (the flare when the sun
// comes into view, the plain textured one when environment mapping is
// switched off); building them all at the start makes a broken file end the
// game before play rather than in the middle of it. Each is used once, as
// its first draw would: the random numbers that use uploads come from the
// game's one generator, whose order of draws places the ships.
void ShaderManager::buildAll() {
  for (std::size_t id = 0; id < std::size(kPrograms); ++id) use(static_cast<ProgramId>(id));
}

// Programs are rebuilt from their files when next requested.
void ShaderManager::reloadAll() {
  for (auto& entry : programs) entry.second->destroy();
  programs.clear();
  currentProgram = nullptr;
}
