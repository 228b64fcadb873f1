#include "audio/Mp3Decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Bytes handed to the decoder at a time, and the most output one read gives.
constexpr std::size_t kInputPiece = 16 * 1024;
constexpr std::size_t kOutputPiece = 64 * 1024;
// Two channels of 16 bits.
constexpr std::size_t kFrameBytes = 4;

struct HandleDeleter {
  void operator()(mpg123_handle* handle) const {
    mpg123_close(handle);
    mpg123_delete(handle);
  }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

DecodedSound failure(const std::string& reason) {
  DecodedSound sound;
  sound.error = reason;
  return sound;
}

std::string secondsText(std::size_t frames, long rate) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(frames) / static_cast<double>(rate));
  return text;
}

// A decoder that reads from what it is fed, says nothing on the console and
// gives stereo 16-bit samples at the rate asked for, whatever the file's.
Handle openDecoder(long rate, std::string& reason) {
  int result = MPG123_OK;
  Handle handle(mpg123_new(nullptr, &result));
  if (!handle) {
    reason = std::string("the MP3 decoder cannot start: ") + mpg123_plain_strerror(result);
    return nullptr;
  }
  mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO | MPG123_GAPLESS, 0.0);
  mpg123_param(handle.get(), MPG123_FORCE_RATE, rate, 0.0);
  mpg123_format_none(handle.get());
  if (mpg123_format(handle.get(), rate, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK ||
      mpg123_open_feed(handle.get()) != MPG123_OK) {
    reason = std::string("the MP3 decoder cannot start: ") + mpg123_strerror(handle.get());
    return nullptr;
  }
  return handle;
}

}  // namespace

// The decoder is fed a piece of the file whenever it needs more, and its
// output is kept a piece at a time, each checked against the limit before
// it is kept; the pieces are joined once the whole file has decoded.
DecodedSound decodeMp3(const std::vector<unsigned char>& bytes, long rate, std::size_t maxFrames) {
  std::string reason;
  const Handle handle = openDecoder(rate, reason);
  if (!handle) return failure(reason);
  std::vector<std::vector<std::int16_t>> pieces;
  std::size_t frames = 0;
  std::size_t fed = 0;
  for (;;) {
    std::vector<std::int16_t> piece(kOutputPiece / sizeof(std::int16_t));
    std::size_t got = 0;
    const int result = mpg123_read(handle.get(), piece.data(), kOutputPiece, &got);
    frames += got / kFrameBytes;
    if (frames > maxFrames) {
      return failure("refused: it decodes to more than the " + secondsText(maxFrames, rate) + " a sound may have");
    }
    if (got > 0) {
      piece.resize(got / sizeof(std::int16_t));
      pieces.push_back(std::move(piece));
    }
    if (result == MPG123_NEED_MORE) {
      if (fed == bytes.size()) break;
      const std::size_t size = std::min(kInputPiece, bytes.size() - fed);
      if (mpg123_feed(handle.get(), bytes.data() + fed, size) != MPG123_OK) {
        return failure(std::string("cannot be decoded: ") + mpg123_strerror(handle.get()));
      }
      fed += size;
    } else if (result == MPG123_DONE) {
      break;
    } else if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
      return failure(std::string("cannot be decoded: ") + mpg123_strerror(handle.get()));
    }
  }
  if (frames == 0) return failure("refused: it holds no MP3 audio");
  // Only a header that counts the frames (as the encoder's gapless header
  // does) gives a length before the end.
  const off_t stated = mpg123_length(handle.get());
  if (stated > 0 && frames < static_cast<std::size_t>(stated)) {
    return failure("refused: it is cut short: it ends after " + secondsText(frames, rate) + " of the " +
                   secondsText(static_cast<std::size_t>(stated), rate) + " its header gives");
  }
  DecodedSound sound;
  sound.samples.reserve(frames * 2);
  for (const auto& piece : pieces) sound.samples.insert(sound.samples.end(), piece.begin(), piece.end());
  return sound;
}
