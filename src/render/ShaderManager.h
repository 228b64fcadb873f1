#pragma once

#include <map>
#include <memory>

class Shader;

// Program ids.
namespace program {
constexpr int Basic = 0;
constexpr int Skybox = 1;
constexpr int Textured = 2;
constexpr int EnvMapTextured = 3;
constexpr int SpaceDust = 4;
constexpr int LensFlare = 5;
constexpr int PixelQuery = 6;
constexpr int PostProcessBloom = 7;
constexpr int OffGas = 8;
constexpr int Explosion = 9;
}  // namespace program

// Owns the game's shader programs by id, builds each on its first request
// and remembers the one made current last.
class ShaderManager {
 public:
  ShaderManager();
  ~ShaderManager();

  // Builds the program on first request, makes it current and returns it.
  Shader* get(int id);
  // Builds every program that is not built yet.
  void buildAll();
  // The program returned by the last get; null after a reload.
  Shader* current() const { return currentProgram; }
  // Drops every program, so the next requests read their files again.
  void reloadAll();

 private:
  std::map<int, std::unique_ptr<Shader>> programs;
  Shader* currentProgram = nullptr;
};
