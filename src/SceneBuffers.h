// The scene as the frame draws it on the programmable renderer, from vertex buffers of its own
// that go up only when what they hold has changed: the spheres of theMesh (positions only, with
// one sphere's index list drawn once per system in view), the chain, and the selected system's
// satellite lines and pillars. A sphere's positions go up the first time it is in view, into the
// next free place, so the driver holds, and the first frame sends, only what has been seen. The
// picture is the one the records draw themselves (theMesh's wireframe, then each system's draw
// and labels), pixel for pixel: the same primitives from the same floats, in the same order, less
// only spheres that lie wholly outside the view volume.
#pragma once

#include "PillarIndex.h"
#include "SatelliteSystem.h"

#include "ofVbo.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ofGLProgrammableRenderer;

class SceneBuffers {
public:
    // Everything ofApp::draw draws inside the camera after setting the wireframe colour: the
    // spheres, the chain, the selected system and its labels.
    void drawScene(ofGLProgrammableRenderer& renderer);

    // theMesh's wireframe in the current colour, leaving out the spheres that cannot reach the
    // view. When theMesh is no longer what the systems appended, theMesh itself is drawn.
    void drawSpheres(ofGLProgrammableRenderer& renderer);

    // How many spheres the last drawSpheres drew from the buffers (0 when it drew theMesh itself).
    int getSpheresDrawn() const { return int(baseVertices.size()); }

private:
    // The chain lines of systems [first, last): each joins its centre to the previous system's.
    void drawChain(ofGLProgrammableRenderer& renderer, std::size_t first, std::size_t last);
    void drawSelected(ofGLProgrammableRenderer& renderer, std::size_t k);
    // Gives the spheres in view that the driver does not hold yet slots in `spheres` and sends
    // their positions there.
    void sendSpheresInView(int blockSize);
    // Room for every slot in use, at least twice the old room, and every slot sent again.
    void growSlots(int blockSize);
    // Sends the positions of slots [first, end), runs of neighbouring spheres in one call each.
    void sendSlots(std::size_t first, std::size_t end, int blockSize);

    ofVbo spheres;
    std::uint64_t spheresHeld = 0;  // the vertex stamp of theMesh that `spheres` holds (0: none)
    std::vector<int> spheresInView;  // their numbers, ascending
    std::vector<int> baseVertices;   // first vertex of each sphere in view in `spheres`
    // Where each sphere's positions lie in `spheres`, in spheres: the driver holds only those
    // that have been in view, in the order they came.
    static constexpr int noSlot = -1;
    std::vector<int> sphereSlots;      // per sphere: its slot, or noSlot
    std::vector<int> slotSpheres;      // per slot in use: its sphere
    std::size_t slotCapacity = 0;      // slots `spheres` has room for

    ofVbo chain;
    std::uint64_t chainHeld = 0;  // the vertex stamp of theMesh when the chain went up (0: none)

    ofVbo selectionLines;
    std::size_t selectionSystem = 0;
    std::uint64_t selectionHeld = 0;  // likewise for the selection (0: none)
    SelectionPicture selection;  // its lines as drawn: repeats left out
    std::unique_ptr<PillarIndex> pillarIndex;
    std::size_t pillarsIndexed = 0;
};
