// Builds the systems of `data` on every core while the query rows are still being put into it.
//
// The runs are planned first, while the constructor runs (on every core), from the user id each
// row has or will have. Then every planned system gets its slot in systems and its block of
// theMesh's vertices and indices at once (SystemRoom), and several threads build the systems, each as soon as its rows are in
// `data`, each writing only its own slot and block. Until finish() returns, the builder alone
// touches systems, theMesh, the counters and the scene blocks; the reading thread only appends
// to `data`, which must have room for every row beforehand so that it never moves.
#pragma once

#include "SystemRuns.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class LoadingProgress;
struct Query;

class SystemBuilder {
public:
    // `rows`: how many records `data` will hold; `userIdAt(i)`: the user id of record i, called
    // here, on several threads at once, for every record (a few twice). `stop` (may be null): once set, no further system is
    // begun, and finish() returns as soon as the one under way is done.
    SystemBuilder(std::size_t rows, const std::function<int(std::size_t)>& userIdAt,
                  const std::atomic<bool>* stop = nullptr);
    // Without finish(): stops the builder once it has built the systems whose rows are all ready.
    ~SystemBuilder();
    SystemBuilder(const SystemBuilder&) = delete;
    SystemBuilder& operator=(const SystemBuilder&) = delete;

    // Records [0, count) of `data` are complete.
    void rowsReady(std::size_t count);
    // How many systems the records make.
    std::size_t systemsPlanned() const { return runs.size(); }
    // Every record is in: waits for the last system, reporting to `progress` meanwhile, and
    // passes on what the builder threw.
    void finish(LoadingProgress& progress);

private:
    using Run = RecordRun;

    void build();
    // Waits until records [0, end) are ready and returns how many are; fewer when the builder is
    // to stop instead.
    std::size_t waitForRows(std::size_t end);

    const std::size_t rows;
    const Query* const records;
    const std::vector<Run> runs;  // those that make systems
    const std::atomic<bool>* const stop;

    std::mutex mutex;
    std::condition_variable changed;
    std::size_t ready = 0;    // records complete
    std::atomic<std::size_t> built{0};  // systems built
    bool stopping = false;
    bool done = false;
    std::exception_ptr failure;

    std::thread thread;  // last: starts once everything above is set
};
