#include "SceneBuffers.h"

#include "AppState.h"
#include "SceneBlocks.h"
#include "SceneColors.h"

#include "ofGLProgrammableRenderer.h"
#include "ofGraphics.h"
#include "ofViewVolume.h"

#include <GL/glew.h>

#include <array>
#include <unordered_set>
#include <utility>

namespace {

// The lines (pairs of points) less those that repeat an earlier one end for end. Drawn in one
// colour, a repeat changes no pixel: every sample it covers already holds that colour, and the
// depth test (less than) turns it away wherever depth is tested. The pillars of one day and hour
// are all one line, repeated for each checkout there and each satellite that meets them.
std::vector<ofVec3f> withoutRepeatedLines(const std::vector<ofVec3f>& lines) {
    struct Hash {
        std::size_t operator()(const std::array<float, 6>& key) const {
            std::size_t h = 0;
            for (float v : key) h = h * 1000003u ^ std::hash<float>()(v);
            return h;
        }
    };
    std::unordered_set<std::array<float, 6>, Hash> seen;
    std::vector<ofVec3f> kept;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        const ofVec3f& a = lines[i];
        const ofVec3f& b = lines[i + 1];
        if (seen.insert({a.x, a.y, a.z, b.x, b.y, b.z}).second) {
            kept.push_back(a);
            kept.push_back(b);
        }
    }
    return kept;
}

}  // namespace

void SceneBuffers::drawScene(ofGLProgrammableRenderer& renderer) {
    drawSpheres(renderer);
    // The chain runs up to each selected system, whose own drawing follows its chain line, as
    // when every system draws itself in turn: later lines meet the labels' depth as before.
    std::size_t first = 0;
    for (std::size_t k = 0; k < systems.size(); ++k) {
        if (!systems[k].selected) continue;
        drawChain(renderer, first, k + 1);
        drawSelected(renderer, k);
        for (Satellite& satellite : systems[k].satellites) satellite.draw();
        first = k + 1;
    }
    drawChain(renderer, first, systems.size());
}

void SceneBuffers::drawSpheres(ofGLProgrammableRenderer& renderer) {
    baseVertices.clear();
    if (theMesh.getNumVertices() == 0) return;
    if (!sceneBlocksDescribeTheMesh()) {
        theMesh.drawWireframe();
        return;
    }
    const VertexBlockBounds& bounds = sceneBlocks().bounds;
    const std::uint64_t stamp = theMesh.getStamps().vertices;
    if (spheresHeld != stamp) {
        const std::vector<unsigned int>& indices = SatelliteSystem::unitSphere().getIndices();
        spheres.setIndexData(indices.data(), int(indices.size()), GL_STATIC_DRAW);
        sphereSlots.assign(bounds.blocks.size(), noSlot);
        slotSpheres.clear();
        slotCapacity = 0;
        spheresHeld = stamp;
    }

    const ofViewVolume view(renderer.getMatrixStack().getModelViewProjectionMatrix());
    const int numBlocks = int(bounds.blocks.size());
    constexpr int perGroup = VertexBlockBounds::blocksPerGroup;
    spheresInView.clear();
    for (int g = 0; g < int(bounds.groups.size()); ++g) {
        const VertexBlockBound& groupBall = bounds.groups[std::size_t(g)];
        const ofViewVolume::Reach group = view.locate(groupBall.centre, groupBall.radius);
        if (group == ofViewVolume::Reach::outside) continue;
        const int end = std::min(numBlocks, (g + 1) * perGroup);
        for (int k = g * perGroup; k < end; ++k) {
            const VertexBlockBound& ball = bounds.blocks[std::size_t(k)];
            if (group == ofViewVolume::Reach::inside ||
                view.locate(ball.centre, ball.radius) != ofViewVolume::Reach::outside) {
                spheresInView.push_back(k);
            }
        }
    }
    const int blockSize = bounds.blockSize;
    sendSpheresInView(blockSize);
    // In the order of the systems, wherever each sphere's positions lie.
    for (const int k : spheresInView) baseVertices.push_back(sphereSlots[std::size_t(k)] * blockSize);
    renderer.drawElementsPerBaseVertex(spheres, OF_MESH_WIREFRAME, theMesh.getMode(), baseVertices.data(),
                                       int(baseVertices.size()));
}

