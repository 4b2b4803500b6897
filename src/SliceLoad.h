// Loading the scene on the one thread there is (a browser page has no second one): step() does a
// few milliseconds of it and returns, so that the page shows its frames and the progress in
// between. It drives the desktop's own pieces in turn: the tables read through TablesReading a
// piece at a time (every piece's lines counted, the room made, every piece parsed into place),
// then the systems built into room made for all of them at once (SystemRoom), many per step,
// and the pillars raised to the top level. It leaves the same state and output as loadScene(),
// which does the same on every core.
#pragma once

#include "SystemRoom.h"
#include "SystemRuns.h"
#include "TablePieces.h"
#include "TableRecords.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class SliceLoad {
public:
    // Told after each step how far the stage named `stage` ("counting rows", "reading rows":
    // table pieces; "systems") has come; "ready" once the loading has ended.
    using Progress = std::function<void(const char* stage, std::size_t done, std::size_t total)>;

    // Whether the tables are there to be opened yet: a page writes them once it has read them,
    // which it does while the program starts.
    using TablesThere = std::function<bool()>;

    // `budget`: how long one step may take, about. `pieceBytes`: how finely the tables are cut
    // (a piece's lines are counted, and then parsed, within one step). `tablesThere` (may be
    // empty: they are): until it says so, a step does nothing.
    SliceLoad(Progress progress, std::chrono::milliseconds budget, std::size_t pieceBytes = std::size_t(1) << 20,
              TablesThere tablesThere = nullptr);
    ~SliceLoad();
    SliceLoad(const SliceLoad&) = delete;
    SliceLoad& operator=(const SliceLoad&) = delete;

    // One step of the loading; true once it has ended (then it does nothing more).
    bool step();

private:
    enum class Stage { open, count, tableRoom, parse, settle, plan, systemRoom, systems, keep, normals, done };
    using Clock = std::chrono::steady_clock;

    // Some of the current stage's work, at least one piece of it; passes on to the next stage
    // when it is done.
    void advance(Clock::time_point until);
    static bool takesAStep(Stage stage);
    void openTables();
    void tell() const;

    Progress progress;
    std::chrono::milliseconds budget;
    std::size_t pieceBytes;
    TablesThere tablesThere;
    Stage stage = Stage::open;
    std::unique_ptr<TablePieces> queryTable, checkoutTable;
    std::unique_ptr<TablesReading> reading;
    std::size_t tasks = 0;  // table pieces, of both tables
    std::size_t task = 0;   // the next to count or parse
    std::size_t pillarsBefore = 0;
    std::vector<RecordRun> runs;  // those that make systems
    SystemRoom room;
    std::size_t built = 0;
};
