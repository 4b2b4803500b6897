#include "Pillar.h"

#include <utility>

// draw() lives in PillarDraw.cpp with the rest of the scene drawing.

Pillar::Pillar(const ofVec3f& position, std::string title, float height)
    : position(position), title(std::move(title)), height(height) {}
