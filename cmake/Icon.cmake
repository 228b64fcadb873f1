# The game's icon, drawn by the asset generator: an SVG for desktop menus
# (installed by Install.cmake), and the same picture at 64 by 64 pixels
# compiled into the game, which gives it to its window so that docks and task
# switchers show it beside the window's class. SPACEDUEL_ICON, the SVG's
# path, is set by the top folder, which installs it.
set(SPACEDUEL_WINDOW_ICON_SIZE 64)
set(SPACEDUEL_WINDOW_ICON_SOURCE "${CMAKE_BINARY_DIR}/generated/WindowIconPixels.cpp")
find_program(SPACEDUEL_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(SPACEDUEL_IMAGEMAGICK_CONVERT convert REQUIRED)

add_custom_command(
  OUTPUT "${SPACEDUEL_ICON}"
  COMMAND spaceduel-assetgen --icon "${SPACEDUEL_ICON}"
  DEPENDS spaceduel-assetgen
  COMMENT "Drawing the desktop icon"
  VERBATIM)
add_custom_target(spaceduel-icon ALL DEPENDS "${SPACEDUEL_ICON}")

set(window_icon_png "${CMAKE_BINARY_DIR}/generated/window-icon.png")
set(window_icon_rgba "${CMAKE_BINARY_DIR}/generated/window-icon.rgba")
add_custom_command(
  OUTPUT "${SPACEDUEL_WINDOW_ICON_SOURCE}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/generated"
  COMMAND "${SPACEDUEL_RSVG_CONVERT}" -w ${SPACEDUEL_WINDOW_ICON_SIZE} -h ${SPACEDUEL_WINDOW_ICON_SIZE}
          -o "${window_icon_png}" "${SPACEDUEL_ICON}"
  COMMAND "${SPACEDUEL_IMAGEMAGICK_CONVERT}" "${window_icon_png}" -depth 8 "RGBA:${window_icon_rgba}"
  COMMAND ${CMAKE_COMMAND} -DINPUT=${window_icon_rgba} -DOUTPUT=${SPACEDUEL_WINDOW_ICON_SOURCE}
          -DNAME=kWindowIconPixels -DHEADER=window/WindowIcon.h -P "${PROJECT_SOURCE_DIR}/cmake/EmbedBytes.cmake"
  DEPENDS "${SPACEDUEL_ICON}" "${PROJECT_SOURCE_DIR}/cmake/EmbedBytes.cmake" "${CMAKE_CURRENT_SOURCE_DIR}/window/WindowIcon.h"
  COMMENT "Drawing the window icon"
  VERBATIM)
