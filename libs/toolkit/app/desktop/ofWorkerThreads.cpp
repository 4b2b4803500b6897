/*
 * Gives a thread count of at least 1, because hardware_concurrency may report 0 when the count is
 * unknown.
 */
#include "ofWorkerThreads.h"

#include <algorithm>
#include <thread>

unsigned ofWorkerThreads() {
    return std::max(1u, std::thread::hardware_concurrency());
}
