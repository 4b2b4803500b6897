#include "SliceLoad.h"

#include "AppState.h"
#include "DatasetLoader.h"

#include <cstdint>
#include <utility>

SliceLoad::SliceLoad(Progress progress, std::chrono::milliseconds budget, std::size_t pieceBytes, TablesThere tablesThere)
    : progress(std::move(progress)), budget(budget), pieceBytes(pieceBytes), tablesThere(std::move(tablesThere)) {}

SliceLoad::~SliceLoad() = default;

bool SliceLoad::step() {
    if (stage == Stage::done) return true;
    if (stage == Stage::open && tablesThere && !tablesThere()) return false;
    const Clock::time_point until = Clock::now() + budget;
    do {
        advance(until);
    } while (stage != Stage::done && Clock::now() < until && !takesAStep(stage));
    tell();
    return stage == Stage::done;
}

void SliceLoad::advance(Clock::time_point until) {
    const auto pieces = [&](void (TablesReading::*one)(std::size_t), Stage next) {
        do {
            if (task < tasks) ((*reading).*one)(task++);
        } while (task < tasks && Clock::now() < until);
        if (task == tasks) {
            task = 0;
            stage = next;
        }
    };
    switch (stage) {
    case Stage::open:
        openTables();
        stage = Stage::count;
        break;
    case Stage::count: pieces(&TablesReading::count, Stage::tableRoom); break;
    case Stage::tableRoom:
        reading->makeRoom();
        stage = Stage::parse;
        break;
    case Stage::parse: pieces(&TablesReading::parse, Stage::settle); break;
    case Stage::settle:
        // Nothing can stop this loading: the reading always ends.
        reading->finish();
        reading.reset();
        queryTable.reset();
        checkoutTable.reset();
        stage = Stage::plan;
        break;
    case Stage::plan:
        runs = systemRuns(data.size(), [](std::size_t i) { return data[i].userId; }, minQueries);
        // The new pillars rise to the level the last system will have.
        raisePillars(pillarsBefore, globalY + int(runs.size()));
        stage = Stage::systemRoom;
        break;
    case Stage::systemRoom:
        if (!runs.empty()) room = SystemRoom(runs.size());
        stage = Stage::systems;
        break;
    case Stage::systems:
        // A system takes a few microseconds, and in a browser reading the clock about as long:
        // it is read every hundred or so.
        while (built < runs.size()) {
            const RecordRun& run = runs[built];
            room.build(built++, data.data() + run.start, data.data() + run.end);
            if (built % 128 == 0 && Clock::now() >= until) break;
        }
        if (built == runs.size()) stage = Stage::keep;
        break;
    case Stage::keep:
        if (!runs.empty()) room.keepWholeSystems(runs.size());
        printCounts();
        stage = Stage::normals;
        break;
    case Stage::normals:
        appendFaceNormals();
        stage = Stage::done;
        break;
    case Stage::done: break;
    }
}

// Both tables are opened, and read, before any row is turned into a system, as loadDataset does.
void SliceLoad::openTables() {
    setupMesh();
    TablePieces::Sizes sizes;
    sizes.pieces = SIZE_MAX;  // as many as pieceBytes gives
    sizes.leastPieceBytes = pieceBytes;
    queryTable = std::make_unique<TablePieces>("varo_data.csv", sizes);
    checkoutTable = std::make_unique<TablePieces>("tesk_data.csv", sizes);
    reading = std::make_unique<TablesReading>(*queryTable, *checkoutTable, nullptr);
    tasks = reading->tasks();
    pillarsBefore = pillars.size();
}

// The stages done at once that take as long as a step may, or most of it (with a million rows,
// in a browser): each begins a step of its own.
bool SliceLoad::takesAStep(Stage stage) {
    return stage == Stage::tableRoom || stage == Stage::systemRoom || stage == Stage::keep || stage == Stage::normals;
}

void SliceLoad::tell() const {
    switch (stage) {
    case Stage::count: progress("counting rows", task, tasks); break;
    case Stage::tableRoom:
    case Stage::parse: progress("reading rows", task, tasks); break;
    case Stage::settle:
    case Stage::plan: progress("reading rows", tasks, tasks); break;
    case Stage::systemRoom:
    case Stage::systems:
    case Stage::keep:
    case Stage::normals: progress("systems", built, runs.size()); break;
    case Stage::done: progress("ready", 1, 1); break;
    case Stage::open: break;
    }
}
