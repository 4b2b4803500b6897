#include "RunPlan.h"

#include <algorithm>
#include <exception>
#include <thread>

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
    std::vector<std::exception_ptr> failures(stretches);
    const auto plan = [&](std::size_t k) {
        try {
            const std::size_t first = cuts[k];
            planned[k] = systemRuns(cuts[k + 1] - first, [&](std::size_t i) { return userIdAt(first + i); }, leastQueries);
            for (RecordRun& run : planned[k]) run.start += first, run.end += first;
        } catch (...) {
            failures[k] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    for (std::size_t k = 1; k < stretches; ++k) helpers.emplace_back(plan, k);
    plan(0);
    for (std::thread& helper : helpers) helper.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }

    std::vector<RecordRun> runs;
    std::size_t total = 0;
    for (const std::vector<RecordRun>& part : planned) total += part.size();
    runs.reserve(total);
    for (const std::vector<RecordRun>& part : planned) runs.insert(runs.end(), part.begin(), part.end());
    return runs;
}
