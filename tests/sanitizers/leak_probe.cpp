// Imports a small model through the game's own file access, changed only so
// that it never deletes what it opens: each stream DataIOSystem::Open
// allocates, with the model importer's frames above it, is lost. Run under
// LeakSanitizer with the project's suppressions, the loss must be reported:
// the suppression of the importer's own leak may not hide one of the game's.
#include "io/DataIOSystem.h"

#include <assimp/postprocess.h>

#include <assimp/Importer.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class UnclosingIOSystem : public DataIOSystem {
 public:
  void Close(Assimp::IOStream*) override {}
};

}  // namespace

int main() {
  const std::string path = (std::filesystem::temp_directory_path() / "spaceduel-leak-probe.obj").string();
  std::ofstream(path) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  bool imported = false;
  {
    Assimp::Importer importer;
    importer.SetIOHandler(new UnclosingIOSystem());
    imported = importer.ReadFile(path, aiProcess_Triangulate) != nullptr;
  }
  std::remove(path.c_str());
  std::puts(imported ? "imported" : "not imported");
  return imported ? 0 : 1;
}
