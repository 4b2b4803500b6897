/*
 * Gives the browser build a constant thread count, without querying the page.
 */
#include "ofWorkerThreads.h"

unsigned ofWorkerThreads() {
    return 1;
}
