// Loading the scene on the one thread there is (a browser page has no second one): step() does a
// few milliseconds of it and returns, so that the page shows its frames and the progress in
// between. It reads the tables with ofxCsv and builds the records, the systems (the runs of
// SystemRuns.h), the pillars and the normals in turn, leaving the same state and output as
// loadScene(), which reads and builds on every core.
#pragma once

#include "SystemRuns.h"

#include "ofxCsv.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

class SliceLoad {
public:
    // Told after each step how far the stage named `stage` ("query rows", "systems") has come;
    // "ready" once the loading has ended.
    using Progress = std::function<void(const char* stage, std::size_t done, std::size_t total)>;

    // `budget`: how long one step may take, about.
    SliceLoad(Progress progress, std::chrono::milliseconds budget);

    // One step of the loading; true once it has ended (then it does nothing more).
    bool step();

private:
    enum class Stage { tables, records, systems, pillars, done };

    void readTables();
    void planRuns();
    // Calls `one(i)` for i from `next` on until `total` or the step's time is up.
    void slice(std::size_t& next, std::size_t total, const std::function<void(std::size_t)>& one);

    Progress progress;
    std::chrono::milliseconds budget;
    Stage stage = Stage::tables;
    ofxCsv queries, checkouts;
    std::size_t rowsDone = 0;
    std::vector<RecordRun> runs;  // those that make systems
    std::size_t systemsDone = 0;
};
