# The Windows build (cross-built with mingw-w64, see package-windows.sh): every library is linked
# in, the C and C++ runtimes too, so that the programs need no DLL beside them.
add_link_options(-static)
# M_PI and the other constants of <cmath>, which glibc declares unasked.
add_compile_definitions(_USE_MATH_DEFINES)
# The static libarchive: its header must not declare imports from a DLL, and the libraries of
# the compressions it reads come with it.
find_library(BZIP2_STATIC bz2 REQUIRED)
find_library(LZMA_STATIC lzma REQUIRED)
find_library(ZSTD_STATIC zstd REQUIRED)
set_property(TARGET LibArchive::LibArchive APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS LIBARCHIVE_STATIC)
set_property(TARGET LibArchive::LibArchive APPEND PROPERTY INTERFACE_LINK_LIBRARIES
             ${LZMA_STATIC} ${ZSTD_STATIC} ${BZIP2_STATIC} ${ZLIB_LIBRARY})
# The static GLEW's header must not declare its functions as imported from a DLL.
set_property(TARGET GLEW::GLEW APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS GLEW_STATIC)

# Each program carries a manifest that makes UTF-8 its ANSI code page (Windows 10 1903 and later):
# the narrow-character C runtime and FreeType calls then take the UTF-8 paths the program handles.
function(satellites_windows_program target)
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/dist/windows/program.rc)
endfunction()
