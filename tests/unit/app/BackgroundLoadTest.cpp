#include "AppState.h"
#include "BackgroundLoad.h"
#include "CapturedOutput.h"
#include "DataFolderTest.h"
#include "DatasetLoader.h"
#include "LoadedScene.h"
#include "TempFolder.h"

#include "ofUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The tables in a folder of their own, set as the data folder.
class BackgroundLoadTest : public DataFolderTest {
protected:
    void write(const std::string& name, const std::string& content) {
        folder.write(name, content);
    }

    void writeTables() {
        std::string queries = "# user,query,day,hour\n";
        const std::pair<int, int> runs[] = {{11, 10}, {22, 9}, {33, 12}, {11, 3}};  // user id, rows
        for (const auto& [user, rows] : runs) {
            for (int i = 0; i < rows; ++i) {
                queries += std::to_string(user) + ",query " + std::to_string(i) + "," + std::to_string(i % 5) + ",3\n";
            }
        }
        write("varo_data.csv", queries);
        write("tesk_data.csv", "Map of Rome,3,4\nTax Forms,1,1\n");
    }
};

// What the loading prints comes out at finish(), exactly as from a load on the calling thread,
// and the records, mesh and counters it leaves are the same.
TEST_F(BackgroundLoadTest, FinishPrintsAndLeavesWhatALoadInPlaceWould) {
    for (bool tables : {false, true}) {
        SCOPED_TRACE(tables ? "with tables" : "without tables");
        if (tables) writeTables();
        resetAppStateForTesting();
        const Captured inPlace = capture([] { loadScene(); });
        const LoadedScene expected = LoadedScene::now();
        resetAppStateForTesting();

        Captured atFinish;
        {
            BackgroundLoad load;
            atFinish = capture([&] { load.finish(); });
        }
        EXPECT_EQ(atFinish.out, inPlace.out);
        EXPECT_EQ(atFinish.err, inPlace.err);
        EXPECT_TRUE(LoadedScene::now() == expected);
    }
}

// A run that ends before set-up (no window) prints none of the loading's output.
TEST_F(BackgroundLoadTest, WithoutFinishNothingIsPrinted) {
    const Captured p = capture([] { BackgroundLoad load; });
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.err, "");
}

}  // namespace
