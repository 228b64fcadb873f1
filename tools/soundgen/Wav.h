// Writes a buffer as a 16-bit PCM WAV file, the encoder's input.
#pragma once

#include <string>

#include "Synth.h"

namespace soundgen {

// Returns false (with errno set by the C library) when the file cannot be
// written.
bool writeWav(const std::string& path, const Buffer& buffer);

}  // namespace soundgen
