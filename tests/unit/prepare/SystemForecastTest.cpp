/*
 * Checks the forecast's system count against tablemodel::systemsIn, which counts the systems in
 * the same rows written out as table text. Each case feeds its runs to both in the same order, so
 * the expected count comes from the table and not from a number set here.
 */
#include "SystemForecast.h"

#include "TableModel.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemForecast, CountsSystemsAsTheProgramCutsTheTable) {
    const struct {
        const char* name;
        std::vector<std::pair<int32_t, std::size_t>> users;  // rows written, in order
    } cases[] = {
        {"12, 9 and 10 rows", {{1, 12}, {2, 9}, {3, 10}}},
        {"nothing", {}},
        {"the last user alone", {{4, 15}}},
        {"one user written in two pieces is one run", {{5, 6}, {5, 6}}},
        {"the same id apart is two runs", {{5, 10}, {6, 1}, {5, 10}}},
        {"negative and zero ids", {{-1, 10}, {0, 10}, {-1, 9}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SystemForecast forecast;
        std::string table;
        for (const auto& [user, rows] : c.users) {
            forecast.addQueries(user, rows);
            // Only the user id differs between rows, so it alone can end a run: {5, 6} twice makes
            // twelve adjacent rows of user 5, hence one system.
            for (std::size_t i = 0; i < rows; ++i) {
                table += std::to_string(user) + ",q,1,1\n";
            }
        }
        // Pillars add up over the calls, 3 + 4 giving the 7 expected below.
        forecast.addPillars(3);
        forecast.addPillars(4);
        const int64_t systems = forecast.systemCount();
        EXPECT_EQ(systems, int64_t(tablemodel::systemsIn(table)));
        EXPECT_EQ(forecast.pillarCount(), 7);
        EXPECT_EQ(forecast.line("out"), "satellites --data out will show " + std::to_string(systems) +
                                            " systems (runs of 10 or more queries) and 7 pillars");
        // With false the sentence leaves out the pillar number, although 7 were added.
        EXPECT_EQ(forecast.line("out", false),
                  "satellites --data out will show " + std::to_string(systems) +
                      " systems (runs of 10 or more queries) and the pillars of the checkout table left there");
    }
}

}  // namespace
