// The runs of a large query table planned on several threads. The table is cut into stretches
// where a user's run starts, so that no run crosses two, and each stretch is planned on a thread
// of its own; the runs are those systemRuns gives, in the same order.
#pragma once

#include "SystemRuns.h"

#include <cstddef>
#include <functional>
#include <vector>

// systemRuns(rows, userIdAt, leastQueries), on up to `threads` threads (the calling one among
// them), each given at least `leastStretch` records. userIdAt is called from those threads at
// once, for every record, a few of them twice.
std::vector<RecordRun> plannedRuns(std::size_t rows, const std::function<int(std::size_t)>& userIdAt, int leastQueries,
                                   unsigned threads, std::size_t leastStretch = std::size_t(1) << 20);
