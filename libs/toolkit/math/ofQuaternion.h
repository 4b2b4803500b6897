// ofQuaternion: rotations as four floats x, y, z, w (in that order); (0, 0, 0, 1) is the identity.
//
// CONVENTIONS (shared with ofMatrix4x4.h, read its banner first):
//  - Product order: a * b rotates by a first and then by b, and matrix(a * b) = matrix(a) * matrix(b)
//    with row vectors. In Hamilton's notation a * b is the product b (x) a.
//  - Angles in the public operations are degrees; degrees become radians through the double
//    0.017453292519943295 (the float angle is widened, multiplied and rounded back to float).
//  - Products are not renormalised.
#pragma once

#include "ofVec3f.h"

class ofQuaternion {
public:
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    ofQuaternion() = default;
    ofQuaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    ofQuaternion(float angleDegrees, const ofVec3f& axis) { makeRotate(angleDegrees, axis); }
    ofQuaternion(float angle1, const ofVec3f& axis1, float angle2, const ofVec3f& axis2, float angle3,
                 const ofVec3f& axis3) {
        makeRotate(angle1, axis1, angle2, axis2, angle3, axis3);
    }

    void set(float qx, float qy, float qz, float qw) { x = qx; y = qy; z = qz; w = qw; }
    float& operator[](int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    float operator[](int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }

    // Exactly the identity (0, 0, 0, 1).
    bool zeroRotation() const { return x == 0 && y == 0 && z == 0 && w == 1; }

    // Single-axis rotation: identity when |axis| < 1e-7, else
    // (axis * sin(half) / |axis|, cos(half)) with half = radians(angle) / 2, in single precision.
    void makeRotate(float angleDegrees, float ax, float ay, float az);
    void makeRotate(float angleDegrees, const ofVec3f& axis) { makeRotate(angleDegrees, axis.x, axis.y, axis.z); }
    // this = q1 * q2 * q3: about axis1 first, then axis2, then axis3.
    void makeRotate(float angle1, const ofVec3f& axis1, float angle2, const ofVec3f& axis2, float angle3,
                    const ofVec3f& axis3);

    float length() const;
    float length2() const { return x * x + y * y + z * z + w * w; }
    void normalize();

    // Toolkit product: *this first, then q (Hamilton q (x) *this).
    ofQuaternion operator*(const ofQuaternion& q) const;
    ofQuaternion& operator*=(const ofQuaternion& q) { return *this = *this * q; }
    ofQuaternion operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    ofQuaternion operator+(const ofQuaternion& q) const { return {x + q.x, y + q.y, z + q.z, w + q.w}; }
    ofQuaternion operator-(const ofQuaternion& q) const { return {x - q.x, y - q.y, z - q.z, w - q.w}; }
    ofQuaternion operator-() const { return {-x, -y, -z, -w}; }
    bool operator==(const ofQuaternion& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const ofQuaternion& q) const { return !(*this == q); }

    // Rotates the vector v by this quaternion; equals v * matrix(this) for a unit quaternion.
    ofVec3f operator*(const ofVec3f& v) const;
};
