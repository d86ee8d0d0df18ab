# `make install` (cmake --install build --strip): the stripped game, its scenes with their baked
# navigation, its one font with the font's licence, its Ogg sounds and build settings under
# <prefix>/share/tanker-run, where the game looks for them beside <prefix>/bin; a desktop entry and
# an icon for the menus.
include(GNUInstallDirs)
set(TANKER_DATA_DIR ${CMAKE_INSTALL_DATADIR}/tanker-run)

install(TARGETS tanker-run RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/scenes DESTINATION ${TANKER_DATA_DIR}
  PATTERN demo EXCLUDE      # the demo scene is for the documentation and the tests
  PATTERN "*.tmp" EXCLUDE)  # a bake being written
install(FILES ${CMAKE_SOURCE_DIR}/assets/fonts/DejaVuSans.ttf ${CMAKE_SOURCE_DIR}/assets/fonts/LICENSE
  DESTINATION ${TANKER_DATA_DIR}/assets/fonts)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/sounds DESTINATION ${TANKER_DATA_DIR}/assets
  FILES_MATCHING PATTERN "*.ogg")
install(FILES ${CMAKE_SOURCE_DIR}/settings/build-settings.json DESTINATION ${TANKER_DATA_DIR}/settings)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tanker-run.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tanker-run.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
