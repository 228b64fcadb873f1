#include "render/TextureManager.h"

#include "io/DataFile.h"

#include <cstddef>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <utility>

namespace {

constexpr std::size_t kTgaHeaderSize = 18;

// Little-endian unsigned 16-bit value at offset.
int readUint16(const unsigned char* bytes, std::size_t offset) { return bytes[offset] | (bytes[offset + 1] << 8); }

// GL formats by pixel depth; false for depths the reader does not take.
bool formatsForDepth(int depth, GLenum& internalFormat, GLenum& pixelFormat) {
  switch (depth) {
    case 8: internalFormat = pixelFormat = GL_LUMINANCE; return true;
    case 24:
      internalFormat = GL_RGB;
      pixelFormat = GL_BGR;
      return true;
    case 32:
      internalFormat = GL_RGBA;
      pixelFormat = GL_BGRA;
      return true;
    default: return false;
  }
}

// Sets the filters, the s and t wrap modes and the unpack alignment that
// both texture kinds share.
void setTextureParameters(GLenum target, GLint minFilter, GLint wrap) {
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
  // Rows of 24-bit images need not be multiples of four bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

// Reads the file and uploads it as level 0 of target; false when the file
// could not be read. The level is then empty, as for a missing file: the
// header of a damaged file may claim up to 65535 x 65535 pixels, and storage
// of that size would cost gigabytes for contents nobody has.
bool uploadTga(GLenum target, const std::string& path) {
  const TgaImage image = readTga(path);
  const bool read = image.pixels != nullptr;
  glTexImage2D(target, 0, static_cast<GLint>(image.internalFormat), read ? image.width : 0, read ? image.height : 0, 0,
               image.pixelFormat, GL_UNSIGNED_BYTE, image.pixels.get());
  return read;
}

}  // namespace

// A header shorter than 18 bytes counts as unreadable and leaves the size
// at 0 x 0. So does an image of zero pixels. The pixel bytes are checked
// against the bytes there before the buffer is allocated, so a corrupt
// header cannot ask for gigabytes that are not there.
TgaImage readTgaFromMemory(const unsigned char* bytes, std::size_t size) {
  TgaImage image;
  if (size < kTgaHeaderSize) return image;
  image.width = readUint16(bytes, 12);
  image.height = readUint16(bytes, 14);

  const int depth = bytes[16];
  GLenum internalFormat = GL_RGB;
  GLenum pixelFormat = GL_RGB;
  if (!formatsForDepth(depth, internalFormat, pixelFormat)) return image;

  const std::size_t byteCount = static_cast<std::size_t>(depth / 8) * static_cast<std::size_t>(image.width) *
                                static_cast<std::size_t>(image.height);
  if (byteCount == 0 || size - kTgaHeaderSize < byteCount) return image;

  std::unique_ptr<unsigned char[]> pixels(new (std::nothrow) unsigned char[byteCount]);
  if (!pixels) return image;
  std::memcpy(pixels.get(), bytes + kTgaHeaderSize, byteCount);

  image.pixels = std::move(pixels);
  image.internalFormat = internalFormat;
  image.pixelFormat = pixelFormat;
  return image;
}

// A file that is there but refused or unreadable says why; a missing one
// is left to the caller's message.
TgaImage readTga(const std::string& path) {
  const DataFile file = readDataFile(path, DataKind::Texture);
  if (!file.ok() && !file.missing) std::cerr << file.error << '\n';
  return readTgaFromMemory(file.bytes.data(), file.bytes.size());
}

// The one manager, made on first use and kept for the whole run.
TextureManager* TextureManager::instance() {
  static TextureManager* const manager = new TextureManager();
  return manager;
}

// A mipmapped, repeating 2D texture; an unreadable file is reported and
// leaves an empty texture.
GLuint TextureManager::load2dTexture(const std::string& path) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  setTextureParameters(GL_TEXTURE_2D, GL_LINEAR, GL_REPEAT);
  if (!uploadTga(GL_TEXTURE_2D, path)) {
    std::cerr << "TextureManager::load2dTexture: Image loading failed for path " << path << '\n';
  }
  glGenerateMipmap(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

// The cached texture of path, loaded on the first request; failures are
// cached too, so they are reported once.
GLuint TextureManager::getTexture(const std::string& path) {
  const auto found = textures.find(path);
  if (found != textures.end()) return found->second;
  const GLuint texture = load2dTexture(path);
  textures.emplace(path, texture);
  return texture;
}

// The cached cube map of the six faces, keyed by their paths run together.
GLuint TextureManager::getCubeTexture(const std::string& px, const std::string& nx, const std::string& py,
                                      const std::string& ny, const std::string& pz, const std::string& nz) {
  const std::string key = px + nx + py + ny + pz + nz;
  const auto found = textures.find(key);
  if (found != textures.end()) return found->second;
  const GLuint texture = CubeTexture::setupCubeTexture(px, nx, py, ny, pz, nz);
  textures.emplace(key, texture);
  return texture;
}

namespace CubeTexture {

// A mipmapped, edge-clamped cube map; each unreadable face is reported and
// the others still load.
GLuint setupCubeTexture(const std::string& px, const std::string& nx, const std::string& py, const std::string& ny,
                        const std::string& pz, const std::string& nz) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
  setTextureParameters(GL_TEXTURE_CUBE_MAP, GL_LINEAR_MIPMAP_LINEAR, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  const std::string* const faces[] = {&px, &nx, &py, &ny, &pz, &nz};
  for (GLenum face = 0; face < 6; ++face) {
    const std::string& path = *faces[face];
    if (!uploadTga(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, path)) {
      std::cerr << "CubeTexture::setupCubeTexture - tga loading failed " << path << '\n';
    }
  }
  glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  return texture;
}

}  // namespace CubeTexture
