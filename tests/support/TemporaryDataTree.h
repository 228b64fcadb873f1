#pragma once

#include "support/TemporaryFolder.h"

#include <filesystem>
#include <string>

// A data tree of the test's own in the temporary directory: root/bin is the
// working directory while it lives, so the game finds its files in root/data.
class TemporaryDataTree {
 public:
  explicit TemporaryDataTree(const std::string& prefix) : root(prefix) {
    std::filesystem::create_directories(root.path() / "bin");
    std::filesystem::create_directories(root.path() / "data");
    previousDir = std::filesystem::current_path();
    std::filesystem::current_path(root.path() / "bin");
  }
  ~TemporaryDataTree() { std::filesystem::current_path(previousDir); }
  TemporaryDataTree(const TemporaryDataTree&) = delete;
  TemporaryDataTree& operator=(const TemporaryDataTree&) = delete;

  std::filesystem::path data() const { return root.path() / "data"; }

 private:
  const TemporaryFolder root;
  std::filesystem::path previousDir;
};
