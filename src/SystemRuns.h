// How the program cuts its query table into systems: a run is a stretch of consecutive records
// with one user id, and a run of at least minQueries records becomes a system. satellites-prepare
// uses the same rule to say how many systems the tables it writes will give.
#pragma once

#include <cstddef>
#include <vector>

// The least run length that makes a system: the value of minQueries.
constexpr int leastQueriesPerSystem = 10;

inline bool runMakesSystem(std::size_t runLength, int leastQueries) {
    return (long long)runLength >= (long long)leastQueries;
}

// Cuts user ids, fed in record order, into runs.
class RunCutter {
public:
    // Adds `count` records of `userId`. Returns the length of the run this ends, 0 when none.
    std::size_t add(int userId, std::size_t count = 1) {
        std::size_t ended = 0;
        if (length > 0 && userId != user) {
            ended = length;
            length = 0;
        }
        user = userId;
        length += count;
        return ended;
    }

    // Ends the last run. Returns its length, 0 when there was none.
    std::size_t finish() {
        const std::size_t ended = length;
        length = 0;
        return ended;
    }

private:
    int user = 0;
    std::size_t length = 0;
};

// A stretch of records [start, end).
struct RecordRun {
    std::size_t start, end;
};

// The runs among `rows` records (record i of user userIdAt(i), asked once each, in order) that
// make systems, in record order.
template <class UserIdAt>
std::vector<RecordRun> systemRuns(std::size_t rows, UserIdAt userIdAt, int leastQueries) {
    std::vector<RecordRun> runs;
    RunCutter cutter;
    std::size_t start = 0;
    const auto ended = [&](std::size_t length) {
        if (length == 0) return;
        if (runMakesSystem(length, leastQueries)) runs.push_back({start, start + length});
        start += length;
    };
    for (std::size_t i = 0; i < rows; ++i) ended(cutter.add(userIdAt(i)));
    ended(cutter.finish());
    return runs;
}
