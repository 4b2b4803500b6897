// What the program will show for the tables a run writes: its systems, counted by the
// program's own rule (SystemRuns.h), and its pillars, one per checkout row.
#pragma once

#include "SystemRuns.h"

#include <cstdint>
#include <string>

class SystemForecast {
public:
    // `rows` query rows of `user`, written next in the query table.
    void addQueries(int32_t user, std::size_t rows);
    void addPillars(int64_t rows) { pillars += rows; }

    int64_t systemCount();
    int64_t pillarCount() const { return pillars; }

    // "satellites --data DIR will show 3 systems (runs of 10 or more queries) and 12 pillars";
    // without `checkoutsWritten` the pillars are those of the checkout table left in DIR.
    std::string line(const std::string& folder, bool checkoutsWritten = true);

private:
    void runEnded(std::size_t length);

    RunCutter runs;
    int64_t systems = 0;
    int64_t pillars = 0;
};
