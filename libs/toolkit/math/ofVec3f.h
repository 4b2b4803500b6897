// Three floats x, y, z: points, directions and axes (row vectors; see ofMatrix4x4.h).
#pragma once

#include <cmath>

// A value type in two styles: the plain operators return new vectors, while the compound ones and
// normalize() change this vector and return it so that calls can be chained. The measures build on
// one another: distance() is the length of a difference, and normalize() stores what
// getNormalized() computes from length().
class ofVec3f {
public:
    float x = 0;
    float y = 0;
    float z = 0;

    ofVec3f() = default;
    ofVec3f(float x, float y, float z = 0) : x(x), y(y), z(z) {}

    // There is no range check: an index other than 0 or 1 reaches z.
    float& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
    float operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }

    ofVec3f operator+(const ofVec3f& v) const { return {x + v.x, y + v.y, z + v.z}; }
    ofVec3f operator-(const ofVec3f& v) const { return {x - v.x, y - v.y, z - v.z}; }
    ofVec3f operator-() const { return {-x, -y, -z}; }
    ofVec3f operator*(float f) const { return {x * f, y * f, z * f}; }
    ofVec3f operator/(float f) const { return {x / f, y / f, z / f}; }
    ofVec3f& operator+=(const ofVec3f& v) { x += v.x; y += v.y; z += v.z; return *this; }
    ofVec3f& operator-=(const ofVec3f& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    ofVec3f& operator*=(float f) { x *= f; y *= f; z *= f; return *this; }
    ofVec3f& operator/=(float f) { x /= f; y /= f; z /= f; return *this; }
    bool operator==(const ofVec3f& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const ofVec3f& v) const { return !(*this == v); }

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // Spares the square root, which is enough for comparing lengths.
    float lengthSquared() const { return x * x + y * y + z * z; }
    float distance(const ofVec3f& v) const { return (*this - v).length(); }
    float dot(const ofVec3f& v) const { return x * v.x + y * v.y + z * v.z; }

    // Right-handed cross product.
    ofVec3f getCrossed(const ofVec3f& v) const {
        // For example (1, 0, 0) crossed with (0, 1, 0) gives (0, 0, 1); swapping the operands
        // flips the sign.
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }

    // The unit vector, or the zero vector when the length is not positive.
    ofVec3f getNormalized() const {
        float len = length();
        // (3, 0, 4) has length 5 and gives (0.6, 0, 0.8). A NaN length fails the test too and
        // gives zero.
        return len > 0 ? ofVec3f(x / len, y / len, z / len) : ofVec3f();
    }
    ofVec3f& normalize() { return *this = getNormalized(); }
};
