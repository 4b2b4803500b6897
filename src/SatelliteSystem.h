// One user's run of consecutive queries turned into scene geometry: a level, one satellite per
// query, a centre, a radius, and a wireframe sphere appended to the shared mesh theMesh.
#pragma once

#include "Pillar.h"
#include "PillarIndex.h"
#include "Query.h"
#include "Satellite.h"

#include "ofMesh.h"
#include "ofVec3f.h"

#include <string>
#include <vector>

// What a selected system shows besides its ring: a line from each satellite to the centre, each
// followed by the pillars standing at that satellite's day and hour, in drawing order (two
// points per line), and the two heads-up strings.
struct SelectionPicture {
    std::vector<ofVec3f> lines;
    std::string systemsText;
    std::string pillarsText;
};

class SatelliteSystem {
public:
    // Raises globalY (the new value is this system's level), places the satellites, and appends
    // a resolution-12 sphere around the centre to theMesh, its indices offset by the vertices
    // already there (globalIndexCount, which then grows by boxVertexCount).
    SatelliteSystem(int userId, std::vector<Query> queries);

    // For building many systems at once: a system at `level` from the queries [first, last)
    // (their texts copied), changing nothing else; placeSphere then writes its sphere wherever
    // its block of theMesh is. Level, satellites, centre, radius and sphere are those the
    // constructor above gives.
    SatelliteSystem() = default;
    SatelliteSystem(int userId, const Query* first, const Query* last, int level);
    // The sphere's sphereVertices() vertices into `vertices` and sphereIndices() indices, each plus
    // `firstVertex` (the block's first vertex in the mesh), into `indices`.
    void placeSphere(ofVec3f* vertices, unsigned int* indices, unsigned int firstVertex) const;
    static std::size_t sphereVertices();
    static std::size_t sphereIndices();

    // Every system's sphere has this resolution, hence the same vertex count (325).
    static constexpr int sphereResolution = 12;
    // The sphere of radius 1 at that resolution, made once.
    static const ofMesh& unitSphere();

    std::vector<Satellite> satellites;  // one per query, in file order
    ofVec3f center;                     // mean of the satellites' positions
    int userId = 0;
    float radius = 0;        // largest distance from center to a satellite
    bool selected = false;   // picked by the last mouse press


    // The chain line to the previous system's centre, and, when selected, the ring, the satellite
    // lines, the matching pillars and the heads-up strings.
    void draw(ofVec3f previousCenter);

    // The chain line alone.
    void drawChainLine(ofVec3f previousCenter) const;
    // The ring, unfilled, which leaves the fill mode off.
    void drawRing() const;
    // The lines and texts of this system when selected; `index` is built over `pillars`.
    SelectionPicture describeSelection(const std::vector<Pillar>& pillars, const PillarIndex& index) const;

private:
    float sphereRadius() const;

    std::size_t queryCount = 0;  // the sphere grows with it
};
