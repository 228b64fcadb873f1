#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The game's data tree, seen from the working directory the game runs in
// (its bin/ folder); every data path starts with it.
inline constexpr char kDataRoot[] = "../data/";

// The kinds of file the game reads from its data tree, each with a size
// limit of its own.
enum class DataKind { Model, Texture, Sound, Shader, Gui };

// The largest file of a kind that is read: a few times the largest file the
// asset generators make, so a damaged or substituted file cannot take
// gigabytes of memory.
std::size_t dataSizeLimit(DataKind kind);

// The bytes of a data file, or why there are none.
struct DataFile {
  std::vector<unsigned char> bytes;
  // Empty when the file was read; otherwise names the file and the reason.
  std::string error;
  // True when the file does not exist at all (as opposed to being refused
  // or unreadable).
  bool missing = false;

  bool ok() const { return error.empty(); }
};

// The one way the game reads a data file: open it (following links) without
// blocking, refuse anything that is not a regular file or is larger than
// the limit of its kind, and read it whole from the opened descriptor. So a
// FIFO, a device, a directory or a huge sparse file is refused at once
// instead of blocking, reading for ever or filling memory.
DataFile readDataFile(const std::string& path, DataKind kind);
DataFile readDataFile(const std::string& path, std::size_t limit, const char* kindName);
