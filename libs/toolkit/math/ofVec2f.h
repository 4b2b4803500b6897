// Two floats x, y: texture coordinates, screen points, mouse positions.
#pragma once

#include <cmath>

// A plain value type: the operators build new vectors component by component and leave their
// operands alone, and distance() is the length of the difference.
class ofVec2f {
public:
    float x = 0;
    float y = 0;

    ofVec2f() = default;
    ofVec2f(float x, float y) : x(x), y(y) {}

    ofVec2f operator+(const ofVec2f& v) const { return {x + v.x, y + v.y}; }
    ofVec2f operator-(const ofVec2f& v) const { return {x - v.x, y - v.y}; }
    ofVec2f operator*(float f) const { return {x * f, y * f}; }
    ofVec2f operator/(float f) const { return {x / f, y / f}; }
    // Exact comparison with no tolerance, so a NaN component makes a vector unequal even to
    // itself.
    bool operator==(const ofVec2f& v) const { return x == v.x && y == v.y; }
    bool operator!=(const ofVec2f& v) const { return !(*this == v); }

    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const ofVec2f& v) const { return (*this - v).length(); }
};
