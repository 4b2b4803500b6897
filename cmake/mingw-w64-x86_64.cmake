# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (package g++-mingw-w64-x86-64).
# The -posix compilers: the -win32 ones have no std::thread or std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
set(CMAKE_MC_COMPILER ${MINGW_TRIPLE}-windmc)
set(CMAKE_AR ${MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers come from the cross sysroot and from the prefix of the cross-built
# libraries (SATELLITES_WINDOWS_DEPS), never from the build machine's /usr.
set(SATELLITES_WINDOWS_DEPS "$ENV{SATELLITES_WINDOWS_DEPS}" CACHE PATH "Prefix of the cross-built libraries")
set(CMAKE_FIND_ROOT_PATH ${SATELLITES_WINDOWS_DEPS} /usr/${MINGW_TRIPLE})
list(APPEND CMAKE_PREFIX_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The Windows build links every library in. zlib is the one found among the libraries the cross
# toolchain brings (libz-mingw-w64-dev), where FindZLIB would take the DLL's import library.
set(ZLIB_LIBRARY /usr/${MINGW_TRIPLE}/lib/libz.a CACHE FILEPATH "zlib, linked in")

# Tests run through Wine (ctest and gtest_discover_tests use this launcher).
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
# libarchive builds a DLL beside its static library, which FindLibArchive would take.
set(LibArchive_LIBRARY ${SATELLITES_WINDOWS_DEPS}/lib/libarchive_static.a CACHE FILEPATH "libarchive, linked in")
