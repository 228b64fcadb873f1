/*
 * Assembles the complete file image in memory, byte by byte, so the result doesn't depend on the
 * machine's byte order, then writes it out in one call.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace soundgen {

namespace {

// Appends an integer in little-endian byte order, as RIFF wants.
void putLittleEndian(std::vector<unsigned char>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// tag needs at least four characters; its terminating zero is not copied.
void putTag(std::vector<unsigned char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

// A canonical 44-byte header followed by the clipped, rounded samples.
bool writeWav(const std::string& path, const Buffer& buffer) {
  const uint32_t channels = static_cast<uint32_t>(buffer.channels());
  // samples() already counts every channel, so only the two bytes per sample are multiplied in.
  const uint32_t dataBytes = static_cast<uint32_t>(buffer.samples().size() * 2);
  std::vector<unsigned char> out;
  out.reserve(44 + dataBytes);
  putTag(out, "RIFF");
  // Counts what follows this field: the 44 header bytes less the first 8, plus the samples.
  putLittleEndian(out, 36 + dataBytes, 4);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  putLittleEndian(out, 16, 4);
  putLittleEndian(out, 1, 2);
  putLittleEndian(out, channels, 2);
  putLittleEndian(out, kSampleRate, 4);
  putLittleEndian(out, kSampleRate * channels * 2, 4);
  putLittleEndian(out, channels * 2, 2);
  putLittleEndian(out, 16, 2);
  putTag(out, "data");
  putLittleEndian(out, dataBytes, 4);
  for (double s : buffer.samples()) {
    // Full scale maps to 32767 and -32767, so the value always fits 16 bits.
    const long value = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
    putLittleEndian(out, static_cast<uint32_t>(static_cast<int16_t>(value)), 2);
  }

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // fclose comes first so the file is closed even after a short write; it also flushes, so its
  // failure counts too.
  return std::fclose(file) == 0 && written;
}

}  // namespace soundgen
