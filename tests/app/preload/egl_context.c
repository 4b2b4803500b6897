/* Preloaded into the program by a whole-program test: every window GLFW makes gets its OpenGL
 * context through EGL. GLEW here is built for GLX and cannot load the entry points of such a
 * context: the start of a machine without a usable GL driver, made on purpose. */
#define _GNU_SOURCE
#include <dlfcn.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

GLFWwindow* glfwCreateWindow(int width, int height, const char* title, GLFWmonitor* monitor, GLFWwindow* share) {
    GLFWwindow* (*create)(int, int, const char*, GLFWmonitor*, GLFWwindow*) = NULL;
    *(void**)&create = dlsym(RTLD_NEXT, "glfwCreateWindow");
    if (create == NULL) {
        return NULL;
    }
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    return create(width, height, title, monitor, share);
}
