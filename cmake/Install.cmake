# cmake --install puts the game under a prefix as desktop games are
# installed: the executable beside a copy of its runtime tree in
# lib/spaceduel/ (bin/ and data/, so that ../data/ resolves as in the build),
# a launcher in bin/ that starts it from there, and the desktop entry,
# AppStream metadata and icon that menus and software centres read.
set(SPACEDUEL_APP_ID org.spaceduel.SpaceDuel)
set(SPACEDUEL_ICON "${CMAKE_BINARY_DIR}/${SPACEDUEL_APP_ID}.svg")
add_custom_command(
  OUTPUT "${SPACEDUEL_ICON}"
  COMMAND spaceduel-assetgen --icon "${SPACEDUEL_ICON}"
  DEPENDS spaceduel-assetgen
  COMMENT "Drawing the desktop icon"
  VERBATIM)
add_custom_target(spaceduel-icon ALL DEPENDS "${SPACEDUEL_ICON}")

install(TARGETS spaceduel RUNTIME DESTINATION lib/spaceduel/bin)
# The shader folder of the build's tree is a link into the sources (for the
# reload key); the installation gets the files themselves.
install(DIRECTORY "${SPACEDUEL_DATA_DIR}/" DESTINATION lib/spaceduel/data
  PATTERN shader EXCLUDE
  PATTERN ".*-stamp" EXCLUDE)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/data/shader/" DESTINATION lib/spaceduel/data/shader)
install(PROGRAMS "${PROJECT_SOURCE_DIR}/dist/spaceduel.sh" DESTINATION bin RENAME spaceduel)
install(FILES "${PROJECT_SOURCE_DIR}/dist/${SPACEDUEL_APP_ID}.desktop" DESTINATION share/applications)
install(FILES "${PROJECT_SOURCE_DIR}/dist/${SPACEDUEL_APP_ID}.metainfo.xml" DESTINATION share/metainfo)
install(FILES "${SPACEDUEL_ICON}" DESTINATION share/icons/hicolor/scalable/apps)
