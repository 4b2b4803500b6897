#include "DatasetLoader.h"

#include "AppState.h"
#include "LoadingProgress.h"
#include "SystemBuilder.h"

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

void loadDataset(const std::string& queryFile, const std::string& checkoutFile) {
    // Both tables are read before any row is turned into a record.
    LoadingProgress progress;
    ofxCsv queries;
    ofxCsv checkouts;
    queries.loadFile(queryFile);
    checkouts.loadFile(checkoutFile);

    const std::size_t before = data.size();
    const std::size_t rows = std::size_t(queries.numRows);
    data.reserve(before + rows);
    const int levelsBefore = globalY;
    {
        // The systems are built from the records already made while later rows are read.
        SystemBuilder builder(before + rows, [&](std::size_t i) {
            return i < before ? data[i].userId : queries.peekInt(int(i - before), 0);
        });
        for (std::size_t i = 0; i < rows; ++i) {
            progress.update("query rows", i, rows);
            data.push_back(queryFromRow(queries, int(i)));
            if ((i & 16383) == 16383) builder.rowsReady(data.size());  // a wake-up per few milliseconds
        }
        builder.rowsReady(data.size());
        // Every pillar rises to the top level, which the plan knows: the checkouts are read while
        // the last systems are built.
        appendPillars(checkouts, float(levelsBefore + int(builder.systemsPlanned())), progress);
        builder.finish(progress);
    }
    progress.clear();
    printCounts();
}

void appendFaceNormals() {
    theMesh.addFaceNormals(false);
}

void loadScene() {
    setupMesh();
    loadDataset();
    appendFaceNormals();
}
