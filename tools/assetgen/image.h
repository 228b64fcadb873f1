// Float RGBA image and the TGA writer. Row 0 is the first row stored in the
// file, which is the bottom row in TGA's default order and GL's row 0 (t = 0).
#pragma once

#include <string>
#include <vector>

#include "vec.h"

namespace assetgen {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

class Image {
 public:
  Image(int width, int height) : w_(width), h_(height), px_(static_cast<size_t>(width) * height) {}

  int width() const { return w_; }
  int height() const { return h_; }
  Rgba& at(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
  const Rgba& at(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
  // Wrapping accessor for tileable textures.
  Rgba& wrapped(int x, int y) {
    x %= w_;
    y %= h_;
    return at(x < 0 ? x + w_ : x, y < 0 ? y + h_ : y);
  }

  void setRgb(int x, int y, Vec3 c) {
    Rgba& p = at(x, y);
    p.r = c.x;
    p.g = c.y;
    p.b = c.z;
  }
  Vec3 rgb(int x, int y) const {
    const Rgba& p = at(x, y);
    return {p.r, p.g, p.b};
  }

  // Writes an uncompressed TGA with the given bytes per pixel (1 grey, 3 BGR,
  // 4 BGRA). A tiny hashed dither keeps dark gradients free of banding.
  // Returns false when the file cannot be written.
  bool writeTga(const std::string& path, int bytesPerPixel, unsigned ditherSeed = 0) const;

 private:
  int w_, h_;
  std::vector<Rgba> px_;
};

}  // namespace assetgen
