# The web build (emcmake): the same platform and game code as the desktop, compiled with emscripten
# into tanker-run.html, .js, .wasm and .data (scenes with their navigation bakes, fonts, sounds). The libraries
# come from scripts/web-deps, built once from Debian's source packages into TANKER_WEB_DEPS.

set(TANKER_WEB_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Prefix of the libraries built by scripts/web-deps")
if(NOT EXISTS "${TANKER_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in ${TANKER_WEB_DEPS}; run scripts/web-deps (make web does)")
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXECUTABLE_SUFFIX ".html")

# emscripten's libc++ has no <coroutine> yet: a forwarding header in the build folder leads to the
# one compatibility header (platform/web/WebToolchain.h), which every file of this build includes
# first.
set(_compat "${CMAKE_BINARY_DIR}/toolchain-compat")
file(WRITE "${_compat}/coroutine" "#pragma once\n#include \"platform/web/WebToolchain.h\"\n")

file(WRITE "${CMAKE_BINARY_DIR}/library-functions.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")

add_library(tanker_web_flags INTERFACE)
target_include_directories(tanker_web_flags INTERFACE ${CMAKE_SOURCE_DIR})
target_include_directories(tanker_web_flags SYSTEM INTERFACE ${_compat} ${TANKER_WEB_DEPS}/include
  ${TANKER_WEB_DEPS}/include/SDL2 ${TANKER_WEB_DEPS}/include/box2d)
target_compile_options(tanker_web_flags INTERFACE -fexceptions
  "SHELL:-include ${CMAKE_SOURCE_DIR}/platform/web/WebToolchain.h"
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual
  -Wimplicit-fallthrough
  # clang 14 wants <coroutine>, which this libc++ lacks; GCC has no unused-private-field check.
  -Wno-deprecated-experimental-coroutine -Wno-unused-private-field)
if(TANKER_WERROR)
  target_compile_options(tanker_web_flags INTERFACE -Werror)
endif()
# Scenes and assets are found at /tanker in the page's file system (the preloaded data).
target_compile_definitions(tanker_web_flags INTERFACE TANKER_SOURCE_DIR="/tanker")

# Every platform file but the parts that have a browser counterpart: the navigation mesh's Recast
# builder (the browser loads the scenes' bakes only: platform/web/NoRecastBuilder.cpp), the native
# Detour queries (the page's Detour answers them: platform/web/PageNavQuery.cpp) and xdg-open (the
# browser opens addresses).
file(GLOB_RECURSE _web_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/*.cpp ${CMAKE_SOURCE_DIR}/game/*.cpp)
list(FILTER _web_sources EXCLUDE REGEX "/platform/nav/(NavMeshBuilder|DetourNavQuery)\\.cpp$")
list(FILTER _web_sources EXCLUDE REGEX "/platform/services/XdgOpenBackend\\.cpp$")

add_executable(tanker-run ${CMAKE_SOURCE_DIR}/app/web_main.cpp ${CMAKE_SOURCE_DIR}/app/TankerRunHooks.cpp
  ${_web_sources})
target_link_libraries(tanker-run PRIVATE tanker_web_flags
  ${TANKER_WEB_DEPS}/lib/libSDL2_ttf.a ${TANKER_WEB_DEPS}/lib/libfreetype.a
  ${TANKER_WEB_DEPS}/lib/libSDL2_mixer.a ${TANKER_WEB_DEPS}/lib/libSDL2_image.a
  ${TANKER_WEB_DEPS}/lib/libSDL2.a ${TANKER_WEB_DEPS}/lib/libbox2d.a ${TANKER_WEB_DEPS}/lib/libsqlite3.a
  ${TANKER_WEB_DEPS}/lib/libz.a)
set(_data "${CMAKE_SOURCE_DIR}")
# The page's Detour (npm, fetched by scripts/web-deps).
set(TANKER_WEB_RECAST "${CMAKE_BINARY_DIR}/npm/node_modules/@recast-navigation/wasm/dist" CACHE PATH
  "Folder of recast-navigation.wasm.js")
target_link_options(tanker-run PRIVATE -fexceptions
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sENVIRONMENT=web -lidbfs.js -sMINIFY_HTML=0
  -sEXPORTED_RUNTIME_METHODS=ccall,FS
  # SDL's Web Audio code calls these library functions from its inline JavaScript (read from a file:
  # their names start with '$', which the link command would not keep).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library-functions.json"
  "SHELL:--preload-file ${_data}/scenes@/tanker/scenes"
  "SHELL:--preload-file ${_data}/assets@/tanker/assets"
  "SHELL:--preload-file ${_data}/settings@/tanker/settings"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/platform/web/page.js"
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/platform/web/shell.html")
# The data file is made at link time: a changed scene, asset or bake links again.
file(GLOB_RECURSE _data_files CONFIGURE_DEPENDS ${_data}/scenes/* ${_data}/assets/* ${_data}/settings/*)
set_property(TARGET tanker-run APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/page.js
  ${CMAKE_SOURCE_DIR}/platform/web/shell.html ${CMAKE_SOURCE_DIR}/tools/web_pack.py ${_data_files})
# Debian's python3, which has the brotli module (scripts/setup installs python3-brotli).
if(EXISTS /usr/bin/python3)
  set(_python /usr/bin/python3)
else()
  set(_python python3)
endif()
set(TANKER_WEB_PYTHON "${_python}" CACHE FILEPATH "The python3 that runs tools/web_pack.py")
# The page's Detour beside it, then the delivery: icons, the manifest, the service worker that keeps
# the build offline, and the precompressed copies (tools/web_pack.py).
add_custom_command(TARGET tanker-run POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TANKER_WEB_RECAST}/recast-navigation.wasm.js
    ${TANKER_WEB_RECAST}/recast-navigation.wasm.wasm ${CMAKE_BINARY_DIR}
  COMMAND ${TANKER_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web_pack.py ${CMAKE_BINARY_DIR})
