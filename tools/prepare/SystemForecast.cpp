/*
 * Totals the systems and pillars for a closing message by passing query rows to a run cutter,
 * which gives back a run's length once that run has ended.
 */
#include "SystemForecast.h"

void SystemForecast::runEnded(std::size_t length) {
    if (length > 0 && runMakesSystem(length, leastQueriesPerSystem)) {
        ++systems;
    }
}

void SystemForecast::addQueries(int32_t user, std::size_t rows) {
    if (rows > 0) {
        runEnded(runs.add(user, rows));
    }
}

// The last run stays open until finish() closes it.
int64_t SystemForecast::systemCount() {
    runEnded(runs.finish());
    return systems;
}

std::string SystemForecast::line(const std::string& folder, bool checkoutsWritten) {
    return "satellites --data " + folder + " will show " + std::to_string(systemCount()) + " systems (runs of " +
           std::to_string(leastQueriesPerSystem) + " or more queries) and " +
           (checkoutsWritten ? std::to_string(pillars) + " pillars" : "the pillars of the checkout table left there");
}
