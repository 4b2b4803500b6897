// One row of the checkout table, drawn as a vertical line rising from the ground plane.
#pragma once

#include "ofVec3f.h"

#include <string>

class Pillar {
public:
    Pillar() = default;
    Pillar(const ofVec3f& position, std::string title, float height);

    ofVec3f position;   // foot of the line: (day × dayFactor, 0, hour × hourFactor)
    std::string title;  // column 0
    float height = 0;   // the number of systems when the record was made: reaches the top level

    // The upper end of the line: at the level of the topmost system.
    ofVec3f top() const { return ofVec3f(position.x, position.y + height, position.z); }

    void draw();
};
