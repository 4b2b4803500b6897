#include "SceneBuffers.h"

#include "AppState.h"
#include "SceneBlocks.h"
#include "SceneColors.h"
#include "ViewVolume.h"

#include "ofGLProgrammableRenderer.h"
#include "ofGraphics.h"

#include <GL/glew.h>

#include <utility>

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
    const std::uint64_t stamp = theMesh.getStamps().vertices;
    if (spheresHeld != stamp) {
        // Positions only: the wireframe program reads nothing else.
        spheres.setVertexData(std::as_const(theMesh).getVerticesPointer(), theMesh.getNumVertices(), GL_STATIC_DRAW);
        const std::vector<unsigned int>& indices = SatelliteSystem::unitSphere().getIndices();
        spheres.setIndexData(indices.data(), int(indices.size()), GL_STATIC_DRAW);
        spheresHeld = stamp;
    }

    const ViewVolume view(renderer.getMatrixStack().getModelViewProjectionMatrix());
    const VertexBlockBounds& bounds = sceneBlocks().bounds;
    const int blockSize = bounds.blockSize;
    const int numBlocks = int(bounds.blocks.size());
    constexpr int perGroup = VertexBlockBounds::blocksPerGroup;
    for (int g = 0; g < int(bounds.groups.size()); ++g) {
        const ViewVolume::Reach group = view.locate(bounds.groups[std::size_t(g)]);
        if (group == ViewVolume::Reach::outside) continue;
        const int end = std::min(numBlocks, (g + 1) * perGroup);
        for (int k = g * perGroup; k < end; ++k) {
            if (group == ViewVolume::Reach::inside ||
                view.locate(bounds.blocks[std::size_t(k)]) != ViewVolume::Reach::outside) {
                baseVertices.push_back(k * blockSize);
            }
        }
    }
    renderer.drawElementsPerBaseVertex(spheres, OF_MESH_WIREFRAME, theMesh.getMode(), baseVertices.data(),
                                       int(baseVertices.size()));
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
