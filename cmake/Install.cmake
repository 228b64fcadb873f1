# cmake --install puts the game under a prefix as desktop games are
# installed: the executable in a private folder's bin/, beside its runtime
# tree data/ (so that ../data/ resolves as in the build), a launcher that
# starts it from there, the manual page, and the desktop entry, AppStream
# metadata and icon that menus and software centres read.
#
# By default everything private is in lib/spaceduel/ and the launcher in
# bin/, and the installation can be moved as a whole. A distribution sets
# its own places, e.g. Debian's games: launcher in games/, game in
# lib/games/spaceduel/, data in share/games/spaceduel/; the game's folder
# then gets a relative link named data to the data's place.
set(SPACEDUEL_INSTALL_LAUNCHER_DIR bin CACHE STRING "Folder of the launcher, under the prefix")
set(SPACEDUEL_INSTALL_GAME_DIR lib/spaceduel CACHE STRING "Private folder of the game, under the prefix")
set(SPACEDUEL_INSTALL_DATA_DIR "${SPACEDUEL_INSTALL_GAME_DIR}/data" CACHE STRING
    "Folder of the game's data tree, under the prefix")


# Paths between the installed folders, worked out under a stand-in prefix.
file(RELATIVE_PATH SPACEDUEL_LAUNCHER_TO_GAME "/prefix/${SPACEDUEL_INSTALL_LAUNCHER_DIR}"
     "/prefix/${SPACEDUEL_INSTALL_GAME_DIR}/bin")
file(RELATIVE_PATH SPACEDUEL_GAME_TO_DATA "/prefix/${SPACEDUEL_INSTALL_GAME_DIR}"
     "/prefix/${SPACEDUEL_INSTALL_DATA_DIR}")
configure_file("${PROJECT_SOURCE_DIR}/dist/spaceduel.sh.in" "${CMAKE_BINARY_DIR}/dist/spaceduel" @ONLY)
# The manual page names the places of this installation.
set(SPACEDUEL_MAN_LAUNCHER "${CMAKE_INSTALL_PREFIX}/${SPACEDUEL_INSTALL_LAUNCHER_DIR}/spaceduel")
set(SPACEDUEL_MAN_GAME "${CMAKE_INSTALL_PREFIX}/${SPACEDUEL_INSTALL_GAME_DIR}")
set(SPACEDUEL_MAN_DATA "${CMAKE_INSTALL_PREFIX}/${SPACEDUEL_INSTALL_DATA_DIR}")
configure_file("${PROJECT_SOURCE_DIR}/dist/spaceduel.6.in" "${CMAKE_BINARY_DIR}/dist/spaceduel.6" @ONLY)

install(TARGETS spaceduel RUNTIME DESTINATION "${SPACEDUEL_INSTALL_GAME_DIR}/bin")
# The shader folder of the build's tree is a link into the sources (for the
# reload key); the installation gets the files themselves.
install(DIRECTORY "${SPACEDUEL_DATA_DIR}/" DESTINATION "${SPACEDUEL_INSTALL_DATA_DIR}"
  PATTERN shader EXCLUDE
  PATTERN ".*-stamp" EXCLUDE)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/data/shader/" DESTINATION "${SPACEDUEL_INSTALL_DATA_DIR}/shader")
if(NOT SPACEDUEL_GAME_TO_DATA STREQUAL "data")
  install(CODE "file(CREATE_LINK \"${SPACEDUEL_GAME_TO_DATA}\"
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${SPACEDUEL_INSTALL_GAME_DIR}/data\" SYMBOLIC)")
endif()
install(PROGRAMS "${CMAKE_BINARY_DIR}/dist/spaceduel" DESTINATION "${SPACEDUEL_INSTALL_LAUNCHER_DIR}")
install(FILES "${CMAKE_BINARY_DIR}/dist/spaceduel.6" DESTINATION share/man/man6)
install(FILES "${PROJECT_SOURCE_DIR}/dist/${SPACEDUEL_APP_ID}.desktop" DESTINATION share/applications)
install(FILES "${PROJECT_SOURCE_DIR}/dist/${SPACEDUEL_APP_ID}.metainfo.xml" DESTINATION share/metainfo)
install(FILES "${SPACEDUEL_ICON}" DESTINATION share/icons/hicolor/scalable/apps)
