// A number of independent tasks shared out over threads, the calling one among them.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

// Runs task(0) ... task(count - 1) on `threads` threads, the calling one among them, each task
// once, in any order. The first exception a task throws is thrown here once all threads are
// done; the other threads begin no further task.
template <class Task>
void runTasks(std::size_t count, unsigned threads, const Task& task) {
    std::atomic<std::size_t> next{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto work = [&] {
        try {
            for (std::size_t t; (t = next.fetch_add(1)) < count;) task(t);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure) failure = std::current_exception();
            next = count;
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < threads && i < count; ++i) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
}
