#include "DatasetLoader.h"

#include "AppState.h"
#include "LoadingProgress.h"
#include "SystemRuns.h"

#include "ofLog.h"
#include "ofxCsv.h"

#include <cstdio>
#include <cstdint>

namespace {

// Count lines are the program's own output, not log lines.
void printCount(std::size_t count, const char* what) {
    ofWriteOutput(stdout, std::to_string(count) + what);
}

}  // namespace

int scaledValue(int value, int factor) {
    return int(std::uint32_t(value) * std::uint32_t(factor));
}

void setupMesh() {
    theMesh.setMode(OF_PRIMITIVE_TRIANGLES);
    theMesh.disableColors();
    theMesh.enableIndices();
}

namespace {

// Calls visit(start, end) for every run [start, end) of consecutive records with one user id.
template <class Visit>
void forEachRun(const std::vector<Query>& records, Visit visit) {
    RunCutter runs;
    std::size_t start = 0;
    const auto ended = [&](std::size_t length) {
        if (length > 0) {
            visit(start, start + length);
            start += length;
        }
    };
    for (const Query& record : records) {
        ended(runs.add(record.userId));
    }
    ended(runs.finish());
}

}  // namespace

void buildSystems() {
    LoadingProgress progress;
    buildSystems(progress);
}

void buildSystems(LoadingProgress& progress) {
    const auto qualifies = [](std::size_t runLength) { return runMakesSystem(runLength, minQueries); };

    // A first pass sizes the containers, so that millions of appended vertices do not move
    // the arrays again and again.
    std::size_t runs = 0;
    forEachRun(data, [&](std::size_t start, std::size_t end) { runs += qualifies(end - start); });
    const ofMesh& sphere = SatelliteSystem::unitSphere();
    systems.reserve(systems.size() + runs);
    theMesh.reserveVertices(std::size_t(theMesh.getNumVertices()) + runs * std::size_t(sphere.getNumVertices()));
    const std::size_t indices = std::size_t(theMesh.getNumIndices()) + runs * std::size_t(sphere.getNumIndices());
    theMesh.reserveIndices(indices);

    // The group handed to each system is a copy of its run.
    forEachRun(data, [&](std::size_t start, std::size_t end) {
        progress.update("systems", start, data.size());
        if (qualifies(end - start)) {
            systems.emplace_back(data[start].userId, std::vector<Query>(data.begin() + std::ptrdiff_t(start),
                                                                         data.begin() + std::ptrdiff_t(end)));
        }
    });
}

void loadDataset(const std::string& queryFile, const std::string& checkoutFile) {
    // Both tables are read before any row is turned into a record.
    LoadingProgress progress;
    ofxCsv queries;
    ofxCsv checkouts;
    queries.loadFile(queryFile);
    checkouts.loadFile(checkoutFile);

    data.reserve(data.size() + std::size_t(queries.numRows));
    for (int i = 0; i < queries.numRows; ++i) {
        progress.update("query rows", std::size_t(i), std::size_t(queries.numRows));
        Query q;
        q.userId = queries.getInt(i, 0);
        q.text = queries.getString(i, 1);
        q.day = scaledValue(queries.getInt(i, 2), dayFactor);
        q.hour = scaledValue(queries.getInt(i, 3), hourFactor);
        data.push_back(std::move(q));
    }

    buildSystems(progress);
    progress.clear();
    printCount(systems.size(), " systems\n");

    // Every pillar rises to the top level: all systems exist by now.
    pillars.reserve(pillars.size() + std::size_t(checkouts.numRows));
    for (int i = 0; i < checkouts.numRows; ++i) {
        progress.update("checkout rows", std::size_t(i), std::size_t(checkouts.numRows));
        const ofVec3f foot(float(scaledValue(checkouts.getInt(i, 1), dayFactor)), 0,
                           float(scaledValue(checkouts.getInt(i, 2), hourFactor)));
        pillars.emplace_back(foot, checkouts.getString(i, 0), float(globalY));
    }
    progress.clear();
    printCount(pillars.size(), " pillars\n");
}

void appendFaceNormals() {
    theMesh.addFaceNormals(false);
}

void loadScene() {
    setupMesh();
    loadDataset();
    appendFaceNormals();
}
