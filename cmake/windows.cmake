# The Windows build (cross-built with mingw-w64, see package-windows.sh): every library is linked
# in, the C and C++ runtimes too, so that the programs need no DLL beside them.
add_link_options(-static)
# M_PI and the other constants of <cmath>, which glibc declares unasked.
add_compile_definitions(_USE_MATH_DEFINES)
# The static GLEW's header must not declare its functions as imported from a DLL.
set_property(TARGET GLEW::GLEW APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS GLEW_STATIC)

# Each program carries a manifest that makes UTF-8 its ANSI code page (Windows 10 1903 and later):
# the narrow-character C runtime and FreeType calls then take the UTF-8 paths the program handles.
function(satellites_windows_program target)
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/dist/windows/program.rc)
endfunction()
