// spaceduel-assetgen <data directory>
// Writes every model, texture and skybox face the game loads.
// spaceduel-assetgen --icon <file.svg>
// Writes the icon that desktop menus show for the installed game.
// All content is computed from fixed seeds, so repeated runs produce
// identical files.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "icon.h"
#include "models.h"
#include "skybox.h"
#include "textures.h"

using namespace assetgen;

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--icon") {
    if (writeIcon(argv[2])) return 0;
    std::fprintf(stderr, "spaceduel-assetgen: failed to write %s\n", argv[2]);
    return 1;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <data directory> | --icon <file.svg>\n", argv[0]);
    return 2;
  }
  const std::string dataDir = argv[1];
  const auto start = std::chrono::steady_clock::now();

  for (const char* sub : {"models", "textures", "textures/skybox", "textures/lensflare"}) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(dataDir) / sub, ec);
    if (ec) {
      std::fprintf(stderr, "spaceduel-assetgen: cannot create %s/%s: %s\n", dataDir.c_str(), sub, ec.message().c_str());
      return 1;
    }
  }

  // The sky faces are the slowest jobs, so they are queued first.
  std::vector<std::function<GeneratedFile()>> jobs;
  for (int i = skyboxFaceCount() - 1; i >= 0; --i)
    jobs.push_back([i, &dataDir] { return writeSkyboxFace(i, dataDir); });
  for (int i = 0; i < textureCount(); ++i) jobs.push_back([i, &dataDir] { return writeTexture(i, dataDir); });
  for (int i = 0; i < modelCount(); ++i) jobs.push_back([i, &dataDir] { return writeModel(i, dataDir); });

  // Every job writes its own file from its own seed, so the thread count
  // and scheduling never change the output.
  std::vector<GeneratedFile> results(jobs.size());
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t i = next++; i < jobs.size(); i = next++) results[i] = jobs[i]();
  };
  unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();

  int failed = 0;
  for (const GeneratedFile& r : results)
    if (!r.ok) {
      std::fprintf(stderr, "spaceduel-assetgen: failed to write %s/%s\n", dataDir.c_str(), r.path.c_str());
      ++failed;
    }
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("spaceduel-assetgen: %d models, %d textures, %d skybox faces -> %s (%.1f s)\n", modelCount(),
              textureCount(), skyboxFaceCount(), dataDir.c_str(), secs);
  return failed ? 1 : 0;
}
