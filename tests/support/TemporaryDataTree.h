#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

// A data tree of the test's own in the temporary directory: root/bin is the
// working directory while it lives, so the game finds its files in root/data.
class TemporaryDataTree {
 public:
  explicit TemporaryDataTree(const std::string& prefix) {
    std::string pattern = testing::TempDir() + prefix + "-XXXXXX";
    root = mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "bin");
    std::filesystem::create_directories(root / "data");
    previousDir = std::filesystem::current_path();
    std::filesystem::current_path(root / "bin");
  }
  ~TemporaryDataTree() {
    std::filesystem::current_path(previousDir);
    std::filesystem::remove_all(root);
  }
  TemporaryDataTree(const TemporaryDataTree&) = delete;
  TemporaryDataTree& operator=(const TemporaryDataTree&) = delete;

  std::filesystem::path data() const { return root / "data"; }

 private:
  std::filesystem::path root;
  std::filesystem::path previousDir;
};
