/*
 * Looks for the folders the game cannot run without and puts the missing ones into one message.
 */
#include "core/DataTree.h"

#include "io/DataFile.h"

#include <system_error>

namespace datatree {

namespace {

constexpr const char* kRequired[] = {"shader", "models", "textures", "cegui"};

}  // namespace

std::string missingDataMessage(const std::filesystem::path& workingDirectory) {
  // Works on the text of the path only: /game/build/bin gives /game/build/data, and parent_path
  // drops the closing slash.
  const std::filesystem::path data = (workingDirectory / kDataRoot).lexically_normal().parent_path();
  std::string missing;
  for (const char* folder : kRequired) {
    std::error_code error;
    // With an error code, a folder that cannot be examined counts as missing instead of throwing.
    if (std::filesystem::is_directory(data / folder, error)) continue;
    missing += (missing.empty() ? "" : ", ") + std::string(folder) + "/";
  }
  if (missing.empty()) return {};
  std::error_code error;
  const std::string what = std::filesystem::is_directory(data, error) ? "lacks " + missing : "is missing";
  return "Game data " + data.string() + "/ " + what + " (working directory " + workingDirectory.string() +
         "): run spaceduel from build/bin, or start the installed game with its launcher";
}

}  // namespace datatree
