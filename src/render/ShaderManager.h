#pragma once

#include <map>
#include <memory>

class Shader;

// The game's shader programs, numbered as their table is.
enum class ProgramId {
  Basic,
  Skybox,
  Textured,
  EnvMapTextured,
  SpaceDust,
  LensFlare,
  PixelQuery,
  PostProcessBloom,
  OffGas,
  Explosion,
};
constexpr int kProgramCount = static_cast<int>(ProgramId::Explosion) + 1;

// Owns the game's shader programs by id, builds each on its first request
// and remembers the one made current last.
class ShaderManager {
 public:
  ShaderManager();
  ~ShaderManager();

  // The program, built on its first request; GL's current program stays.
  Shader* get(ProgramId id);
  // The program, built on its first request, made current with its per-use
  // values uploaded.
  Shader* use(ProgramId id);
  // Builds every program that is not built yet.
  void buildAll();
  // The program made current by the last use; null after a reload.
  Shader* current() const { return currentProgram; }
  // Drops every program, so the next requests read their files again.
  void reloadAll();

 private:
  std::map<ProgramId, std::unique_ptr<Shader>> programs;
  Shader* currentProgram = nullptr;
};
