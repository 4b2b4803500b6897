#include "SatelliteSystem.h"

#include "AppState.h"
#include "SceneColors.h"

#include "ofGraphics.h"
#include "ofUtils.h"

void SatelliteSystem::draw(ofVec3f previousCenter) {
    // The chain: every system joins the one built before it (the first joins the origin).
    ofPushMatrix();
    ofSetColor(sceneColors::systemLine());
    ofLine(center, previousCenter);
    ofPopMatrix();

    if (!selected) return;

    // The selected system rewrites the heads-up lists from scratch in every frame.
    hudTextSystems.clear();
    hudTextPillars.clear();

    // The ring lies in the satellites' horizontal plane, at twice the farthest satellite's
    // distance. The fill mode is left off on purpose: nothing later draws filled shapes.
    ofPushMatrix();
    ofNoFill();
    ofSetColor(sceneColors::systemLine());
    ofTranslate(center);
    ofRotateX(90);
    ofCircle(0, 0, 2 * radius);
    ofPopMatrix();

    for (const Satellite& satellite : satellites) {
        ofSetColor(sceneColors::satelliteLine());
        ofPushMatrix();
        ofLine(satellite.position, center);
        ofPopMatrix();

        hudTextSystems += satellite.text;
        hudTextSystems += "\n";

        // A checkout on the same day and in the same hour as this query. Both sides are whole
        // numbers stored as floats, so exact equality is the right test. A pillar that matches
        // several satellites is drawn, and listed, once for each.
        for (Pillar& pillar : pillars) {
            if (pillar.position.x == satellite.position.x && pillar.position.z == satellite.position.z) {
                pillar.draw();
                hudTextPillars += pillar.title;
                hudTextPillars += "\n";
            }
        }
    }

    hudTextSystems += "--- User " + ofToString(userId);
}
