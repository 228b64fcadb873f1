#include "hud/DataResourceProvider.h"
#include "io/DataFile.h"
#include "io/DataIOSystem.h"
#include "support/NamedCase.h"
#include "support/TemporaryFolder.h"

#include <CEGUI/Exceptions.h>
#include <assimp/IOStream.hpp>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A temporary directory, removed with everything in it.
class ScratchDirectory {
 public:
  std::string path(const std::string& name) const { return folder / name; }
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
    return path(name);
  }

 private:
  const TemporaryFolder folder{"datafile"};
};

// What stands where a data file should be.
enum class Stand { Directory, Fifo, Socket, Endless, Sparse, Missing };

// Puts a thing of that kind at path.
void make(Stand stand, const std::string& path) {
  switch (stand) {
    case Stand::Directory: fs::create_directory(path); break;
    case Stand::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
    case Stand::Socket: {
      // A socket bound to the path stays there after it is closed.
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      ASSERT_LT(path.size(), sizeof(address.sun_path));
      path.copy(address.sun_path, path.size());
      const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
      ASSERT_GE(socket, 0);
      EXPECT_EQ(bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
      close(socket);
      break;
    }
    case Stand::Endless: fs::create_symlink("/dev/zero", path); break;
    case Stand::Sparse:
      std::ofstream(path).close();
      fs::resize_file(path, 2ull << 30);
      break;
    case Stand::Missing: break;
  }
}

struct RefusedCase : testsupport::NamedCase {
  Stand stand;
  const char* reason;
};

class DataFileRefusal : public testing::TestWithParam<RefusedCase> {};

// Each is refused at once (a FIFO nobody writes to would block a plain
// open, /dev/zero never ends, the sparse file would take 2 GiB) with the
// file and the reason named; only a file that is not there counts as
// missing.
TEST_P(DataFileRefusal, IsRefusedAtOnceNamingFileAndReason) {
  const RefusedCase& c = GetParam();
  const ScratchDirectory dir;
  const std::string path = dir.path("face.tga");
  make(c.stand, path);

  const DataFile file = readDataFile(path, DataKind::Texture);
  EXPECT_FALSE(file.ok());
  EXPECT_TRUE(file.bytes.empty());
  EXPECT_EQ(file.missing, c.stand == Stand::Missing);
  EXPECT_EQ(file.error.rfind(path + ": ", 0), 0u) << file.error;
  EXPECT_NE(file.error.find(c.reason), std::string::npos) << file.error;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DataFileRefusal,
    testing::Values(RefusedCase{"directory", Stand::Directory, "refused: it is a directory, not a regular file"},
                    RefusedCase{"fifo", Stand::Fifo, "refused: it is a FIFO, not a regular file"},
                    // A socket cannot be opened at all.
                    RefusedCase{"socket", Stand::Socket, "cannot be opened: No such device or address"},
                    RefusedCase{"endless", Stand::Endless, "refused: it is a character device, not a regular file"},
                    RefusedCase{"sparse", Stand::Sparse,
                                "refused: it is 2147483648 bytes, more than the 32 MiB a texture may have"},
                    RefusedCase{"missing", Stand::Missing, "cannot be opened: No such file or directory"}),
    testing::PrintToStringParamName());

// The importer reads a model through the game's file access: it tells
// where it reads (an importer may note a place and come back to it), seeks
// only within the file, and never writes.
TEST(DataIOSystem, StreamTellsWhereItReadsAndNeverWrites) {
  const ScratchDirectory folder;
  const std::string path = folder.write("m.obj", "v 1 2 3\n");
  DataIOSystem files;
  EXPECT_EQ(files.Open(path.c_str(), "wb"), nullptr);
  Assimp::IOStream* stream = files.Open(path.c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->FileSize(), 8u);
  char head[2] = {};
  EXPECT_EQ(stream->Read(head, 1, 2), 2u);
  EXPECT_EQ(stream->Tell(), 2u);
  EXPECT_EQ(stream->Seek(3, aiOrigin_CUR), aiReturn_SUCCESS);
  EXPECT_EQ(stream->Tell(), 5u);
  EXPECT_EQ(stream->Seek(4, aiOrigin_CUR), aiReturn_FAILURE);
  EXPECT_EQ(stream->Tell(), 5u);
  EXPECT_EQ(stream->Seek(0, aiOrigin_END), aiReturn_SUCCESS);
  EXPECT_EQ(stream->Tell(), 8u);
  EXPECT_EQ(stream->Write("x", 1, 1), 0u);
  stream->Flush();
  files.Close(stream);
  std::ifstream reread(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reread), {}), "v 1 2 3\n");
}

TEST(DataFile, ReadsARegularFileWholeThroughALink) {
  const ScratchDirectory dir;
  const std::string target = dir.write("model.obj", std::string("v 0 0 0\n\0tail", 14));
  fs::create_symlink(target, dir.path("link.obj"));

  const DataFile file = readDataFile(dir.path("link.obj"), DataKind::Model);
  ASSERT_TRUE(file.ok()) << file.error;
  EXPECT_EQ(std::string(file.bytes.begin(), file.bytes.end()), std::string("v 0 0 0\n\0tail", 14));
}

TEST(DataFile, TakesAFileOfExactlyTheLimitAndRefusesOneByteMore) {
  const ScratchDirectory dir;
  EXPECT_TRUE(readDataFile(dir.write("at.txt", "12345"), 5, "test file").ok());
  const DataFile over = readDataFile(dir.write("over.txt", "123456"), 5, "test file");
  EXPECT_EQ(over.error, dir.path("over.txt") + ": refused: it is 6 bytes, more than the 5 bytes a test file may have");
}

// Every limit holds the largest file its kind has in the game with room to
// spare, and none comes near a gigabyte.
TEST(DataFile, LimitsAreTensOfMegabytesAtMost) {
  for (const DataKind kind : {DataKind::Model, DataKind::Texture, DataKind::Sound, DataKind::Shader, DataKind::Gui}) {
    EXPECT_GE(dataSizeLimit(kind), 1u << 20);
    EXPECT_LE(dataSizeLimit(kind), 64u << 20);
  }
}

// The GUI's files go through the same rule: a refused one becomes the GUI
// library's file error, which ends the game like a missing skin file.
TEST(DataResourceProvider, RefusedFileIsAFileErrorAndARegularOneLoads) {
  const ScratchDirectory dir;
  DataResourceProvider provider;
  provider.setResourceGroupDirectory("fonts", dir.path(""));
  make(Stand::Endless, dir.path("DejaVuSans.ttf"));
  dir.write("DejaVuSans-10.font", "<Font/>");

  CEGUI::RawDataContainer data;
  try {
    provider.loadRawDataContainer("DejaVuSans.ttf", data, "fonts");
    ADD_FAILURE() << "an endless device was read";
  } catch (const CEGUI::FileIOException& error) {
    EXPECT_NE(error.getMessage().find("DejaVuSans.ttf: refused: it is a character device"), CEGUI::String::npos)
        << error.getMessage();
  }
  EXPECT_THROW(provider.loadRawDataContainer("absent.font", data, "fonts"), CEGUI::FileIOException);

  provider.loadRawDataContainer("DejaVuSans-10.font", data, "fonts");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.getDataPtr()), data.getSize()), "<Font/>");
  provider.unloadRawDataContainer(data);
  EXPECT_EQ(data.getDataPtr(), nullptr);
}

}  // namespace
