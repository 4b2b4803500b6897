#include "SatelliteSystem.h"

#include "AppState.h"
#include "SceneColors.h"

#include "ofGraphics.h"
#include "ofUtils.h"

void SatelliteSystem::draw(ofVec3f previousCenter) {
    drawChainLine(previousCenter);
    if (!selected) return;

    // The selected system rewrites the heads-up lists from scratch in every frame.
    SelectionPicture picture = describeSelection(pillars, PillarIndex(pillars));
    hudTextSystems = std::move(picture.systemsText);
    hudTextPillars = std::move(picture.pillarsText);
    drawRing();
    for (std::size_t i = 0; i + 1 < picture.lines.size(); i += 2) {
        ofSetColor(sceneColors::satelliteLine());
        ofPushMatrix();
        ofLine(picture.lines[i], picture.lines[i + 1]);
        ofPopMatrix();
    }
}

void SatelliteSystem::drawChainLine(ofVec3f previousCenter) const {
    // The chain: every system joins the one built before it (the first joins the origin).
    ofPushMatrix();
    ofSetColor(sceneColors::systemLine());
    ofLine(center, previousCenter);
    ofPopMatrix();
}

void SatelliteSystem::drawRing() const {
    // The ring lies in the satellites' horizontal plane, at twice the farthest satellite's
    // distance. The fill mode is left off on purpose: nothing later draws filled shapes.
    ofPushMatrix();
    ofNoFill();
    ofSetColor(sceneColors::systemLine());
    ofTranslate(center);
    ofRotateX(90);
    ofCircle(0, 0, 2 * radius);
    ofPopMatrix();
}

SelectionPicture SatelliteSystem::describeSelection(const std::vector<Pillar>& pillars,
                                                    const PillarIndex& index) const {
    SelectionPicture picture;
    for (const Satellite& satellite : satellites) {
        picture.lines.push_back(satellite.position);
        picture.lines.push_back(center);
        picture.systemsText += satellite.text;
        picture.systemsText += "\n";

        // A checkout on the same day and in the same hour as this query. Both sides are whole
        // numbers stored as floats, so exact equality is the right test. A pillar that matches
        // several satellites is drawn, and listed, once for each.
        for (std::size_t k : index.at(satellite.position.x, satellite.position.z)) {
            const Pillar& pillar = pillars[k];
            picture.lines.push_back(pillar.position);
            picture.lines.push_back(pillar.top());
            picture.pillarsText += pillar.title;
            picture.pillarsText += "\n";
        }
    }
    picture.systemsText += "--- User " + ofToString(userId);
    return picture;
}
