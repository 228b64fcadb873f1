#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The samples of an MP3 file as the mixer plays them: signed 16-bit,
// interleaved stereo at one rate; or why there are none.
struct DecodedSound {
  std::vector<std::int16_t> samples;
  // Empty when the file decoded; otherwise the reason, without the path.
  std::string error;

  bool ok() const { return error.empty(); }
  std::size_t frames() const { return samples.size() / 2; }
};

// Decodes MP3 bytes piece by piece and stops as soon as the output passes
// maxFrames sample frames, so a file whose headers understate its length
// costs no more memory than the limit. A file that ends before the length
// its header gives is refused as cut short.
DecodedSound decodeMp3(const std::vector<unsigned char>& bytes, long rate, std::size_t maxFrames);
