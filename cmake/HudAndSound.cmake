# The Hud's GUI library and skin, the audio library, and the sounds.
# Included once the spaceduel-game library exists; everything that runs the
# library gets the GUI data and the sounds as build dependencies.

find_package(PkgConfig REQUIRED)
pkg_check_modules(CEGUI REQUIRED IMPORTED_TARGET CEGUI-0 CEGUI-0-OPENGL)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
# The sounds are decoded by the game itself, a piece at a time, so that a
# file whose headers understate its length is stopped at the size limit.
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
# Only to keep ALSA quiet on machines without a sound card.
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
target_link_libraries(spaceduel-game PUBLIC PkgConfig::CEGUI PkgConfig::SDL2_MIXER PkgConfig::MPG123 PkgConfig::ALSA)

# GUI data: the TaharezLook skin and the DejaVuSans fonts it names, copied
# from the installed CEGUI into ../data/cegui/ beside bin/.
pkg_get_variable(CEGUI_DATAFILES CEGUI-0 datafiles)
set(SPACEDUEL_CEGUI_FILES
  schemes/TaharezLook.scheme
  imagesets/TaharezLook.imageset
  imagesets/TaharezLook.png
  looknfeel/TaharezLook.looknfeel
  fonts/DejaVuSans-10.font
  fonts/DejaVuSans-12.font
  fonts/DejaVuSans.ttf)
set(SPACEDUEL_CEGUI_OUTPUTS)
foreach(file IN LISTS SPACEDUEL_CEGUI_FILES)
  if(NOT EXISTS "${CEGUI_DATAFILES}/${file}")
    message(FATAL_ERROR "CEGUI data file ${CEGUI_DATAFILES}/${file} is missing: install libcegui-mk2-data")
  endif()
  if(file STREQUAL "looknfeel/TaharezLook.looknfeel")
    # The looks are copied with the title bar's caption area fitted to the
    # Hud's narrow frame windows.
    add_custom_command(
      OUTPUT "${SPACEDUEL_DATA_DIR}/cegui/${file}"
      COMMAND ${CMAKE_COMMAND} -DSOURCE=${CEGUI_DATAFILES}/${file} -DTARGET=${SPACEDUEL_DATA_DIR}/cegui/${file}
              -P ${PROJECT_SOURCE_DIR}/cmake/AdjustSkin.cmake
      DEPENDS "${CEGUI_DATAFILES}/${file}" "${PROJECT_SOURCE_DIR}/cmake/AdjustSkin.cmake"
      VERBATIM)
  else()
    # copy follows the font's symbolic link into the system font directory.
    add_custom_command(
      OUTPUT "${SPACEDUEL_DATA_DIR}/cegui/${file}"
      COMMAND ${CMAKE_COMMAND} -E copy "${CEGUI_DATAFILES}/${file}" "${SPACEDUEL_DATA_DIR}/cegui/${file}"
      DEPENDS "${CEGUI_DATAFILES}/${file}"
      VERBATIM)
  endif()
  list(APPEND SPACEDUEL_CEGUI_OUTPUTS "${SPACEDUEL_DATA_DIR}/cegui/${file}")
endforeach()
add_custom_target(spaceduel-cegui-data ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory "${SPACEDUEL_DATA_DIR}/cegui/layouts" "${SPACEDUEL_DATA_DIR}/cegui/lua_scripts"
  DEPENDS ${SPACEDUEL_CEGUI_OUTPUTS}
  COMMENT "Copying the CEGUI skin into ${SPACEDUEL_DATA_DIR}/cegui")

# Sounds: synthesised as WAV into the build tree, then encoded to MP3.
set(SPACEDUEL_SOUNDGEN_DIR "${PROJECT_SOURCE_DIR}/tools/soundgen")
add_executable(spaceduel-soundgen
  ${SPACEDUEL_SOUNDGEN_DIR}/main.cpp
  ${SPACEDUEL_SOUNDGEN_DIR}/Synth.cpp
  ${SPACEDUEL_SOUNDGEN_DIR}/Instruments.cpp
  ${SPACEDUEL_SOUNDGEN_DIR}/Effects.cpp
  ${SPACEDUEL_SOUNDGEN_DIR}/Music.cpp
  ${SPACEDUEL_SOUNDGEN_DIR}/Wav.cpp)
# Same samples whatever the build type: always optimised, strict IEEE maths.
target_compile_options(spaceduel-soundgen PRIVATE -O2 -fno-fast-math -ffp-contract=off)
# The sound ids and names, and nothing else of the game.
set(SPACEDUEL_SOUNDGEN_VIEW ${CMAKE_BINARY_DIR}/soundgen-view/audio)
file(MAKE_DIRECTORY ${SPACEDUEL_SOUNDGEN_VIEW})
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/audio/SoundId.h ${SPACEDUEL_SOUNDGEN_VIEW}/SoundId.h SYMBOLIC)
target_include_directories(spaceduel-soundgen PRIVATE ${CMAKE_BINARY_DIR}/soundgen-view)

find_program(LAME_EXECUTABLE lame REQUIRED)
# The sounds' names have one home, the game's list of sound ids.
set(SPACEDUEL_SOUND_ID_HEADER ${PROJECT_SOURCE_DIR}/src/audio/SoundId.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SPACEDUEL_SOUND_ID_HEADER})
file(READ ${SPACEDUEL_SOUND_ID_HEADER} SPACEDUEL_SOUND_ID_TEXT)
string(REGEX MATCH "kSoundNames\\[\\] = {[^}]*}" SPACEDUEL_SOUND_NAME_LIST "${SPACEDUEL_SOUND_ID_TEXT}")
string(REGEX MATCHALL "\"[a-z_]+\"" SPACEDUEL_SOUND_NAMES "${SPACEDUEL_SOUND_NAME_LIST}")
string(REPLACE "\"" "" SPACEDUEL_SOUND_NAMES "${SPACEDUEL_SOUND_NAMES}")
set(SPACEDUEL_WAV_DIR "${CMAKE_BINARY_DIR}/soundgen")
set(SPACEDUEL_SOUNDS_STAMP "${SPACEDUEL_DATA_DIR}/sounds/.sounds-stamp")
# Constant bit rate, no replay-gain scan: the same WAV always gives the
# same MP3. The encoder's gapless header lets the decoder trim its padding,
# so the music loops on the exact sample it was made to.
set(SPACEDUEL_ENCODE_COMMANDS)
foreach(name IN LISTS SPACEDUEL_SOUND_NAMES)
  list(APPEND SPACEDUEL_ENCODE_COMMANDS
    COMMAND ${LAME_EXECUTABLE} --quiet --noreplaygain --cbr -b 128
            "${SPACEDUEL_WAV_DIR}/${name}.wav" "${SPACEDUEL_DATA_DIR}/sounds/${name}.mp3")
endforeach()
add_custom_command(
  OUTPUT "${SPACEDUEL_SOUNDS_STAMP}"
  COMMAND spaceduel-soundgen "${SPACEDUEL_WAV_DIR}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${SPACEDUEL_DATA_DIR}/sounds"
  ${SPACEDUEL_ENCODE_COMMANDS}
  COMMAND ${CMAKE_COMMAND} -E touch "${SPACEDUEL_SOUNDS_STAMP}"
  DEPENDS spaceduel-soundgen
  COMMENT "Synthesising and encoding the sounds into ${SPACEDUEL_DATA_DIR}/sounds"
  VERBATIM)
add_custom_target(spaceduel-sounds ALL DEPENDS "${SPACEDUEL_SOUNDS_STAMP}")

add_dependencies(spaceduel-game spaceduel-cegui-data spaceduel-sounds)
