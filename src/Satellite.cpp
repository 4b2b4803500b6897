#include "Satellite.h"

#include <utility>

// draw() lives in SatelliteDraw.cpp with the rest of the label drawing.

Satellite::Satellite(std::string text, const ofVec3f& position) : text(std::move(text)), position(position) {}
