// libFuzzer target: the TGA reader.
#include "fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzentry::readTgaImage(data, size);
  return 0;
}
