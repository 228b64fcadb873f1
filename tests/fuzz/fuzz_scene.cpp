// libFuzzer target: the conversion of imported scenes into the mesh arrays.
#include "fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzentry::convertScene(data, size);
  return 0;
}
