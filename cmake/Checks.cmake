# Checking builds. SPACEDUEL_SANITIZE builds the game's libraries, and with
# them everything that links them (game, tests), with AddressSanitizer and
# UndefinedBehaviorSanitizer; undefined behaviour ends the program so that
# a test cannot pass over it. The build-time generators stay plain: they
# only write the data. SPACEDUEL_FUZZ (clang only) adds the libFuzzer
# targets under tests/fuzz.

option(SPACEDUEL_SANITIZE "Build the game and its tests with ASan and UBSan" OFF)
option(SPACEDUEL_FUZZ "Build the libFuzzer targets of the data readers (clang)" OFF)

set(SPACEDUEL_SANITIZER_FLAGS
  -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

if(SPACEDUEL_SANITIZE)
  # Line tables are all a report needs, and -O1 keeps its stack traces
  # whole; both build much faster than the release flags.
  foreach(library IN ITEMS spaceduel-base spaceduel-geometry spaceduel-game)
    target_compile_options(${library} PUBLIC ${SPACEDUEL_SANITIZER_FLAGS} -O1 -g1)
    target_link_options(${library} PUBLIC ${SPACEDUEL_SANITIZER_FLAGS})
  endforeach()
endif()

if(SPACEDUEL_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "SPACEDUEL_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
