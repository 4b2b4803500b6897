#include "AppState.h"
#include "CapturedOutput.h"
#include "DataFolderTest.h"
#include "DatasetLoader.h"
#include "LoadedScene.h"
#include "SliceLoad.h"
#include "TablePieces.h"
#include "TempFolder.h"

#include "ofOpenForReading.h"
#include "ofUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Reads that fail from this byte of a table on.
constexpr unsigned long long failingFrom = 20000;
long long failingReadAt(int fd, void* buffer, std::size_t count, unsigned long long offset) {
    if (offset >= failingFrom) {
        errno = EIO;
        return -1;
    }
    return ofReadAt(fd, buffer, std::min<std::size_t>(count, std::size_t(failingFrom - offset)), offset);
}

// The query table grows by a row at the first read of a load.
std::string growingTable;
std::atomic<bool> growPending{false};
long long growingReadAt(int fd, void* buffer, std::size_t count, unsigned long long offset) {
    if (growPending.exchange(false)) std::ofstream(growingTable, std::ios::app) << "5,more,1,1\n";
    return ofReadAt(fd, buffer, count, offset);
}

struct Report {
    std::string stage;
    std::size_t done, total;
};

class SliceLoadTest : public DataFolderTest {
protected:
    void TearDown() override {
        TablePieces::setReadAtForTesting(nullptr);
        DataFolderTest::TearDown();
    }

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
        growingTable = folder.write("varo_data.csv", queries);
        folder.write("tesk_data.csv", checkouts);
    }

    // Loads in steps with no time to spare: every step ends as soon as it may, after one piece of
    // a table or a hundred or so systems.
    Captured loadInSteps(std::size_t pieceBytes, std::vector<Report>& reports, int& steps) {
        SliceLoad load([&](const char* stage, std::size_t done, std::size_t total) { reports.push_back({stage, done, total}); },
                       std::chrono::milliseconds(0), pieceBytes);
        const Captured printed = capture([&] {
            while (!load.step()) ++steps;
        });
        EXPECT_TRUE(load.step()) << "stays ended";
        return printed;
    }
};

// In steps, the loading leaves the records, systems, mesh, counters and scene blocks a load in
// one go on every core leaves, and prints the same, whether the tables are missing, whole, cut
// into many pieces, fail to read part-way or change while they are read; it tells how far each
// stage has come, never backwards, and "ready" last, once.
TEST_F(SliceLoadTest, StepsLeaveAndPrintWhatALoadInOneGoDoes) {
    const struct {
        const char* name;
        int users;  // 0: no tables at all
        std::size_t pieceBytes;
        TablePieces::ReadAtFunction readAt;  // null: the ordinary reads
        std::size_t rows;                    // of the query table, loaded
        const char* said;                    // on standard error, among the rest
        int leastSteps;                      // more than these: each piece and a few systems a step
    } cases[] = {
        {"no tables", 0, 1 << 20, nullptr, 0, "[ofxCsv] Error opening varo_data.csv.", 0},
        {"3 users", 3, 1 << 20, nullptr, 30, "", 0},
        {"700 users", 700, 1 << 20, nullptr, 7700, "", 6},
        {"700 users, pieces of 1000 bytes", 700, 1000, nullptr, 7700, "", 200},
        {"700 users, reads failing part-way", 700, 1000, failingReadAt, 1306, "", 40},
        {"700 users, the query table grown while it is read", 700, 1000, growingReadAt, 0,
         "varo_data.csv changed while it was read: none of it is loaded.", 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.users > 0) writeTables(c.users);
        TablePieces::setReadAtForTesting(c.readAt);
        resetAppStateForTesting();
        growPending = true;
        const Captured inOneGo = capture([] { loadScene(); });
        const LoadedScene expected = LoadedScene::now();
        if (c.users > 0) writeTables(c.users);
        resetAppStateForTesting();
        growPending = true;

        std::vector<Report> reports;
        int steps = 0;
        const Captured inSteps = loadInSteps(c.pieceBytes, reports, steps);
        EXPECT_EQ(inSteps.out, inOneGo.out);
        EXPECT_EQ(inSteps.err, inOneGo.err);
        EXPECT_TRUE(LoadedScene::now() == expected);
        EXPECT_EQ(data.size(), c.rows);
        EXPECT_NE(inSteps.err.find(c.said), std::string::npos) << inSteps.err;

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
        EXPECT_GT(steps, c.leastSteps);
    }
}

// Until its tables are there (a page writes them once it has read them), a step does nothing:
// it neither opens them nor says anything; then the loading goes as usual.
TEST_F(SliceLoadTest, WaitsForItsTablesToBeThere) {
    bool there = false;
    std::vector<Report> reports;
    SliceLoad load([&](const char* stage, std::size_t done, std::size_t total) { reports.push_back({stage, done, total}); },
                   std::chrono::milliseconds(0), 1 << 20, [&] { return there; });
    const Captured waiting = capture([&] {
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(load.step());
    });
    EXPECT_EQ(waiting.out + waiting.err, "");
    EXPECT_TRUE(reports.empty());

    writeTables(20);
    there = true;
    const Captured loaded = capture([&] {
        while (!load.step()) {
        }
    });
    EXPECT_NE(loaded.out.find("filePath: varo_data.csv"), std::string::npos) << loaded.out;
    const std::string counts = "16 systems\n20 pillars\n";
    EXPECT_EQ(loaded.out.substr(loaded.out.size() - std::min(loaded.out.size(), counts.size())), counts);
    EXPECT_EQ(reports.back().stage, "ready");
}

}  // namespace
