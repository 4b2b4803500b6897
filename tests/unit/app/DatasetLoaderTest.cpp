/*
 * Loads small tables and checks what they leave in the global records, systems, pillars and mesh.
 * The full path is setupMesh, then loadDataset on two files, then appendFaceNormals once the mesh
 * has its faces; the grouping test instead fills `data` itself and calls buildSystems. As all of
 * this state is global, it is reset around each fixture test. The last test checks the scaling
 * arithmetic alone.
 */
#include "AppState.h"
#include "DatasetLoader.h"

#include "ofLog.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Gives each test clean global state and a temporary folder of its own, removed afterwards.
class DatasetLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        resetAppStateForTesting();
        // Must be a writable array: mkdtemp replaces the X's in place with the name it chose.
        char pattern[] = "/tmp/DatasetLoaderTest.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        resetAppStateForTesting();
        std::system(("rm -rf '" + folder + "'").c_str());
    }

    std::string write(const std::string& name, const std::string& content) {
        const std::string path = folder + "/" + name;
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // `count` query rows of one user on one day and hour.
    static std::string run(int user, int count, int day = 1, int hour = 2) {
        std::string rows;
        for (int i = 0; i < count; ++i) {
            rows += std::to_string(user) + ",query " + std::to_string(i) + "," + std::to_string(day) + "," +
                    std::to_string(hour) + "\n";
        }
        return rows;
    }

    // Runs the loading step; returns what it printed on standard output without the reader's
    // notice lines.
    std::string load(const std::string& queries, const std::string& checkouts) {
        // Notices would otherwise land in the captured text and break the exact comparison with
        // the counts.
        ofSetLogLevel(OF_LOG_WARNING);
        testing::internal::CaptureStdout();
        loadDataset(queries, checkouts);
        const std::string out = testing::internal::GetCapturedStdout();
        ofSetLogLevel(OF_LOG_NOTICE);
        return out;
    }

    std::string folder;
};

TEST_F(DatasetLoaderTest, RunsOfTwelveNineAndTenGiveTwoSystemsAndTheFullMesh) {
    // 12 + 9 + 10 rows make the 31 records expected below, so the "#" line is not one of them. The
    // run of nine keeps its records but gives no system.
    const std::string queries = write("q.csv", "# user,query,day,hour\n" + run(11, 12) + run(22, 9) + run(33, 10, 5, 3));
    const std::string checkouts = write("c.csv", "Map of Rome,3,4\nTax Forms,abc,1\n");
    setupMesh();
    EXPECT_EQ(load(queries, checkouts), "2 systems\n2 pillars\n");
    appendFaceNormals();

    ASSERT_EQ(data.size(), 31u);
    EXPECT_EQ(data[12].userId, 22);
    EXPECT_EQ(data[0].text, "query 0");
    EXPECT_EQ(data[0].day, 2);
    EXPECT_EQ(data[0].hour, 12);

    ASSERT_EQ(systems.size(), 2u);
    EXPECT_EQ(systems[0].userId, 11);
    EXPECT_EQ(systems[0].satellites.size(), 12u);
    // Days are doubled and hours multiplied by six: day 1, hour 2 gives x 2, z 12. The height is
    // the system's level, so user 33 is at 2, the dropped run having taken none.
    EXPECT_EQ(systems[0].center, ofVec3f(2, 1, 12));
    EXPECT_EQ(systems[1].userId, 33);
    EXPECT_EQ(systems[1].satellites.size(), 10u);
    EXPECT_EQ(systems[1].center, ofVec3f(10, 2, 18));

    ASSERT_EQ(pillars.size(), 2u);
    EXPECT_EQ(pillars[0].title, "Map of Rome");
    EXPECT_EQ(pillars[0].position, ofVec3f(6, 0, 24));
    EXPECT_EQ(pillars[1].position, ofVec3f(0, 0, 6));  // text in a number column reads as 0
    for (const Pillar& p : pillars) {
        EXPECT_EQ(p.height, 2);
    }

    EXPECT_EQ(theMesh.getMode(), OF_PRIMITIVE_TRIANGLES);
    EXPECT_FALSE(theMesh.usingColors());
    EXPECT_TRUE(theMesh.usingIndices());
    // Each system adds 325 vertices and 600 indices (200 triangles). Normals are as many as
    // indices, not as vertices.
    EXPECT_EQ(theMesh.getNumVertices(), 650);
    EXPECT_EQ(theMesh.getNumIndices(), 1200);
    EXPECT_EQ(theMesh.getNumNormals(), 1200);
    EXPECT_EQ(theMesh.getNormals(), theMesh.getFaceNormals(false));
}