void SceneBuffers::sendSpheresInView(int blockSize) {
    // New spheres take the next slots in ascending order, so neighbours in the mesh are
    // neighbours in the buffer and go up in one call.
    const std::size_t held = slotSpheres.size();
    for (const int k : spheresInView) {
        if (sphereSlots[std::size_t(k)] != noSlot) continue;
        sphereSlots[std::size_t(k)] = int(slotSpheres.size());
        slotSpheres.push_back(k);
    }
    if (slotSpheres.size() == held) return;
    if (slotSpheres.size() > slotCapacity) {
        growSlots(blockSize);
    } else {
        sendSlots(held, slotSpheres.size(), blockSize);
    }
}

void SceneBuffers::growSlots(int blockSize) {
    slotCapacity = std::min(std::max(slotSpheres.size(), 2 * slotCapacity), sphereSlots.size());
    // New room holds nothing: every slot in use goes up again.
    spheres.setVertexData(nullptr, int(slotCapacity) * blockSize, GL_STATIC_DRAW);
    sendSlots(0, slotSpheres.size(), blockSize);
}

void SceneBuffers::sendSlots(std::size_t first, std::size_t end, int blockSize) {
    const ofVec3f* positions = std::as_const(theMesh).getVerticesPointer();
    while (first < end) {
        std::size_t runEnd = first + 1;
        while (runEnd < end && slotSpheres[runEnd] == slotSpheres[runEnd - 1] + 1) ++runEnd;
        spheres.updateVertexData(positions + slotSpheres[first] * blockSize, int(first) * blockSize,
                                 int(runEnd - first) * blockSize);
        first = runEnd;
    }
}

void SceneBuffers::drawChain(ofGLProgrammableRenderer& renderer, std::size_t first, std::size_t last) {
    if (first >= last) return;
    const std::uint64_t stamp = theMesh.getStamps().vertices;
    if (chainHeld != stamp || std::size_t(chain.getNumVertices()) != 2 * systems.size()) {
        std::vector<ofVec3f> ends;
        ends.reserve(2 * systems.size());
        ofVec3f previous(0, 0, 0);
        for (const SatelliteSystem& system : systems) {
            ends.push_back(system.center);
            ends.push_back(previous);
            previous = system.center;
        }
        chain.setVertexData(ends.data(), int(ends.size()), GL_STATIC_DRAW);
        chainHeld = stamp;
    }
    ofSetColor(sceneColors::systemLine());
    renderer.draw(chain, GL_LINES, int(2 * first), int(2 * (last - first)));
}

void SceneBuffers::drawSelected(ofGLProgrammableRenderer& renderer, std::size_t k) {
    const SatelliteSystem& system = systems[k];
    const std::uint64_t stamp = theMesh.getStamps().vertices;
    if (!pillarIndex || pillarsIndexed != pillars.size()) {
        pillarIndex = std::make_unique<PillarIndex>(pillars);
        pillarsIndexed = pillars.size();
        selectionHeld = 0;
    }
    if (selectionHeld != stamp || selectionSystem != k) {
        selection = system.describeSelection(pillars, *pillarIndex);
        selection.lines = withoutRepeatedLines(selection.lines);
        if (!selection.lines.empty()) {
            selectionLines.setVertexData(selection.lines.data(), int(selection.lines.size()), GL_STATIC_DRAW);
        }
        selectionSystem = k;
        selectionHeld = stamp;
    }
    hudTextSystems = selection.systemsText;
    hudTextPillars = selection.pillarsText;
    system.drawRing();
    if (selection.lines.empty()) return;
    ofSetColor(sceneColors::satelliteLine());
    renderer.draw(selectionLines, GL_LINES, 0, int(selection.lines.size()));
}
