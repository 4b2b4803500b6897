#include "AppState.h"
#include "CapturedOutput.h"
#include "DataFolderTest.h"
#include "DatasetLoader.h"
#include "LoadedScene.h"
#include "SliceLoad.h"
#include "TempFolder.h"

#include "ofUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SliceLoadTest : public DataFolderTest {
protected:
    // Runs of 9 to 13 rows of one user (those under 10 make no system), `users` of them, and a
    // checkout per user: enough rows and systems for several steps of each stage.
    void writeTables(int users) {
        std::string queries = "# user,query,day,hour\n", checkouts;
        for (int user = 0; user < users; ++user) {
            for (int i = 0; i < 9 + user % 5; ++i) {
                queries += std::to_string(user) + ",query " + std::to_string(i) + "," + std::to_string(user % 7) + "," +
                           std::to_string(i % 24) + "\n";
            }
            checkouts += "Title " + std::to_string(user) + "," + std::to_string(user % 7) + ",3\n";
        }
        folder.write("varo_data.csv", queries);
        folder.write("tesk_data.csv", checkouts);
    }
};

struct Report {
    std::string stage;
    std::size_t done, total;
};

// In steps, the loading leaves the records, mesh and counters a load in one go leaves and prints
// the same; it tells how far each stage has come, never backwards, and "ready" last, once.
TEST_F(SliceLoadTest, StepsLeaveAndPrintWhatALoadInOneGoDoes) {
    for (int users : {0, 3, 700}) {
        SCOPED_TRACE(std::to_string(users) + " users");
        if (users > 0) writeTables(users);
        resetAppStateForTesting();
        const Captured inOneGo = capture([] { loadScene(); });
        const LoadedScene expected = LoadedScene::now();
        resetAppStateForTesting();

        std::vector<Report> reports;
        int steps = 0;
        // No time to spare: every step ends as soon as it may, after its first few hundred items.
        SliceLoad load([&](const char* stage, std::size_t done, std::size_t total) { reports.push_back({stage, done, total}); },
                       std::chrono::milliseconds(0));
        const Captured inSteps = capture([&] {
            while (!load.step()) ++steps;
        });
        EXPECT_EQ(inSteps.out, inOneGo.out);
        EXPECT_EQ(inSteps.err, inOneGo.err);
        EXPECT_TRUE(LoadedScene::now() == expected);
        EXPECT_TRUE(load.step()) << "stays ended";

        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back().stage, "ready");
        for (std::size_t i = 0; i + 1 < reports.size(); ++i) {
            const Report& a = reports[i];
            const Report& b = reports[i + 1];
            EXPECT_NE(a.stage, "ready");
            EXPECT_LE(a.done, a.total);
            if (a.stage == b.stage) {
                EXPECT_LE(a.done, b.done) << a.stage;
            }
        }
        if (users == 700) {
            EXPECT_GT(steps, 6) << "rows and systems each take several steps";
        }
    }
}

}  // namespace
