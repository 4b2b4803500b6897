// One query of a satellite system, placed on the system's level.
#pragma once

#include "ofVec3f.h"

#include <string>

class Satellite {
public:
    Satellite() = default;
    Satellite(std::string text, const ofVec3f& position);

    std::string text;  // the query text
    ofVec3f position;  // (day, level, hour) in scene units

    // The query's label in the scene.
    void draw();
};
