#include "AppState.h"
#include "BackgroundLoad.h"
#include "CapturedOutput.h"
#include "DataFolderTest.h"
#include "DatasetLoader.h"
#include "TempFolder.h"

#include "ofUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The scene's state as far as loading makes it: the records, the systems' users and centres,
// the pillars' feet and heights, and theMesh's vertices as distances from their sphere's centre.
struct Loaded {
    std::size_t records = 0;
    std::vector<int> users;
    std::vector<ofVec3f> centres;
    std::vector<ofVec3f> pillarFeet;
    std::vector<float> pillarHeights;
    std::size_t vertices = 0;
    int levels = 0;

    static Loaded now() {
        Loaded l;
        l.records = data.size();
        for (const SatelliteSystem& s : systems) {
            l.users.push_back(s.userId);
            l.centres.push_back(s.center);
        }
        for (const Pillar& p : pillars) {
            l.pillarFeet.push_back(p.position);
            l.pillarHeights.push_back(p.height);
        }
        l.vertices = theMesh.getNumVertices();
        l.levels = globalY;
        return l;
    }
};

// The vertices of theMesh that lie farther than `tolerance` from `radius` around the centre of
// the sphere they belong to, when sphere k holds the k-th block of `perSphere` vertices.
std::size_t verticesOffTheirSpheres(const std::vector<ofVec3f>& centres, const std::vector<float>& radii,
                                    std::size_t perSphere, float tolerance) {
    std::size_t off = 0;
    const std::vector<ofVec3f>& v = theMesh.getVertices();
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::size_t k = i / perSphere;
        if (k >= centres.size() || std::fabs((v[i] - centres[k]).length() - radii[k]) > tolerance) ++off;
    }
    return off;
}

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

// What the loading prints comes out at finish(), and the records, systems, pillars and mesh it
// leaves are those of the tables, worked out by hand: user 11's run of 10 rows (days 0-4 twice,
// mean 2, times 2 is 4; hour 3 times 6 is 18) on level 1, user 33's run of 12 (days 0-4 twice
// then 0, 1: mean 1.75, so 3.5) on level 2; user 22's 9 rows and user 11's last 3 make no
// system. Each system adds one sphere of 13 rings of 25 vertices, radius 1 (10 and 12 queries,
// in steps of ten). The two checkouts stand at (2 day, 0, 6 hour) and reach the top level, 2.
TEST_F(BackgroundLoadTest, FinishPrintsTheCountsAndLeavesTheTablesSystemsPillarsAndMesh) {
    writeTables();
    Captured atFinish;
    {
        BackgroundLoad load;
        atFinish = capture([&] { load.finish(); });
    }
    EXPECT_NE(atFinish.out.find("\n2 systems\n"), std::string::npos) << atFinish.out;
    EXPECT_NE(atFinish.out.find("\n2 pillars\n"), std::string::npos) << atFinish.out;
    EXPECT_EQ(atFinish.err, "");

    const Loaded l = Loaded::now();
    EXPECT_EQ(l.records, 34u);
    EXPECT_EQ(l.users, (std::vector<int>{11, 33}));
    EXPECT_EQ(l.centres, (std::vector<ofVec3f>{{4, 1, 18}, {3.5f, 2, 18}}));
    EXPECT_EQ(l.levels, 2);
    EXPECT_EQ(l.pillarFeet, (std::vector<ofVec3f>{{6, 0, 24}, {2, 0, 6}}));
    EXPECT_EQ(l.pillarHeights, (std::vector<float>{2, 2}));
    const std::size_t perSphere = 13 * 25;
    EXPECT_EQ(l.vertices, 2 * perSphere);
    EXPECT_EQ(verticesOffTheirSpheres(l.centres, {1, 1}, perSphere, 1e-5f), 0u);
}

// Without tables the load leaves nothing and says why, at finish() and not before.
TEST_F(BackgroundLoadTest, FinishWithoutTablesLeavesNothing) {
    Captured atStart, atFinish;
    {
        std::unique_ptr<BackgroundLoad> load;
        atStart = capture([&] { load = std::make_unique<BackgroundLoad>(); });
        atFinish = capture([&] { load->finish(); });
    }
    EXPECT_EQ(atStart.out + atStart.err, "");
    EXPECT_NE(atFinish.out.find("\n0 systems\n"), std::string::npos) << atFinish.out;
    const Loaded l = Loaded::now();
    EXPECT_EQ(l.records, 0u);
    EXPECT_TRUE(l.users.empty());
    EXPECT_TRUE(l.pillarFeet.empty());
    EXPECT_EQ(l.vertices, 0u);
    EXPECT_EQ(l.levels, 0);
}

// A run that ends before set-up (no window) prints none of the loading's output.
TEST_F(BackgroundLoadTest, WithoutFinishNothingIsPrinted) {
    const Captured p = capture([] { BackgroundLoad load; });
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.err, "");
}

}  // namespace
