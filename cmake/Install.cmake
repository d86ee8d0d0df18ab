# `make install` (cmake --install build --strip): the stripped game, its scenes (gzipped) with their
# baked navigation, its one font with the font's licence, its Ogg sounds and build settings under
# <prefix>/share/tanker-run, where the game looks for them beside <prefix>/bin; a desktop entry and
# an icon for the menus.
include(GNUInstallDirs)
set(TANKER_DATA_DIR ${CMAKE_INSTALL_DATADIR}/tanker-run)

install(TARGETS tanker-run RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The scenes gzipped (a quarter of their size; the game reads X.json.gz where X.json is missing),
# without the demo scene, which is for the documentation and the tests.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
install(CODE "execute_process(COMMAND \"${Python3_EXECUTABLE}\" \"${CMAKE_SOURCE_DIR}/tools/pack_scenes.py\"
  \"${CMAKE_SOURCE_DIR}/scenes\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TANKER_DATA_DIR}/scenes\"
  COMMAND_ERROR_IS_FATAL ANY)")
install(FILES ${CMAKE_SOURCE_DIR}/assets/fonts/DejaVuSans.ttf ${CMAKE_SOURCE_DIR}/assets/fonts/LICENSE
  DESTINATION ${TANKER_DATA_DIR}/assets/fonts)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/sounds DESTINATION ${TANKER_DATA_DIR}/assets
  FILES_MATCHING PATTERN "*.ogg")
install(FILES ${CMAKE_SOURCE_DIR}/settings/build-settings.json DESTINATION ${TANKER_DATA_DIR}/settings)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tanker-run.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tanker-run.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
