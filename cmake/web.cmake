# The browser build (built with emscripten, see package-web.sh). GLFW, GLEW and OpenGL come with
# emscripten, GLFW 3 and OpenGL ES 3 on WebGL 2 as link options; there are no threads, as a page
# served without cross-origin isolation has no SharedArrayBuffer.
add_library(glfw INTERFACE)
target_link_options(glfw INTERFACE -sUSE_GLFW=3)
add_library(GLEW::GLEW INTERFACE IMPORTED)
add_library(OpenGL::GL INTERFACE IMPORTED)
target_link_options(OpenGL::GL INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1)
add_library(Threads::Threads INTERFACE IMPORTED)
# Catching exceptions costs emscripten's code a detour through JavaScript at every call that may
# throw: with it everywhere, turning a million query rows into records took 1.6 times as long. The
# one place on the page's path that catches (the table reader: a table too big for memory gets its
# message, as on the desktop) is compiled for it; elsewhere what is thrown passes through to it.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/TableRecords.cpp PROPERTIES COMPILE_OPTIONS -fexceptions)
add_link_options(-fexceptions)

# The page's program: one module (Satellites) that the page makes an instance of for each pair of
# tables it shows, with the file system it writes them into, growing memory as tables need it.
function(satellites_web_program target)
  target_link_options(${target} PRIVATE -sMODULARIZE=1 -sEXPORT_NAME=Satellites -sEXIT_RUNTIME=1
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMAXIMUM_MEMORY=2GB -sFORCE_FILESYSTEM=1
    -sEXPORTED_RUNTIME_METHODS=FS -sENVIRONMENT=web)
endfunction()
