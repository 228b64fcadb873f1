// libFuzzer target: model import and its conversion into the mesh arrays.
#include "fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzentry::convertModelFile(data, size);
  return 0;
}
