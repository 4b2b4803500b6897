/* Preloaded into the sanitized suite's processes (tools/sanitized.sh): a dlclose that keeps
 * every shared object loaded until exit.
 *
 * Why: the OpenGL driver (Mesa's DRI driver, opened by libGLX) is unloaded when the display
 * closes. Blocks that only the driver's own globals still point to then look lost to the leak
 * checker, and their allocation stacks point into a module that is gone, so no suppression can
 * name them. With the driver still mapped at exit those blocks are reachable and not reported;
 * leaks from code that stays loaded (the program's own) are reported as before. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
