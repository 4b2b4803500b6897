#include "DatasetLoader.h"

#include "AppState.h"
#include "LoadingProgress.h"
#include "SystemBuilder.h"
#include "TableRecords.h"

#include "ofLog.h"
#include "ofWorkerThreads.h"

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

void raisePillars(std::size_t first, int level) {
    for (std::size_t i = first; i < pillars.size(); ++i) pillars[i].height = float(level);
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
    const unsigned threads = ofWorkerThreads();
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
        raisePillars(pillarsBefore, levelsBefore + int(builder.systemsPlanned()));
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
