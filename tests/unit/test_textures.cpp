#include "render/TextureManager.h"
#include "support/NamedCase.h"
#include "support/GlTest.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

constexpr int kTrueColour = 2;
constexpr int kGrey = 3;
constexpr int kRunLength = 10;

// A TGA file: the 18-byte header of the given image type, size and depth,
// then the payload as it stands.
Bytes tga(int type, int width, int height, int depth, const Bytes& payload) {
  Bytes bytes(18 + payload.size(), 0);
  std::copy(payload.begin(), payload.end(), bytes.begin() + 18);
  bytes[2] = static_cast<unsigned char>(type);
  bytes[12] = static_cast<unsigned char>(width & 0xff);
  bytes[13] = static_cast<unsigned char>(width >> 8);
  bytes[14] = static_cast<unsigned char>(height & 0xff);
  bytes[15] = static_cast<unsigned char>(height >> 8);
  bytes[16] = static_cast<unsigned char>(depth);
  return bytes;
}

// 1, 2, 3, ... count.
Bytes counting(int count) {
  Bytes bytes(count);
  for (int i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(i + 1);
  return bytes;
}

// The first count bytes of a file.
Bytes cut(const Bytes& bytes, size_t count) { return Bytes(bytes.begin(), bytes.begin() + count); }

// A private directory for one test's image files, removed afterwards.
class TgaDirectory {
 public:
  // The path of name, with the bytes written there unless absent.
  std::string file(const std::string& name, const std::optional<Bytes>& bytes) const {
    const std::string path = folder / name;
    if (bytes) {
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<long>(bytes->size()));
    }
    return path;
  }

 private:
  const TemporaryFolder folder{"tga"};
};

const Bytes kRgb3x2 = tga(kTrueColour, 3, 2, 24, counting(18));

struct ReadCase : testsupport::NamedCase {
  std::optional<Bytes> file;  // absent: no file at all
  int width;
  int height;
  std::optional<Bytes> pixels;  // absent: reading fails
  GLenum internalFormat;
  GLenum pixelFormat;
};

class TgaReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(TgaReadTest, ReadsTheSimpleSubsetAndRefusesTheRest) {
  const ReadCase& c = GetParam();
  const TgaDirectory dir;
  const TgaImage image = readTga(dir.file("image.tga", c.file));
  ASSERT_EQ(image.width, c.width);
  ASSERT_EQ(image.height, c.height);
  EXPECT_EQ(image.internalFormat, c.internalFormat);
  EXPECT_EQ(image.pixelFormat, c.pixelFormat);
  if (!c.pixels) {
    EXPECT_EQ(image.pixels, nullptr);
    return;
  }
  ASSERT_NE(image.pixels, nullptr);
  EXPECT_EQ(Bytes(image.pixels.get(), image.pixels.get() + c.pixels->size()), *c.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TgaReadTest,
    testing::Values(
        ReadCase{"rgb3x2", kRgb3x2, 3, 2, counting(18), GL_RGB, GL_BGR},
        ReadCase{"bgra2x1", tga(kTrueColour, 2, 1, 32, counting(8)), 2, 1, counting(8), GL_RGBA, GL_BGRA},
        ReadCase{"grey3x1", tga(kGrey, 3, 1, 8, counting(3)), 3, 1, counting(3), GL_LUMINANCE, GL_LUMINANCE},
        // A footer after the pixels is not read.
        ReadCase{"trailingBytes", tga(kTrueColour, 1, 1, 24, counting(30)), 1, 1, counting(3), GL_RGB, GL_BGR},
        // Run-length data is taken as raw pixels when there are enough bytes...
        ReadCase{"runLengthAsRaw", tga(kRunLength, 2, 1, 24, counting(6)), 2, 1, counting(6), GL_RGB, GL_BGR},
        // ...and fails when the packets are shorter than the raw image.
        ReadCase{"runLengthShort", tga(kRunLength, 4, 1, 24, {0x83, 10, 20, 30}), 4, 1, std::nullopt, GL_RGB, GL_RGB},
        ReadCase{"missing", std::nullopt, 0, 0, std::nullopt, GL_RGB, GL_RGB},
        ReadCase{"empty", Bytes{}, 0, 0, std::nullopt, GL_RGB, GL_RGB},
        // A cut header gives no size at all.
        ReadCase{"headerCut", cut(kRgb3x2, 17), 0, 0, std::nullopt, GL_RGB, GL_RGB},
        ReadCase{"pixelsCut", cut(kRgb3x2, 35), 3, 2, std::nullopt, GL_RGB, GL_RGB},
        ReadCase{"depth16", tga(kTrueColour, 3, 2, 16, counting(12)), 3, 2, std::nullopt, GL_RGB, GL_RGB},
        ReadCase{"zeroWidth", tga(kTrueColour, 0, 5, 24, {}), 0, 5, std::nullopt, GL_RGB, GL_RGB},
        // 17 GB announced, 16 bytes there: refused without allocating.
        ReadCase{"huge", tga(kTrueColour, 65535, 65535, 32, counting(16)), 65535, 65535, std::nullopt, GL_RGB, GL_RGB}),
    testing::PrintToStringParamName());

// Reads the image with at most 1 GB more address space than is mapped now
// and exits with 0 when the reader gave up without reading any size.
[[noreturn]] void readWithLittleMemory(const std::string& path) {
  std::ifstream statm("/proc/self/statm");
  rlim_t mappedPages = 0;
  statm >> mappedPages;
  const rlim_t limit = mappedPages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (1ull << 30);
  const rlimit addressSpace{limit, limit};
  setrlimit(RLIMIT_AS, &addressSpace);
  const TgaImage image = readTga(path);
  std::exit(image.pixels == nullptr && image.width == 0 ? 0 : 1);
}

// A 17 GB image that is really there (a sparse file): refused by its size
// before anything is allocated, instead of ending the process. The child
// is forked at the check, so the directory is removed by this process.
TEST(TgaReadDeathTest, ImageBeyondTheSizeLimitIsRefusedBeforeAllocating) {
  const TgaDirectory dir;
  const std::string path = dir.file("huge.tga", tga(kTrueColour, 65535, 65535, 32, {}));
  std::filesystem::resize_file(path, 18 + 4ull * 65535 * 65535);
  EXPECT_EXIT(readWithLittleMemory(path), testing::ExitedWithCode(0), "");
}

class TextureTest : public GlTest {
 protected:
  // Starts without errors left by earlier GL work in this process.
  void SetUp() override {
    while (glGetError() != GL_NO_ERROR) {
    }
  }

