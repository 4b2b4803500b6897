// The loading step on two fuzzed tables: the query table and the checkout table, cut apart at
// the first "\n%%\n" of the input (no marker: everything is the query table). The records, the
// systems (runs of at least ten rows of one user), the sphere mesh and the pillars are checked
// against what the plain model of the tables says; each system's satellites, centre, radius and
// sphere vertices are worked out here from its run of rows.
#include "FuzzCheck.h"
#include "MemoryFile.h"
#include "TableModel.h"

#include "AppState.h"
#include "DatasetLoader.h"

#include "ofLog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

const std::string MARKER = "\n%%\n";
constexpr std::size_t SPHERE_VERTICES = 325;
constexpr std::size_t SPHERE_INDICES = 600;

int scaled(int value, int factor) {
    return int(std::uint32_t(value) * std::uint32_t(factor));  // a 32-bit product, wrapped
}

tablemodel::Row cellsOf(tablemodel::Row row, std::size_t columns) {
    if (row.size() < columns) row.resize(columns);
    return row;
}

// Within a few units in the last place of the largest coordinate involved: the model sums in
// the order the rules say, but must not depend on how the compiler contracts the arithmetic.
bool near(float actual, float expected, float scale) {
    return std::fabs(actual - expected) <= 1e-6f * std::max(scale, 1.f);
}

// The satellites of queries [first, end) at level `level`, the mean of their positions and the
// largest distance from it, summed in single precision in row order. The queries' day and hour
// have been checked against their rows already.
void checkSystemGeometry(const SatelliteSystem& s, std::size_t first, std::size_t end, float level,
                         const ofVec3f* sphere) {
    std::vector<ofVec3f> positions;
    ofVec3f sum(0, 0, 0);
    float scale = level;
    for (std::size_t i = first; i < end; ++i) {
        const ofVec3f p(float(data[i].day), level, float(data[i].hour));
        positions.push_back(p);
        sum += p;
        scale = std::max({scale, std::fabs(p.x), std::fabs(p.z)});
    }
    const float n = float(positions.size());
    const ofVec3f centre(sum.x / n, sum.y / n, sum.z / n);
    float radius = 0;
    for (std::size_t j = 0; j < positions.size(); ++j) {
        FUZZ_CHECK(s.satellites[j].position == positions[j], "satellite %zu at (%f, %f, %f), its row says (%f, %f, %f)", j,
                   s.satellites[j].position.x, s.satellites[j].position.y, s.satellites[j].position.z,
                   positions[j].x, positions[j].y, positions[j].z);
        radius = std::max(radius, (centre - positions[j]).length());
    }
    FUZZ_CHECK(near(s.center.x, centre.x, scale) && near(s.center.y, centre.y, scale) && near(s.center.z, centre.z, scale),
               "centre (%f, %f, %f), its rows give (%f, %f, %f)", s.center.x, s.center.y, s.center.z, centre.x,
               centre.y, centre.z);
    FUZZ_CHECK(near(s.radius, radius, scale), "radius %f, its rows give %f", s.radius, radius);
    // The sphere: every vertex at the step radius (one per ten queries) around the centre.
    const float sphereRadius = float(positions.size() / 10);
    for (std::size_t v = 0; v < SPHERE_VERTICES; ++v) {
        FUZZ_CHECK(near((sphere[v] - centre).length(), sphereRadius, std::max(scale, sphereRadius)),
                   "sphere vertex %zu lies %f from the centre, not %f", v, (sphere[v] - centre).length(), sphereRadius);
    }
}

