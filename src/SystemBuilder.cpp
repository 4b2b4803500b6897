#include "SystemBuilder.h"

#include "AppState.h"
#include "FaultIn.h"
#include "LoadingProgress.h"
#include "RunPlan.h"
#include "SceneBlocks.h"
#include "SystemRuns.h"

#include <algorithm>
#include <chrono>
#include <utility>

SystemBuilder::SystemBuilder(std::size_t rows, const std::function<int(std::size_t)>& userIdAt,
                             const std::atomic<bool>* stop)
    : rows(rows), records(data.data()), runs(planRuns(rows, userIdAt)), stop(stop), thread([this] { build(); }) {}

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
        progress.show("systems", built.load(), runs.size());
    }
    lock.unlock();
    thread.join();
    if (failure) std::rethrow_exception(failure);
}

std::vector<SystemBuilder::Run> SystemBuilder::planRuns(std::size_t rows,
                                                        const std::function<int(std::size_t)>& userIdAt) {
    return plannedRuns(rows, userIdAt, minQueries, loadingThreads());
}

std::size_t SystemBuilder::waitForRows(std::size_t end) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return ready >= end || stopping; });
    return ready;
}

SystemBuilder::Room SystemBuilder::makeRoom() {
    // All the room at once, its pages made ready on every core rather than one by one by the
    // first writes; then every planned system has its slot in systems and its block of theMesh.
    Room room;
    room.firstSystem = systems.size();
    room.firstVertex = std::size_t(theMesh.getNumVertices());
    room.firstIndex = std::size_t(theMesh.getNumIndices());
    room.levelsBefore = globalY;
    room.indexBase = unsigned(globalIndexCount);
    theMesh.reserveVertices(room.firstVertex + runs.size() * SatelliteSystem::sphereVertices());
    theMesh.reserveIndices(room.firstIndex + runs.size() * SatelliteSystem::sphereIndices());
    faultInRoom(std::as_const(theMesh).getVertices());
    faultInRoom(std::as_const(theMesh).getIndices());
    systems.resize(room.firstSystem + runs.size());
    theMesh.getVertices().resize(room.firstVertex + runs.size() * SatelliteSystem::sphereVertices());
    theMesh.getIndices().resize(room.firstIndex + runs.size() * SatelliteSystem::sphereIndices());
    room.vertices = theMesh.getVertices().data() + room.firstVertex;
    room.indices = theMesh.getIndices().data() + room.firstIndex;
    return room;
}

void SystemBuilder::keepWholeSystems(const Room& room, std::size_t count, std::vector<VertexBlockBound> balls) {
    systems.resize(room.firstSystem + count);
    // Written in place: the arrays are marked changed again, whatever their size.
    theMesh.getVertices().resize(room.firstVertex + count * SatelliteSystem::sphereVertices());
    theMesh.getIndices().resize(room.firstIndex + count * SatelliteSystem::sphereIndices());
    globalY = room.levelsBefore + int(count);
    globalIndexCount = int(room.indexBase + unsigned(count * SatelliteSystem::sphereVertices()));
    if (count > 0) {
        boxVertexCount = int(SatelliteSystem::sphereVertices());
        balls.resize(count);
        recordSceneBlocks(room.firstVertex, std::move(balls));
    }
}

void SystemBuilder::build() {
    std::size_t whole = 0;  // systems 0 .. whole - 1 are built
    Room room;
    bool placed = false;  // the room is made
    std::vector<VertexBlockBound> balls;  // each built sphere's, measured while its vertices are at hand
    try {
        if (!runs.empty()) {
            room = makeRoom();
            placed = true;
        }
        std::vector<char> made(runs.size(), 0);
        balls.resize(runs.size());
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            try {
                std::size_t known = 0;  // records known to be ready
                for (std::size_t k; (k = next.fetch_add(1)) < runs.size();) {
                    const Run& run = runs[k];
                    if (run.end > known) known = waitForRows(run.end);
                    if (run.end > known || (stop && stop->load(std::memory_order_relaxed))) break;
                    SatelliteSystem& system = systems[room.firstSystem + k];
                    system = SatelliteSystem(records[run.start].userId, records + run.start, records + run.end,
                                             room.levelsBefore + int(k) + 1);
                    system.placeSphere(room.vertices + k * SatelliteSystem::sphereVertices(),
                                       room.indices + k * SatelliteSystem::sphereIndices(),
                                       room.indexBase + unsigned(k * SatelliteSystem::sphereVertices()));
                    balls[k] = measureVertexBlock(room.vertices + k * SatelliteSystem::sphereVertices(),
                                                  int(SatelliteSystem::sphereVertices()));
                    made[k] = 1;
                    ++built;
                }
            } catch (...) {
                const std::lock_guard<std::mutex> lock(mutex);
                if (!failure) failure = std::current_exception();
                next = runs.size();
            }
        };
        std::vector<std::thread> workers;
        const std::size_t helpers = std::min<std::size_t>(loadingThreads(), runs.size());
        for (std::size_t i = 1; i < helpers; ++i) workers.emplace_back(work);
        work();
        for (std::thread& worker : workers) worker.join();
        while (whole < runs.size() && made[whole]) ++whole;
    } catch (...) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!failure) failure = std::current_exception();
    }
    // A builder stopped part-way, or one that failed, keeps the systems before the first one
    // missing, as one that built them in order would have.
    if (placed) keepWholeSystems(room, whole, std::move(balls));
    {
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    changed.notify_all();
}
