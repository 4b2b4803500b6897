#include "SliceLoad.h"

#include "AppState.h"
#include "DatasetLoader.h"
#include "LoadingProgress.h"
#include "SystemRuns.h"

#include <cstdio>
#include <utility>

SliceLoad::SliceLoad(Progress progress, std::chrono::milliseconds budget)
    : progress(std::move(progress)), budget(budget) {}

bool SliceLoad::step() {
    switch (stage) {
    case Stage::tables:
        readTables();
        stage = Stage::records;
        break;
    case Stage::records:
        slice(rowsDone, std::size_t(queries.numRows),
              [this](std::size_t i) { data.push_back(queryFromRow(queries, int(i))); });
        progress("query rows", rowsDone, std::size_t(queries.numRows));
        if (rowsDone == std::size_t(queries.numRows)) {
            planRuns();
            stage = Stage::systems;
        }
        break;
    case Stage::systems:
        slice(systemsDone, runs.size(), [this](std::size_t i) {
            const RecordRun& run = runs[i];
            systems.emplace_back(data[run.start].userId,
                                 std::vector<Query>(data.begin() + long(run.start), data.begin() + long(run.end)));
        });
        progress("systems", systemsDone, runs.size());
        if (systemsDone == runs.size()) stage = Stage::pillars;
        break;
    case Stage::pillars: {
        // Every pillar rises to the top level, one per system built.
        LoadingProgress quiet(stderr, false, LoadingProgress::Clock::now());
        appendPillars(checkouts, float(globalY), quiet);
        printCounts();
        appendFaceNormals();
        stage = Stage::done;
        progress("ready", 1, 1);
        break;
    }
    case Stage::done: break;
    }
    return stage == Stage::done;
}

// Both tables are read before any row is turned into a record, as loadDataset does.
void SliceLoad::readTables() {
    setupMesh();
    queries.loadFile("varo_data.csv");
    checkouts.loadFile("tesk_data.csv");
    data.reserve(data.size() + std::size_t(queries.numRows));
}

// The runs of the records, and all the room their systems take at once.
void SliceLoad::planRuns() {
    runs = systemRuns(data.size(), [](std::size_t i) { return data[i].userId; }, minQueries);

    const ofMesh& sphere = SatelliteSystem::unitSphere();
    systems.reserve(systems.size() + runs.size());
    theMesh.reserveVertices(std::size_t(theMesh.getNumVertices()) + runs.size() * std::size_t(sphere.getNumVertices()));
    theMesh.reserveIndices(std::size_t(theMesh.getNumIndices()) + runs.size() * std::size_t(sphere.getNumIndices()));
}

void SliceLoad::slice(std::size_t& next, std::size_t total, const std::function<void(std::size_t)>& one) {
    const auto until = std::chrono::steady_clock::now() + budget;
    while (next < total) {
        one(next++);
        if ((next & 255) == 0 && std::chrono::steady_clock::now() >= until) break;
    }
}