TEST_F(DatasetLoaderTest, GroupingJudgesEachRunOfConsecutiveRows) {
    // Ten consecutive rows are the least that make a system. Rows of one user are not gathered
    // across a gap: 6 + 6 gives none, while 10 and 10 give two systems with the same id.
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> runs;  // user id, rows
        std::vector<std::pair<int, std::size_t>> systems;  // user id, satellites
    } rows[] = {
        {"no records", {}, {}},
        {"exactly ten", {{1, 10}}, {{1, 10}}},
        {"nine", {{1, 9}}, {}},
        {"one user of fifteen", {{4, 15}}, {{4, 15}}},
        {"last user long enough", {{1, 3}, {2, 11}}, {{2, 11}}},
        {"a user split into runs of six", {{1, 6}, {2, 1}, {1, 6}}, {}},
        {"a user split into runs of ten", {{1, 10}, {2, 1}, {1, 10}}, {{1, 10}, {1, 10}}},
        {"user id 0 and negative ids", {{0, 10}, {-3, 10}}, {{0, 10}, {-3, 10}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Records, systems, mesh and the level counter would otherwise carry over from the
        // previous row.
        resetAppStateForTesting();
        for (const auto& r : row.runs) {
            for (int i = 0; i < r.second; ++i) {
                data.push_back(Query{"q", r.first, 0, 0});
            }
        }
        buildSystems();
        // Fatal on purpose, since the loop below indexes the expected list by the actual size.
        ASSERT_EQ(systems.size(), row.systems.size());
        for (std::size_t i = 0; i < systems.size(); ++i) {
            EXPECT_EQ(systems[i].userId, row.systems[i].first);
            EXPECT_EQ(systems[i].satellites.size(), row.systems[i].second);
            // Levels count from 1 without gaps over the systems built, not over the runs.
            EXPECT_EQ(systems[i].center.y, float(i + 1));
        }
        EXPECT_EQ(theMesh.getNumVertices(), int(325 * systems.size()));
    }
}

TEST_F(DatasetLoaderTest, MissingTablesLoadAsEmptyAndStillPrintTheCounts) {
    ofSetLogLevel(OF_LOG_WARNING);
    testing::internal::CaptureStdout();
    // Captured here directly, because load() takes only standard output and the reader reports a
    // missing file on standard error.
    testing::internal::CaptureStderr();
    loadDataset(folder + "/varo.csv", folder + "/tesk.csv");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    ofSetLogLevel(OF_LOG_NOTICE);
    EXPECT_EQ(out, "0 systems\n0 pillars\n");
    EXPECT_EQ(err, "[ofxCsv] Error opening " + folder + "/varo.csv.\n[ofxCsv] Error opening " + folder + "/tesk.csv.\n");
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(theMesh.getNumVertices(), 0);
    appendFaceNormals();
    EXPECT_EQ(theMesh.getNumNormals(), 0);
}

TEST_F(DatasetLoaderTest, BadCellsGiveDefinedRecords) {
    // No row is dropped: all five become records, with missing text read as empty and missing or
    // unreadable numbers as 0.
    const std::string queries = write("q.csv",
                                      "abc,text,x,y\n"       // text in every number column
                                      "5\n"                  // a short row
                                      "6,a,b,c,7,8\n"        // a long row
                                      "7,,1073741824,2147483647\n"  // products beyond 32 bits
                                      "8,q,-3,-1\n");
    load(queries, write("c.csv", ""));
    ASSERT_EQ(data.size(), 5u);
    EXPECT_EQ(data[0].userId, 0);
    EXPECT_EQ(data[0].day, 0);
    EXPECT_EQ(data[1].userId, 5);
    EXPECT_EQ(data[1].text, "");
    EXPECT_EQ(data[1].hour, 0);
    EXPECT_EQ(data[2].text, "a");
    EXPECT_EQ(data[3].day, INT_MIN);  // 2^30 × 2 wraps round
    EXPECT_EQ(data[3].hour, -6);      // INT_MAX × 6 wraps round
    EXPECT_EQ(data[4].day, -6);
    EXPECT_EQ(data[4].hour, -6);
}

TEST(ScaledValue, WrapsRoundLikeA32BitMultiply) {
    // The product is kept modulo 2^32 and read as signed, where a plain int overflow would be
    // undefined in C++. For example, (-2^30 - 1) x 2 is -2^31 - 2; adding 2^32 gives 2^31 - 2,
    // which is INT_MAX - 1.
    const struct {
        int value, factor, expected;
    } rows[] = {
        {3, 2, 6},  {-4, 6, -24}, {0, 6, 0}, {INT_MAX, 2, -2}, {1 << 30, 2, INT_MIN}, {INT_MAX, 6, -6}, {INT_MIN, 2, 0},
        {INT_MIN, 6, 0}, {-(1 << 30) - 1, 2, INT_MAX - 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.value) + " x " + std::to_string(row.factor));
        EXPECT_EQ(scaledValue(row.value, row.factor), row.expected);
    }
}

}  // namespace