  // Size of level 0 of the bound texture's target (or cube face).
  static std::pair<GLint, GLint> levelSize(GLenum target) {
    GLint width = -1;
    GLint height = -1;
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_HEIGHT, &height);
    return {width, height};
  }

  TgaDirectory dir;
};

struct UploadCase : testsupport::NamedCase {
  Bytes file;
  GLenum internalFormat;
  Bytes rgba;  // level 0 read back as RGBA
};

class TextureUploadTest : public TextureTest, public testing::WithParamInterface<UploadCase> {};

// Channels come back swapped from file order, which shows the BGR(A)
// upload; the 3 x 2 image has 9-byte rows, which shows the unpack alignment.
TEST_P(TextureUploadTest, UploadsWithTheFormatOfItsDepth) {
  const UploadCase& c = GetParam();
  const GLuint texture = TextureManager::load2dTexture(dir.file("image.tga", c.file));
  glBindTexture(GL_TEXTURE_2D, texture);
  GLint internalFormat = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
  EXPECT_EQ(static_cast<GLenum>(internalFormat), c.internalFormat);
  Bytes rgba(c.rgba.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  EXPECT_EQ(rgba, c.rgba);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(
    Depths, TextureUploadTest,
    testing::Values(UploadCase{"rgb3x2", kRgb3x2, GL_RGB, {3,  2,  1,  255, 6,  5,  4,  255, 9,  8,  7,  255,
                                                           12, 11, 10, 255, 15, 14, 13, 255, 18, 17, 16, 255}},
                    UploadCase{"bgra2x1", tga(kTrueColour, 2, 1, 32, counting(8)), GL_RGBA, {3, 2, 1, 4, 7, 6, 5, 8}},
                    UploadCase{"grey3x1",
                               tga(kGrey, 3, 1, 8, {10, 20, 30}),
                               GL_LUMINANCE,
                               {10, 0, 0, 255, 20, 0, 0, 255, 30, 0, 0, 255}}),
    testing::PrintToStringParamName());

struct FailureCase : testsupport::NamedCase {
  std::optional<Bytes> file;
};

class TextureFailureTest : public TextureTest, public testing::WithParamInterface<FailureCase> {};

// The texture is empty whatever size the header claims, and the game goes
// on.
TEST_P(TextureFailureTest, ReportsTheFileAndKeepsAnEmptyTexture) {
  const FailureCase& c = GetParam();
  const std::string path = dir.file("broken.tga", c.file);
  testing::internal::CaptureStderr();
  const GLuint texture = TextureManager::load2dTexture(path);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "TextureManager::load2dTexture: Image loading failed for path " + path + "\n");
  ASSERT_TRUE(glIsTexture(texture));
  glBindTexture(GL_TEXTURE_2D, texture);
  EXPECT_EQ(levelSize(GL_TEXTURE_2D), std::make_pair(0, 0));
  glBindTexture(GL_TEXTURE_2D, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Files, TextureFailureTest,
                         testing::Values(FailureCase{"missing", std::nullopt},
                                         FailureCase{"headerCut", cut(kRgb3x2, 10)},
                                         FailureCase{"pixelsCut", cut(kRgb3x2, 35)},
                                         FailureCase{"depth16", tga(kTrueColour, 3, 2, 16, counting(12))},
                                         FailureCase{"zeroWidth", tga(kTrueColour, 0, 5, 24, {})},
                                         // A header alone, claiming 192 MB of pixels.
                                         FailureCase{"headerOfALargeImage", tga(kTrueColour, 8192, 8192, 24, {})}),
                         testing::PrintToStringParamName());

// A FIFO in place of the image would block the reader for ever: it is
// refused, said why, and the texture is empty like that of a missing file.
TEST_F(TextureTest, RefusedFileSaysWhyAndLeavesAnEmptyTexture) {
  const std::string path = dir.file("fifo.tga", std::nullopt);
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  testing::internal::CaptureStderr();
  const GLuint texture = TextureManager::load2dTexture(path);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            path +
                ": refused: it is a FIFO, not a regular file\n"
                "TextureManager::load2dTexture: Image loading failed for path " +
                path + "\n");
  glBindTexture(GL_TEXTURE_2D, texture);
  EXPECT_EQ(levelSize(GL_TEXTURE_2D), std::make_pair(0, 0));
  glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(TextureTest, CacheReadsEachPathOnceAndReportsAFailureOnce) {
  TextureManager& manager = *TextureManager::instance();
  const std::string image = dir.file("image.tga", kRgb3x2);
  const std::string other = dir.file("other.tga", kRgb3x2);
  const std::string missing = dir.file("missing.tga", std::nullopt);

  const GLuint first = manager.getTexture(image);
  EXPECT_EQ(manager.getTexture(image), first);
  EXPECT_NE(manager.getTexture(other), first);

  testing::internal::CaptureStderr();
  const GLuint broken = manager.getTexture(missing);
  EXPECT_EQ(manager.getTexture(missing), broken);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "TextureManager::load2dTexture: Image loading failed for path " + missing + "\n");
}

// Six 2 x 2 faces of one colour each, the -y face missing.
class CubeTextureTest : public TextureTest {
 protected:
  void SetUp() override {
    const char* const names[] = {"px", "nx", "py", "ny", "pz", "nz"};
    for (int i = 0; i < 6; ++i) {
      const unsigned char shade = static_cast<unsigned char>(40 * (i + 1));
      const Bytes bgr = {shade, 0, 0, shade, 0, 0, shade, 0, 0, shade, 0, 0};
      faces[i] = dir.file(std::string(names[i]) + ".tga",
                          i == kMissingFace ? std::nullopt : std::optional<Bytes>(tga(kTrueColour, 2, 2, 24, bgr)));
    }
  }

  GLuint cube() {
    return TextureManager::instance()->getCubeTexture(faces[0], faces[1], faces[2], faces[3], faces[4], faces[5]);
  }

  static constexpr int kMissingFace = 3;
  std::string faces[6];
};

TEST_F(CubeTextureTest, MissingFaceIsReportedOnceAndTheOthersLoad) {
  testing::internal::CaptureStderr();
  const GLuint texture = cube();
  EXPECT_EQ(cube(), texture);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "CubeTexture::setupCubeTexture - tga loading failed " + faces[kMissingFace] + "\n");

  glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
  for (int i = 0; i < 6; ++i) {
    const GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X + i;
    const int side = i == kMissingFace ? 0 : 2;
    EXPECT_EQ(levelSize(face), std::make_pair(side, side)) << "face " << i;
    if (side == 0) continue;
    Bytes rgb(12);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(face, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    const unsigned char shade = static_cast<unsigned char>(40 * (i + 1));
    EXPECT_EQ(rgb, (Bytes{0, 0, shade, 0, 0, shade, 0, 0, shade, 0, 0, shade})) << "face " << i;
  }
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

}  // namespace
