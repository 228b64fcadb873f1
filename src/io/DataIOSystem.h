#pragma once

#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>

#include <string>

// The model importer's file access: every file it opens (the model and the
// files the model names) is read whole through readDataFile, so the
// importer never sees a FIFO, a device or a file beyond the model limit.
class DataIOSystem : public Assimp::IOSystem {
 public:
  // True for any path that names something, so that a refused file reaches
  // Open and its reason is kept.
  bool Exists(const char* path) const override;
  char getOsSeparator() const override { return '/'; }
  // Read-only: a mode that writes is refused.
  Assimp::IOStream* Open(const char* path, const char* mode) override;
  void Close(Assimp::IOStream* stream) override;

  // Why the last file that could not be opened was refused; empty when
  // every file opened.
  const std::string& lastError() const { return error; }

 private:
  std::string error;
};
