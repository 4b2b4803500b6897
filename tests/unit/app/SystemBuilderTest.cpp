#include "SystemBuilder.h"

#include "AppState.h"
#include "DatasetLoader.h"
#include "LoadingProgress.h"
#include "SceneBlocks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

// Runs of 12, 9, 30 and 10 rows, then one of 25 cut across the first chunk's end.
std::vector<Query> tableRows() {
    std::vector<Query> rows;
    int day = 0;
    for (const auto& run : std::vector<std::pair<int, int>>{{7, 12}, {8, 9}, {9, 30}, {7, 10}, {5, 25}}) {
        for (int i = 0; i < run.second; ++i) rows.push_back(Query{"q" + std::to_string(i), run.first, day++ % 31, i % 24});
    }
    return rows;
}

struct Built {
    std::vector<int> users;
    std::vector<ofVec3f> centres;
    int vertices = 0;
};

Built whatWasBuilt() {
    Built built;
    for (const SatelliteSystem& system : systems) {
        built.users.push_back(system.userId);
        built.centres.push_back(system.center);
    }
    built.vertices = theMesh.getNumVertices();
    return built;
}

// The systems of `rows` the plain way: each run of at least 10 consecutive rows of one user is a
// system on the next level, centred on its rows' mean day and mean hour (in double precision),
// with a sphere of 13 rings of 25 vertices.
Built plainAnswer(const std::vector<Query>& rows) {
    Built answer;
    for (std::size_t start = 0, end = 0; start < rows.size(); start = end) {
        double days = 0, hours = 0;
        for (end = start; end < rows.size() && rows[end].userId == rows[start].userId; ++end) {
            days += rows[end].day;
            hours += rows[end].hour;
        }
        const double n = double(end - start);
        if (n < 10) continue;
        answer.users.push_back(rows[start].userId);
        answer.centres.push_back(ofVec3f(float(days / n), float(answer.users.size()), float(hours / n)));
    }
    answer.vertices = int(answer.users.size()) * 13 * 25;
    return answer;
}

void expectBuilt(const Built& built, const Built& expected) {
    EXPECT_EQ(built.users, expected.users);
    EXPECT_EQ(built.vertices, expected.vertices);
    ASSERT_EQ(built.centres.size(), expected.centres.size());
    for (std::size_t k = 0; k < built.centres.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(built.centres[k].x, expected.centres[k].x, 1e-4);
        EXPECT_EQ(built.centres[k].y, expected.centres[k].y);
        EXPECT_NEAR(built.centres[k].z, expected.centres[k].z, 1e-4);
    }
}

class SystemBuilderTest : public testing::Test {
protected:
    void SetUp() override {
        resetAppStateForTesting();
        setupMesh();
    }
    void TearDown() override { resetAppStateForTesting(); }
};

// Rows that arrive in chunks while the builder works give the systems all rows at once give,
// whatever the chunks cut (the systems worked out by a plain loop over the table); a builder stopped part-way has built only runs whose rows all came.
TEST_F(SystemBuilderTest, RowsArrivingInChunksGiveTheSystemsOfTheWholeTable) {
    const std::vector<Query> rows = tableRows();
    const Built whole = plainAnswer(rows);
    ASSERT_EQ(whole.users, (std::vector<int>{7, 9, 7, 5}));

    LoadingProgress progress(stderr, false, LoadingProgress::Clock::now());
    for (const std::size_t chunk : {1u, 7u, 40u, 1000u}) {
        SCOPED_TRACE(chunk);
        resetAppStateForTesting();
        setupMesh();
        data.reserve(rows.size());
        SystemBuilder builder(rows.size(), [&](std::size_t i) { return rows[i].userId; });
        for (std::size_t i = 0; i < rows.size(); ++i) {
            data.push_back(rows[i]);
            if ((i + 1) % chunk == 0) builder.rowsReady(data.size());
        }
        builder.finish(progress);
        expectBuilt(whatWasBuilt(), whole);
    }

    // Stopped once the first 60 rows are in: the runs of 12 and 30 (rows 0-11 and 21-50) are
    // built, the run of 10 (51-60) is not.
    resetAppStateForTesting();
    setupMesh();
    data.reserve(rows.size());
    {
        SystemBuilder builder(rows.size(), [&](std::size_t i) { return rows[i].userId; });
        for (std::size_t i = 0; i < 60; ++i) data.push_back(rows[i]);
        builder.rowsReady(60);
    }
    EXPECT_EQ(whatWasBuilt().users, (std::vector<int>{7, 9}));
}

// Runs of 10 to 54 rows of users 1 .. count, then a run of 3 rows (no system).
std::vector<Query> manyRuns(int count) {
    std::vector<Query> rows;
    for (int u = 1; u <= count + 1; ++u) {
        const int length = u <= count ? 10 + u % 45 : 3;
        for (int i = 0; i < length; ++i) rows.push_back(Query{"q", u, (u * 5 + i) % 31 * 2, (u + i * 7) % 24 * 6});
    }
    return rows;
}

void expectSceneBlocksOfTheMesh() {
    const VertexBlockBounds measured = measureVertexBlocks(theMesh, boxVertexCount);
    const VertexBlockBounds& recorded = sceneBlocks().bounds;
    EXPECT_TRUE(sceneBlocksDescribeTheMesh());
    const auto same = [](const std::vector<VertexBlockBound>& a, const std::vector<VertexBlockBound>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t k = 0; k < a.size(); ++k) {
            if (!(a[k].centre == b[k].centre && a[k].radius == b[k].radius)) return false;
        }
        return true;
    };
    EXPECT_EQ(recorded.blocks.size(), measured.blocks.size());
    EXPECT_TRUE(same(recorded.blocks, measured.blocks));
    EXPECT_TRUE(same(recorded.groups, measured.groups));
}

// The balls the builder records for theMesh's blocks, measured as it writes each sphere, are
// those of the finished mesh measured whole: from an empty mesh, after systems appended one by
// one (the builder's spheres then start part-way), and for a builder stopped part-way.
TEST_F(SystemBuilderTest, TheSceneBlocksRecordedAreThoseOfTheFinishedMesh) {
    const std::vector<Query> rows = manyRuns(70);  // two whole groups of 32 blocks and part of a third
    LoadingProgress progress(stderr, false, LoadingProgress::Clock::now());
    for (const int before : {0, 3}) {
        SCOPED_TRACE(before);
        resetAppStateForTesting();
        setupMesh();
        for (int u = 0; u < before; ++u) systems.emplace_back(100 + u, std::vector<Query>(std::size_t(12 + u)));
        data = rows;
        SystemBuilder builder(rows.size(), [&](std::size_t i) { return rows[i].userId; });
        builder.finish(progress);
        ASSERT_EQ(systems.size(), std::size_t(before + 70));
        expectSceneBlocksOfTheMesh();
    }

    SCOPED_TRACE("stopped part-way");
    resetAppStateForTesting();
    setupMesh();
    data.reserve(rows.size());
    {
        SystemBuilder builder(rows.size(), [&](std::size_t i) { return rows[i].userId; });
        for (std::size_t i = 0; i < 1000; ++i) data.push_back(rows[i]);
        builder.rowsReady(1000);
    }
    ASSERT_GT(systems.size(), 0u);
    ASSERT_LT(systems.size(), 70u);
    expectSceneBlocksOfTheMesh();
}

}  // namespace
