#pragma once

#include <cstddef>
#include <cstdint>

// The game's readers of outside data, each fed one input the way the
// fuzzer hands it out. The fuzz targets and the fixture replay in the unit
// suite call the same functions. A reader may refuse an input; breaking a
// promise it makes to the game throws std::logic_error.
namespace fuzzentry {

// The input is a TGA file.
void readTgaImage(const uint8_t* data, std::size_t size);

// The first byte picks the importer (even: OBJ, odd: COLLADA); the rest is
// the model file.
void convertModelFile(const uint8_t* data, std::size_t size);

// The input describes a scene as an importer might hand it out (meshes,
// vertex counts, faces of any size, indices in and out of range), which
// reaches the conversion's corners far faster than file formats do.
void convertScene(const uint8_t* data, std::size_t size);

}  // namespace fuzzentry
