/*
 * Turns the float image into TGA bytes in memory and then writes them to disk in one go. Each
 * pixel gets one shared dither offset before its channels are rounded to bytes. Success needs both
 * a complete write and a clean close.
 */
#include "image.h"

#include <cstdio>
#include <cstdint>

#include "rng.h"

namespace assetgen {
namespace {

// The cast truncates, so adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128. Clamping
// comes first because casting an out-of-range float is undefined.
inline uint8_t quantize(float v, float dither) {
  float s = v * 255.0f + 0.5f + dither;
  if (s < 0) s = 0;
  if (s > 255) s = 255;
  return static_cast<uint8_t>(s);
}

}  // namespace

bool Image::writeTga(const std::string& path, int bytesPerPixel, unsigned ditherSeed) const {
  if (bytesPerPixel != 1 && bytesPerPixel != 3 && bytesPerPixel != 4) return false;
  std::vector<uint8_t> out;
  out.reserve(18 + static_cast<size_t>(w_) * h_ * bytesPerPixel);
  uint8_t header[18] = {};
  header[2] = bytesPerPixel == 1 ? 3 : 2;  // grey or true colour, uncompressed
  header[12] = static_cast<uint8_t>(w_ & 0xff);
  header[13] = static_cast<uint8_t>(w_ >> 8);
  header[14] = static_cast<uint8_t>(h_ & 0xff);
  header[15] = static_cast<uint8_t>(h_ >> 8);
  header[16] = static_cast<uint8_t>(bytesPerPixel * 8);
  header[17] = bytesPerPixel == 4 ? 8 : 0;  // alpha bits; origin bottom-left
  out.insert(out.end(), header, header + 18);

  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < w_; ++x) {
      const Rgba& p = at(x, y);
      float d = 0;
      // Seed 0 turns dithering off. The offset depends only on position and seed, so repeated runs
      // match.
      if (ditherSeed) {
        uint32_t h = hash3(x, y, 0, ditherSeed);
        d = (hashUnit(h) + hashUnit(hash32(h)) - 1.0f) * 0.5f;
      }
      if (bytesPerPixel == 1) {
        out.push_back(quantize(0.299f * p.r + 0.587f * p.g + 0.114f * p.b, d));
      } else {
        out.push_back(quantize(p.b, d));
        out.push_back(quantize(p.g, d));
        out.push_back(quantize(p.r, d));
        if (bytesPerPixel == 4) out.push_back(quantize(p.a, d));
      }
    }
  }

  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  size_t written = std::fwrite(out.data(), 1, out.size(), f);
  bool ok = std::fclose(f) == 0 && written == out.size();
  return ok;
}

}  // namespace assetgen
