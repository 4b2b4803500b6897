#include "RunPlan.h"

#include "ParallelTasks.h"

#include <algorithm>

std::vector<RecordRun> plannedRuns(std::size_t rows, const std::function<int(std::size_t)>& userIdAt, int leastQueries,
                                   unsigned threads, std::size_t leastStretch) {
    const std::size_t stretches =
        std::max<std::size_t>(1, std::min<std::size_t>(threads, rows / std::max<std::size_t>(leastStretch, 1)));
    std::vector<std::size_t> cuts{0};
    for (std::size_t k = 1; k < stretches; ++k) {
        // Walked on to the first record of a user other than the one before it: a nominal cut
        // inside a run that an earlier cut walked past ends where that one did.
        std::size_t cut = rows / stretches * k;
        while (cut > 0 && cut < rows && userIdAt(cut) == userIdAt(cut - 1)) ++cut;
        cuts.push_back(cut);
    }
    cuts.push_back(rows);

    std::vector<std::vector<RecordRun>> planned(stretches);
    runTasks(stretches, unsigned(stretches), [&](std::size_t k) {
        const std::size_t first = cuts[k];
        planned[k] = systemRuns(cuts[k + 1] - first, [&](std::size_t i) { return userIdAt(first + i); }, leastQueries);
        for (RecordRun& run : planned[k]) run.start += first, run.end += first;
    });

    std::vector<RecordRun> runs;
    std::size_t total = 0;
    for (const std::vector<RecordRun>& part : planned) total += part.size();
    runs.reserve(total);
    for (const std::vector<RecordRun>& part : planned) runs.insert(runs.end(), part.begin(), part.end());
    return runs;
}
