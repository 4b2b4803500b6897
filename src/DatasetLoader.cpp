#include "DatasetLoader.h"

#include "AppState.h"
#include "FaultIn.h"
#include "LoadingProgress.h"
#include "SystemBuilder.h"

#include "TableRecords.h"

#include "ofLog.h"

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

namespace {

// The user ids of the records that `data` will hold, asked in order: those already there, then
// the pieces' records, read through a cursor that walks the pieces.
class UserIdsToCome {
public:
    UserIdsToCome(std::size_t before, const PieceRecords<QueryLines>& rows) : before(before), rows(rows) {}
    int operator()(std::size_t i) {
        if (i < before) return data[i].userId;
        std::size_t at = i - before;
        if (at < pieceStart) piece = pieceStart = 0;  // asked out of order: from the start again
        while (at - pieceStart >= rows.pieces[piece].records.size()) pieceStart += rows.pieces[piece++].records.size();
        return rows.pieces[piece].records[at - pieceStart].userId;
    }

private:
    std::size_t before;
    const PieceRecords<QueryLines>& rows;
    std::size_t piece = 0, pieceStart = 0;
};

bool stopped(const std::atomic<bool>* stop) {
    return stop && stop->load(std::memory_order_relaxed);
}

}  // namespace

void loadDataset(const std::string& queryFile, const std::string& checkoutFile, const std::atomic<bool>* stop) {
    // Both tables are read before any row is turned into a record of the scene.
    LoadingProgress progress;
    const unsigned threads = loadingThreads();
    TablePieces::Sizes sizes;
    sizes.pieces = 4 * std::size_t(threads);  // small enough that no thread waits long for the last
    const TablePieces queryTable(queryFile, sizes);
    const TablePieces checkoutTable(checkoutFile, sizes);
    TableRecords read = readTableRecords(queryTable, checkoutTable, threads, stop);
    if (read.stopped) return;

    const std::size_t before = data.size();
    const std::size_t rows = read.queries.rows();
    data.reserve(before + rows);
    pillars.reserve(pillars.size() + read.checkouts.rows());
    const int levelsBefore = globalY;
    {
        // The systems are built from the records already in `data` while later ones are moved in.
        SystemBuilder builder(before + rows, UserIdsToCome(before, read.queries), stop);
        std::size_t moved = 0;
        for (QueryLines& piece : read.queries.pieces) {
            for (Query& q : piece.records) {
                progress.update("query rows", moved++, rows);
                data.push_back(std::move(q));
                if ((moved & 16383) == 0) builder.rowsReady(data.size());  // a wake-up per few milliseconds
            }
            std::vector<Query>().swap(piece.records);  // its strings now belong to `data`
            if (stopped(stop)) return;
        }
        builder.rowsReady(data.size());
        // Every pillar rises to the top level, which the plan knows: the checkouts are put in
        // place while the last systems are built.
        const float height = float(levelsBefore + int(builder.systemsPlanned()));
        for (CheckoutLines& piece : read.checkouts.pieces) {
            for (Pillar& pillar : piece.records) {
                progress.update("checkout rows", pillars.size(), pillars.capacity());
                pillar.height = height;
                pillars.push_back(std::move(pillar));
            }
            std::vector<Pillar>().swap(piece.records);
        }
        builder.finish(progress);
        if (stopped(stop)) return;
    }
    progress.clear();
    printCount(systems.size(), " systems\n");
    printCount(pillars.size(), " pillars\n");
}

void appendFaceNormals() {
    theMesh.addFaceNormals(false);
}

void loadScene(const std::atomic<bool>* stop) {
    setupMesh();
    loadDataset("varo_data.csv", "tesk_data.csv", stop);
    appendFaceNormals();
}
