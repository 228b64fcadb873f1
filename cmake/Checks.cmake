# Checking builds. SPACEDUEL_SANITIZE builds the game's libraries, and with
# them everything that links them (game, tests), with AddressSanitizer and
# UndefinedBehaviorSanitizer; undefined behaviour ends the program so that
# a test cannot pass over it. The build-time generators stay plain: they
# only write the data. SPACEDUEL_FUZZ (clang only) adds the libFuzzer
# targets under tests/fuzz. SPACEDUEL_COVERAGE counts which lines and
# branches of the game's code run, at the suite's own optimisation, for
# scripts/coverage.

option(SPACEDUEL_SANITIZE "Build the game and its tests with ASan and UBSan" OFF)
option(SPACEDUEL_COVERAGE "Count the lines and branches of the game's code that run (gcov)" OFF)
option(SPACEDUEL_FUZZ "Build the libFuzzer targets of the data readers (clang)" OFF)

# float-cast-overflow is not part of "undefined": a float too large for the
# integer it is cast to (a cell index, a viewport size) is caught as well.
set(SPACEDUEL_SANITIZER_FLAGS
  -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow
  -fno-omit-frame-pointer)

if(SPACEDUEL_SANITIZE)
  # Line tables are all a report needs, and -O1 keeps its stack traces
  # whole; both build much faster than the release flags.
  foreach(library IN ITEMS spaceduel-base spaceduel-geometry spaceduel-scene spaceduel-physics spaceduel-game)
    target_compile_options(${library} PUBLIC ${SPACEDUEL_SANITIZER_FLAGS} -O1 -g1)
    target_link_options(${library} PUBLIC ${SPACEDUEL_SANITIZER_FLAGS})
  endforeach()
  # The game's libraries stay loaded until exit (the file says why); the
  # definition must be exported to replace the C library's for every
  # library, those loaded later by the GL loader included.
  target_sources(spaceduel PRIVATE ${PROJECT_SOURCE_DIR}/tests/sanitizers/keep_libraries.cpp)
  target_link_options(spaceduel PRIVATE -Wl,--export-dynamic-symbol=dlclose)
endif()

if(SPACEDUEL_COVERAGE)
  foreach(library IN ITEMS spaceduel-base spaceduel-geometry spaceduel-scene spaceduel-physics spaceduel-game)
    target_compile_options(${library} PRIVATE --coverage)
    target_link_options(${library} PUBLIC --coverage)
  endforeach()
  target_compile_options(spaceduel PRIVATE --coverage)
endif()

if(SPACEDUEL_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "SPACEDUEL_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
