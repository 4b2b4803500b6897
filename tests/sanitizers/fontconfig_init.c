/* Preloaded into the sanitized suite's processes (tools/sanitized.sh): FcInit runs with the leak
 * checker off for its own thread.
 *
 * Why: fontconfig's configuration parser (FcInit reading fonts.conf through expat) loses small
 * blocks for good. Their stacks cannot be told apart by a suppression: fontconfig keeps no frame
 * pointers, so the recorded stack ends at an unnamed frame inside the library, and following it
 * with the slow unwinder makes every allocation of the OpenGL driver's compiler too slow to start
 * a window. So only what is allocated during FcInit is left out; a fontconfig object that the
 * program makes afterwards and loses (a pattern, a font set) is still reported. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>

/* From the sanitizer's runtime; absent from uninstrumented programs such as Xvfb. */
void __lsan_disable(void) __attribute__((weak));
void __lsan_enable(void) __attribute__((weak));

int FcInit(void) {
    int (*init)(void) = NULL;
    *(void**)&init = dlsym(RTLD_NEXT, "FcInit");
    if (init == NULL) {
        return 0;
    }
    if (__lsan_disable == NULL || __lsan_enable == NULL) {
        return init();
    }
    __lsan_disable();
    const int result = init();
    __lsan_enable();
    return result;
}
