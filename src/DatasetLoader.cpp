#include "DatasetLoader.h"

#include "AppState.h"
#include "FaultIn.h"
#include "LoadingProgress.h"
#include "SystemBuilder.h"

#include "TableRecords.h"

#include "ofLog.h"
#include "ofxCsv.h"

#include <cstdint>
#include <cstdio>

namespace {

// Count lines are the program's own output, not log lines.
void printCount(std::size_t count, const char* what) {
    ofWriteOutput(stdout, std::to_string(count) + what);
}

}  // namespace

int scaledValue(int value, int factor) {
    return int(std::uint32_t(value) * std::uint32_t(factor));
}

void appendPillars(ofxCsv& checkouts, float height, LoadingProgress& progress) {
    pillars.reserve(pillars.size() + std::size_t(checkouts.numRows));
    for (int i = 0; i < checkouts.numRows; ++i) {
        progress.update("checkout rows", std::size_t(i), std::size_t(checkouts.numRows));
        const ofVec3f foot(float(scaledValue(checkouts.getInt(i, 1), dayFactor)), 0,
                           float(scaledValue(checkouts.getInt(i, 2), hourFactor)));
        pillars.emplace_back(foot, checkouts.getString(i, 0), height);
    }
}

Query queryFromRow(ofxCsv& queries, int row) {
    Query q;
    q.userId = queries.getInt(row, 0);
    q.text = queries.getString(row, 1);
    q.day = scaledValue(queries.getInt(row, 2), dayFactor);
    q.hour = scaledValue(queries.getInt(row, 3), hourFactor);
    return q;
}

void printCounts() {
    printCount(systems.size(), " systems\n");
    printCount(pillars.size(), " pillars\n");
}

void setupMesh() {
    theMesh.setMode(OF_PRIMITIVE_TRIANGLES);
    theMesh.disableColors();
    theMesh.enableIndices();
}

void buildSystems() {
    LoadingProgress progress;
    SystemBuilder builder(data.size(), [](std::size_t i) { return data[i].userId; });
    builder.finish(progress);
}

void loadDataset(const std::string& queryFile, const std::string& checkoutFile, const std::atomic<bool>* stop) {
    // Both tables are read before any row is turned into a system.
    LoadingProgress progress;
    const unsigned threads = loadingThreads();
    TablePieces::Sizes sizes;
    sizes.pieces = 4 * std::size_t(threads);  // small enough that no thread waits long for the last
    const std::size_t pillarsBefore = pillars.size();
    {
        const TablePieces queryTable(queryFile, sizes);
        const TablePieces checkoutTable(checkoutFile, sizes);
        TablesReading reading(queryTable, checkoutTable, stop);
        if (!readTables(reading, threads)) return;
    }
    {
        const int levelsBefore = globalY;  // the builder's from here on
        SystemBuilder builder(data.size(), [](std::size_t i) { return data[i].userId; }, stop);
        builder.rowsReady(data.size());
        // Every new pillar rises to the top level, which the plan knows: they are raised while
        // the systems are built.
        const float height = float(levelsBefore + int(builder.systemsPlanned()));
        for (std::size_t i = pillarsBefore; i < pillars.size(); ++i) pillars[i].height = height;
        builder.finish(progress);
        if (stop && stop->load(std::memory_order_relaxed)) return;
    }
    progress.clear();
    printCounts();
}

void appendFaceNormals() {
    theMesh.addFaceNormals(false);
}

void loadScene(const std::atomic<bool>* stop) {
    setupMesh();
    loadDataset("varo_data.csv", "tesk_data.csv", stop);
    appendFaceNormals();
}
