#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>

// A TGA image read by readTga.
struct TgaImage {
  std::unique_ptr<unsigned char[]> pixels;  // null when reading failed
  int width = 0;
  int height = 0;
  GLenum internalFormat = GL_RGB;
  GLenum pixelFormat = GL_RGB;
};

// Reads an uncompressed 8, 24 or 32 bit TGA image from size bytes in
// memory. Width and height keep the header's values even when the pixels
// cannot be read.
TgaImage readTgaFromMemory(const unsigned char* bytes, std::size_t size);

// Reads a TGA file by the rules of readTgaFromMemory, through readDataFile;
// a file refused there reads as no pixels, like a missing one.
TgaImage readTga(const std::string& path);

// Cache of the game's file textures, keyed by path (cube maps by their six
// paths); a file is read once per run.
class TextureManager {
 public:
  static TextureManager* instance();

  // A 2D texture from a TGA file, not cached.
  static GLuint load2dTexture(const std::string& path);

  GLuint getTexture(const std::string& path);
  // Faces +x, -x, +y, -y, +z, -z.
  GLuint getCubeTexture(const std::string& px, const std::string& nx, const std::string& py, const std::string& ny,
                        const std::string& pz, const std::string& nz);

 private:
  TextureManager() = default;
  std::map<std::string, GLuint> textures;
};

namespace CubeTexture {
// A cube map from six TGA files (faces +x, -x, +y, -y, +z, -z), not cached.
GLuint setupCubeTexture(const std::string& px, const std::string& nx, const std::string& py, const std::string& ny,
                        const std::string& pz, const std::string& nz);
}  // namespace CubeTexture
