#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

// A folder of the test's own in the temporary directory, under a name no
// other test, run or checkout can have, removed with everything in it.
// A death test's child that ends by exit() removes the folders it made
// itself on the way out; those its parent made stay for the parent.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const std::string& prefix) {
    std::string pattern = testing::TempDir() + "spaceduel-" + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder from " + pattern);
    root = pattern;
    static const bool hooked = std::atexit(removeLeftovers) == 0;
    (void)hooked;
    live()[root] = getpid();
  }
  ~TemporaryFolder() {
    live().erase(root);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return root; }
  // The path of name inside the folder.
  std::string operator/(const std::string& name) const { return (root / name).string(); }

 private:
  // The folders not yet removed, each with the process that made it.
  static std::map<std::filesystem::path, pid_t>& live() {
    static auto* folders = new std::map<std::filesystem::path, pid_t>();
    return *folders;
  }
  static void removeLeftovers() {
    for (const auto& [folder, maker] : live()) {
      std::error_code ignored;
      if (maker == getpid()) std::filesystem::remove_all(folder, ignored);
    }
  }

  std::filesystem::path root;
};
