# Building for the browser with Debian's emscripten (package emscripten): emscripten's own
# platform file, then the prefix of the libraries built with emcc (SATELLITES_WEB_DEPS, see
# tools/web/build-deps.sh), searched before emscripten's system root.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(SATELLITES_WEB_DEPS "$ENV{SATELLITES_WEB_DEPS}" CACHE PATH "Prefix of the libraries built with emcc")
list(PREPEND CMAKE_FIND_ROOT_PATH ${SATELLITES_WEB_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
