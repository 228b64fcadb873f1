#include "io/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// Closes the descriptor on every way out of readDataFile.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd(fd) {}
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd; }

 private:
  int fd;
};

const char* kindName(DataKind kind) {
  switch (kind) {
    case DataKind::Model: return "model";
    case DataKind::Texture: return "texture";
    case DataKind::Sound: return "sound";
    case DataKind::Shader: return "shader source";
    case DataKind::Gui: return "GUI file";
  }
  return "data file";
}

// What a file that is not a regular one is, for the message.
const char* typeName(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "not a regular file";
}

// A limit as the message gives it.
std::string sizeText(std::size_t bytes) {
  return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MiB" : std::to_string(bytes) + " bytes";
}

DataFile failure(const std::string& path, const std::string& reason, bool missing = false) {
  DataFile file;
  file.error = path + ": " + reason;
  file.missing = missing;
  return file;
}

}  // namespace

// The generated textures and skybox faces are 3 MiB at most, models under
// 0.4 MiB, the music 0.6 MiB, shaders under 8 KiB and the GUI's font
// 0.75 MiB: each limit leaves room for larger art, not for gigabytes.
std::size_t dataSizeLimit(DataKind kind) {
  switch (kind) {
    case DataKind::Model: return 16 * kMiB;
    case DataKind::Texture: return 32 * kMiB;
    case DataKind::Sound: return 8 * kMiB;
    case DataKind::Shader: return 1 * kMiB;
    case DataKind::Gui: return 8 * kMiB;
  }
  return 0;
}

DataFile readDataFile(const std::string& path, DataKind kind) {
  return readDataFile(path, dataSizeLimit(kind), kindName(kind));
}

// O_NONBLOCK makes opening a FIFO without a writer return at once; the
// descriptor is then refused by its type before anything is read.
DataFile readDataFile(const std::string& path, std::size_t limit, const char* kindName) {
  const Descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) {
    const int error = errno;
    return failure(path, std::string("cannot be opened: ") + std::strerror(error), error == ENOENT);
  }
  struct stat status {};
  if (fstat(fd.get(), &status) != 0) return failure(path, std::string("cannot be examined: ") + std::strerror(errno));
  if (!S_ISREG(status.st_mode)) {
    return failure(path, std::string("refused: it is ") + typeName(status.st_mode) + ", not a regular file");
  }
  const auto size = static_cast<unsigned long long>(status.st_size);
  if (size > limit) {
    return failure(path, "refused: it is " + std::to_string(size) + " bytes, more than the " + sizeText(limit) + " a " +
                             kindName + " may have");
  }
  // The limit keeps this to tens of MiB; running out of memory for it ends
  // the game like any other allocation failure.
  DataFile file;
  file.bytes.resize(static_cast<std::size_t>(size));
  // A file that shrinks while it is read ends where the data ends; one that
  // grows is read only up to the size it had when examined.
  std::size_t done = 0;
  while (done < file.bytes.size()) {
    const ssize_t got = read(fd.get(), file.bytes.data() + done, file.bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return failure(path, std::string("cannot be read: ") + std::strerror(errno));
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  file.bytes.resize(done);
  return file;
}
