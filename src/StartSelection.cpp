/*
 * Looks up the user's first system with a linear search of `systems`, selects it, then projects
 * its centre through a copy of the camera put in the start pose; the real camera gets a new start
 * target only if that test fails.
 */
#include "StartSelection.h"

#include "AppState.h"
#include "Picking.h"

#include <algorithm>

bool insideStartView(const ofVec3f& point, const ofCamera& camera, const ofVec3f& target,
                     const ofRectangle& viewport) {
    ofCamera start = camera;
    start.chooseClipPlanes(viewport);
    start.resetTransform();
    start.setPosition(target + ofVec3f(0, 0, start.getImagePlaneDistance(viewport)));
    const ofVec3f screen = start.worldToScreen(point, viewport);
    // Depth runs from -1 to 1 between the clip planes. A NaN coordinate fails its comparisons, so
    // the point counts as outside.
    return screen.x >= viewport.x && screen.x <= viewport.x + viewport.width && screen.y >= viewport.y &&
           screen.y <= viewport.y + viewport.height && screen.z >= -1 && screen.z <= 1;
}

std::string selectUserAtStart(int userId, ofEasyCam& camera, const ofRectangle& viewport) {
    const std::string user = std::to_string(userId);
    const auto ofUser = [userId](const auto& record) { return record.userId == userId; };
    const auto first = std::find_if(systems.begin(), systems.end(), ofUser);
    if (first == systems.end()) {
        // `data` only decides the wording: no rows at all, or rows but no run long enough.
        if (std::none_of(data.begin(), data.end(), ofUser)) return "--select: no user " + user + " in the query table";
        return "--select: user " + user + " has no system (no run of " + std::to_string(minQueries) +
               " or more queries in a row)";
    }
    selectOnlySystem(std::size_t(first - systems.begin()));
    if (!insideStartView(first->center, camera, camera.getStartTarget(), viewport)) {
        camera.setStartTarget(first->center);
    }
    return "";
}
