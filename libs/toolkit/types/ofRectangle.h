// Floats x, y, width, height: viewports and string bounding boxes.
#pragma once

#include <algorithm>

class ofRectangle {
public:
    float x = 0;
    float y = 0;
    float z = 0;  // always 0 here; kept so the position is a full point
    float width = 0;
    float height = 0;

    ofRectangle() = default;
    ofRectangle(float x, float y, float width, float height)
        : x(x), y(y), width(width), height(height) {}

    float getWidth() const { return width; }
    float getHeight() const { return height; }

    // Strictly inside on all four edges, for either sign of width and height.
    bool inside(float px, float py) const {
        float x0 = std::min(x, x + width), x1 = std::max(x, x + width);
        float y0 = std::min(y, y + height), y1 = std::max(y, y + height);
        return px > x0 && py > y0 && px < x1 && py < y1;
    }

    bool operator==(const ofRectangle& r) const {
        return x == r.x && y == r.y && width == r.width && height == r.height;
    }
    bool operator!=(const ofRectangle& r) const { return !(*this == r); }
};
