// The unused room of a large array faulted in on every core at once, just before one thread
// fills it: the clearing of fresh pages, which the first writes would do page by page on that
// thread, is spread over the cores instead. The array and its contents do not change.
#pragma once

#include "ofWorkerThreads.h"

#include <cstddef>
#include <vector>

// Faults in [data, data + bytes) on `threads` threads (the calling one among them).
void faultInOnThreads(void* data, std::size_t bytes, unsigned threads);

// Gives the pages of [data, data + bytes) back to the system on `threads` threads; afterwards
// the memory reads as zeros (see ofGiveBackPages). Nothing when it would take only one thread.
void giveBackOnThreads(void* data, std::size_t bytes, unsigned threads = ofWorkerThreads());

// The room between the array's size and its capacity.
template <class T>
void faultInRoom(const std::vector<T>& array, unsigned threads = ofWorkerThreads()) {
    faultInOnThreads(const_cast<T*>(array.data()) + array.size(), (array.capacity() - array.size()) * sizeof(T), threads);
}

// The whole of the array's room.
template <class T>
void giveBackArray(const std::vector<T>& array, unsigned threads = ofWorkerThreads()) {
    giveBackOnThreads(const_cast<T*>(array.data()), array.capacity() * sizeof(T), threads);
}
