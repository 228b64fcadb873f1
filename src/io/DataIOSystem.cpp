/*
 * Gives the model importer its files from memory. Open reads the whole file through readDataFile
 * and moves the bytes into a MemoryStream, or keeps the reason when that fails; the stream then
 * answers reads and seeks without touching the disk until Close deletes it.
 */
#include "io/DataIOSystem.h"

#include "io/DataFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// A file's bytes held in memory, read by the importer like a file.
class MemoryStream : public Assimp::IOStream {
 public:
  explicit MemoryStream(std::vector<unsigned char> bytes) : bytes(std::move(bytes)) {}

  // Copies whole items only: with 10 bytes left, a request for 3 items of 4 gives 2, and 2 bytes
  // stay unread. The position never passes the end, so the subtraction cannot wrap.
  std::size_t Read(void* buffer, std::size_t size, std::size_t count) override {
    if (size == 0) return 0;
    const std::size_t whole = std::min(count, (bytes.size() - position) / size);
    std::memcpy(buffer, bytes.data() + position, whole * size);
    position += whole * size;
    return whole;
  }
  std::size_t Write(const void*, std::size_t, std::size_t) override { return 0; }
  aiReturn Seek(std::size_t offset, aiOrigin origin) override {
    std::size_t base = 0;
    if (origin == aiOrigin_CUR) base = position;
    if (origin == aiOrigin_END) base = bytes.size();
    // Compared by subtraction so that a huge offset cannot overflow the sum; from the end only
    // offset 0 fits.
    if (offset > bytes.size() - base) return aiReturn_FAILURE;
    position = base + offset;
    return aiReturn_SUCCESS;
  }
  std::size_t Tell() const override { return position; }
  std::size_t FileSize() const override { return bytes.size(); }
  void Flush() override {}

 private:
  std::vector<unsigned char> bytes;
  std::size_t position = 0;
};

}  // namespace

bool DataIOSystem::Exists(const char* path) const {
  struct stat status {};
  return stat(path, &status) == 0;
}

Assimp::IOStream* DataIOSystem::Open(const char* path, const char* mode) {
  if (std::strpbrk(mode, "wa+")) return nullptr;
  DataFile file = readDataFile(path, DataKind::Model);
  if (!file.ok()) {
    error = file.error;
    return nullptr;
  }
  return new MemoryStream(std::move(file.bytes));
}

void DataIOSystem::Close(Assimp::IOStream* stream) { delete stream; }
