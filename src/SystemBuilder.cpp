/*
 * Builds systems on a background thread while the rows they come from are still arriving. The runs
 * are planned up front from the user ids; workers then take them from a shared counter, each
 * waiting until rowsReady has announced its run's last row. finish announces all rows, shows
 * progress, joins and passes on a failure, whereas destruction without it ends the waiting early.
 */
#include "SystemBuilder.h"

#include "AppState.h"
#include "LoadingProgress.h"
#include "RunPlan.h"
#include "SystemRoom.h"
#include "SystemRuns.h"

#include "ofWorkerThreads.h"

#include <algorithm>
#include <chrono>

// The thread starts here and reads through a raw pointer, so `data` must not reallocate until it
// is joined.
SystemBuilder::SystemBuilder(std::size_t rows, const std::function<int(std::size_t)>& userIdAt,
                             const std::atomic<bool>* stop)
    : rows(rows), records(data.data()), runs(plannedRuns(rows, userIdAt, minQueries, ofWorkerThreads())), stop(stop), thread([this] { build(); }) {}

SystemBuilder::~SystemBuilder() {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    if (thread.joinable()) thread.join();
}

// `count` is a running total, not an increment; the rows below it must already be written.
void SystemBuilder::rowsReady(std::size_t count) {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        ready = count;
    }
    changed.notify_all();
}

void SystemBuilder::finish(LoadingProgress& progress) {
    rowsReady(rows);
    std::unique_lock<std::mutex> lock(mutex);
    while (!changed.wait_for(lock, std::chrono::milliseconds(100), [this] { return done; })) {
        progress.show("systems", built.load(), runs.size());
    }
    lock.unlock();
    thread.join();
    if (failure) std::rethrow_exception(failure);
}

// May return more than asked, which spares the caller later locks: with 1000 ready, runs ending at
// 300 and 700 need one call. Less than `end` means stopping.
std::size_t SystemBuilder::waitForRows(std::size_t end) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return ready >= end || stopping; });
    return ready;
}

void SystemBuilder::build() {
    std::size_t whole = 0;  // systems 0 .. whole - 1 are built
    SystemRoom room;
    bool placed = false;  // the room is made
    try {
        if (!runs.empty()) {
            room = SystemRoom(runs.size());
            placed = true;
        }
        // One char per system, as workers set neighbouring entries at once and the packed bits of
        // vector<bool> would race.
        std::vector<char> made(runs.size(), 0);
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            try {
                std::size_t known = 0;  // records known to be ready
                for (std::size_t k; (k = next.fetch_add(1)) < runs.size();) {
                    const Run& run = runs[k];
                    if (run.end > known) known = waitForRows(run.end);
                    if (run.end > known || (stop && stop->load(std::memory_order_relaxed))) break;
                    room.build(k, records + run.start, records + run.end);
                    made[k] = 1;
                    ++built;
                }
            } catch (...) {
                const std::lock_guard<std::mutex> lock(mutex);
                if (!failure) failure = std::current_exception();
                // Moves the counter past the last run, so the other workers take no more.
                next = runs.size();
            }
        };
        std::vector<std::thread> workers;
        const std::size_t helpers = std::min<std::size_t>(ofWorkerThreads(), runs.size());
        for (std::size_t i = 1; i < helpers; ++i) workers.emplace_back(work);
        work();
        // `made` is read only after the joins; 1, 1, 0, 1 gives `whole` 2, and the fourth system
        // is not kept.
        for (std::thread& worker : workers) worker.join();
        while (whole < runs.size() && made[whole]) ++whole;
    } catch (...) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!failure) failure = std::current_exception();
    }
    // A builder stopped part-way, or one that failed, keeps the systems before the first one
    // missing, as one that built them in order would have.
    if (placed) room.keepWholeSystems(whole);
    {
        // Set after the room is settled, since finish stops waiting on it.
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    changed.notify_all();
}
