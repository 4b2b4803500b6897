#include "SystemBuilder.h"

#include "AppState.h"
#include "FaultIn.h"
#include "LoadingProgress.h"
#include "SystemRuns.h"

#include <chrono>
#include <utility>

SystemBuilder::SystemBuilder(std::size_t rows, const std::function<int(std::size_t)>& userIdAt,
                             const std::atomic<bool>* stop)
    : rows(rows), records(data.data()), runs(planRuns(rows, userIdAt)), stop(stop) {
    makeRoom();
    thread = std::thread([this] { build(); });
}

void SystemBuilder::makeRoom() {
    // All the room at once, so that millions of appended vertices never move the arrays, and
    // its pages made ready on every core rather than one by one on the builder's.
    const ofMesh& sphere = SatelliteSystem::unitSphere();
    systems.reserve(systems.size() + runs.size());
    theMesh.reserveVertices(std::size_t(theMesh.getNumVertices()) + runs.size() * std::size_t(sphere.getNumVertices()));
    theMesh.reserveIndices(std::size_t(theMesh.getNumIndices()) + runs.size() * std::size_t(sphere.getNumIndices()));
    faultInRoom(std::as_const(theMesh).getVertices());
    faultInRoom(std::as_const(theMesh).getIndices());
}

SystemBuilder::~SystemBuilder() {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    if (thread.joinable()) thread.join();
}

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
        progress.show("systems", built, runs.size());
    }
    lock.unlock();
    thread.join();
    if (failure) std::rethrow_exception(failure);
}

std::vector<SystemBuilder::Run> SystemBuilder::planRuns(std::size_t rows,
                                                        const std::function<int(std::size_t)>& userIdAt) {
    std::vector<Run> runs;
    RunCutter cutter;
    std::size_t start = 0;
    const auto ended = [&](std::size_t length) {
        if (length == 0) return;
        if (runMakesSystem(length, minQueries)) runs.push_back({start, start + length});
        start += length;
    };
    for (std::size_t i = 0; i < rows; ++i) ended(cutter.add(userIdAt(i)));
    ended(cutter.finish());
    return runs;
}

std::size_t SystemBuilder::waitForRows(std::size_t end) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return ready >= end || stopping; });
    return ready;
}

void SystemBuilder::build() {
    try {
        std::size_t known = 0;  // records known to be ready
        for (const Run& run : runs) {
            if (run.end > known) known = waitForRows(run.end);
            if (run.end > known || (stop && stop->load(std::memory_order_relaxed))) break;
            // The group handed to each system is a copy of its run.
            systems.emplace_back(records[run.start].userId,
                                 std::vector<Query>(records + run.start, records + run.end));
            const std::lock_guard<std::mutex> lock(mutex);
            ++built;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    {
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    changed.notify_all();
}