void checkQueriesAndSystems(const std::vector<tablemodel::Row>& queryRows) {
    FUZZ_CHECK(data.size() == queryRows.size(), "%zu queries, model %zu", data.size(), queryRows.size());
    for (std::size_t i = 0; i < queryRows.size(); ++i) {
        const tablemodel::Row row = cellsOf(queryRows[i], 4);
        FUZZ_CHECK(data[i].userId == tablemodel::toInt(row[0]) && data[i].text == row[1] &&
                       data[i].day == scaled(tablemodel::toInt(row[2]), 2) &&
                       data[i].hour == scaled(tablemodel::toInt(row[3]), 6),
                   "query %zu differs", i);
    }
    // Runs of consecutive rows with one user id; those of ten or more become systems in order.
    std::size_t k = 0;
    for (std::size_t start = 0; start < data.size();) {
        std::size_t end = start;
        while (end < data.size() && data[end].userId == data[start].userId) ++end;
        if (end - start >= 10) {
            FUZZ_CHECK(k < systems.size(), "too few systems");
            const SatelliteSystem& s = systems[k];
            FUZZ_CHECK(s.userId == data[start].userId && s.satellites.size() == end - start,
                       "system %zu: user %d with %zu satellites, model user %d with %zu", k, s.userId,
                       s.satellites.size(), data[start].userId, end - start);
            FUZZ_CHECK(std::size_t(theMesh.getNumVertices()) >= (k + 1) * SPHERE_VERTICES, "system %zu has no sphere", k);
            checkSystemGeometry(s, start, end, float(k + 1), &theMesh.getVertices()[k * SPHERE_VERTICES]);
            ++k;
        }
        start = end;
    }
    FUZZ_CHECK(systems.size() == k && globalY == int(k), "%zu systems, globalY %d, model %zu", systems.size(),
               globalY, k);
    // Each system's sphere: its own block of vertices, and indices that stay inside it.
    const auto& indices = theMesh.getIndices();
    FUZZ_CHECK(std::size_t(theMesh.getNumVertices()) == k * SPHERE_VERTICES && indices.size() == k * SPHERE_INDICES,
               "mesh of %d vertices and %zu indices for %zu systems", theMesh.getNumVertices(), indices.size(), k);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const std::size_t system = i / SPHERE_INDICES;
        FUZZ_CHECK(indices[i] / SPHERE_VERTICES == system, "index %zu (%u) outside its sphere", i, indices[i]);
    }
}

void checkPillars(const std::vector<tablemodel::Row>& checkoutRows) {
    FUZZ_CHECK(pillars.size() == checkoutRows.size(), "%zu pillars, model %zu", pillars.size(), checkoutRows.size());
    for (std::size_t i = 0; i < checkoutRows.size(); ++i) {
        const tablemodel::Row row = cellsOf(checkoutRows[i], 3);
        const Pillar& p = pillars[i];
        FUZZ_CHECK(p.title == row[0] && p.position.x == float(scaled(tablemodel::toInt(row[1]), 2)) &&
                       p.position.y == 0 && p.position.z == float(scaled(tablemodel::toInt(row[2]), 6)) &&
                       p.height == float(systems.size()),
                   "pillar %zu differs", i);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const bool quiet = [] {
        ofSetLogLevel(OF_LOG_SILENT);
        return std::freopen("/dev/null", "w", stdout) != nullptr;  // the two count lines per run
    }();
    (void)quiet;
    const std::string input(reinterpret_cast<const char*>(bytes), size);
    const std::size_t cut = input.find(MARKER);
    const std::string queryText = input.substr(0, cut);
    const std::string checkoutText = cut == std::string::npos ? std::string() : input.substr(cut + MARKER.size());
    const MemoryFile queryFile(queryText.data(), queryText.size());
    const MemoryFile checkoutFile(checkoutText.data(), checkoutText.size());

    resetAppStateForTesting();
    setupMesh();
    loadDataset(queryFile.path(), checkoutFile.path());
    appendFaceNormals();

    checkQueriesAndSystems(tablemodel::read(queryText, ",", "#"));
    checkPillars(tablemodel::read(checkoutText, ",", "#"));
    FUZZ_CHECK(std::size_t(theMesh.getNumNormals()) == theMesh.getIndices().size(), "%d normals for %zu indices",
               theMesh.getNumNormals(), theMesh.getIndices().size());
    return 0;
}
