#include "AppState.h"
#include "FaultIn.h"
#include "SceneBlocks.h"
#include "SystemRuns.h"

#include <new>
#include <utility>

// Definition order is construction order: keep it.
int dayFactor = 2;
int hourFactor = 6;
int minQueries = leastQueriesPerSystem;
int globalY = 0;
int boxVertexCount = 0;
int globalIndexCount = 0;
int textScale = 1;

std::string hudTextSystems;
std::string hudTextPillars;
ofTrueTypeFont font3D;
ofTrueTypeFont fontHud;
ofMesh theMesh;
ofEasyCam cam;
std::vector<Pillar> pillars;
std::vector<Query> data;
std::vector<SatelliteSystem> systems;

namespace {

// A font cannot be unloaded in place, so it is made anew. Its atlas belongs to the context it was
// loaded in: call this while that context is current.
void unloadFont(ofTrueTypeFont& font) {
    font.~ofTrueTypeFont();
    new (&font) ofTrueTypeFont();
}

}  // namespace

void giveBackRecordsAtEnd() {
    giveBackArray(data);
    giveBackArray(pillars);
    giveBackArray(systems);
    giveBackArray(std::as_const(theMesh).getVertices());
    giveBackArray(std::as_const(theMesh).getIndices());
}

void resetAppStateForTesting() {
    dayFactor = 2;
    hourFactor = 6;
    minQueries = leastQueriesPerSystem;
    globalY = 0;
    boxVertexCount = 0;
    globalIndexCount = 0;
    textScale = 1;
    hudTextSystems.clear();
    hudTextPillars.clear();
    unloadFont(font3D);
    unloadFont(fontHud);
    theMesh = ofMesh();
    pillars.clear();
    data.clear();
    systems.clear();
    resetSceneBlocks();
}
