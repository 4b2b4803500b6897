#include "ofQuaternion.h"

#include <cmath>

namespace {
// Degrees to radians as the toolkit does it: widen to double, multiply, round back to float.
float toRadians(float degrees) {
    return float(double(degrees) * 0.017453292519943295);
}
}  // namespace

void ofQuaternion::makeRotate(float angleDegrees, float ax, float ay, float az) {
    const float len = std::sqrt(ax * ax + ay * ay + az * az);
    if (len < 1e-7f) {
        // No usable axis: any angle about it is no rotation.
        set(0, 0, 0, 1);
        return;
    }
    const float half = toRadians(angleDegrees) * 0.5f;
    const float s = std::sin(half);
    const float inv = 1.0f / len;
    set(ax * s * inv, ay * s * inv, az * s * inv, std::cos(half));
}

void ofQuaternion::makeRotate(float angle1, const ofVec3f& axis1, float angle2, const ofVec3f& axis2,
                              float angle3, const ofVec3f& axis3) {
    ofQuaternion q1(angle1, axis1), q2(angle2, axis2), q3(angle3, axis3);
    *this = q1 * q2 * q3;
}

void ofQuaternion::makeRotate(const ofVec3f& from, const ofVec3f& to) {
    const ofVec3f a = from.getNormalized(), b = to.getNormalized();
    const float d = a.dot(b);
    if (d >= 1.0f - 1e-6f) {
        set(0, 0, 0, 1);
        return;
    }
    if (d <= -1.0f + 1e-6f) {
        // Opposite directions: half a turn about any axis perpendicular to `from`.
        ofVec3f axis = ofVec3f(1, 0, 0).getCrossed(a);
        if (axis.lengthSquared() < 1e-12f) axis = ofVec3f(0, 1, 0).getCrossed(a);
        axis.normalize();
        set(axis.x, axis.y, axis.z, 0);
        return;
    }
    const ofVec3f c = a.getCrossed(b);
    set(c.x, c.y, c.z, 1 + d);
    normalize();
}

void ofQuaternion::getRotate(float& angleDegrees, ofVec3f& axis) const {
    getRotate(angleDegrees, axis.x, axis.y, axis.z);
}

void ofQuaternion::getRotate(float& angleDegrees, float& ax, float& ay, float& az) const {
    const float sinHalf = std::sqrt(x * x + y * y + z * z);
    const float angle = 2.0f * std::atan2(sinHalf, w);
    angleDegrees = float(double(angle) * 57.29577951308232);
    if (sinHalf > 0) {
        ax = x / sinHalf;
        ay = y / sinHalf;
        az = z / sinHalf;
    } else {
        ax = 0;
        ay = 0;
        az = 1;
    }
}

float ofQuaternion::length() const {
    return std::sqrt(length2());
}

ofQuaternion ofQuaternion::inverse() const {
    const float n = length2();
    return n > 0 ? conj() * (1.0f / n) : ofQuaternion();
}

void ofQuaternion::normalize() {
    const float len = length();
    if (len > 0) *this = *this * (1.0f / len);
}

ofQuaternion ofQuaternion::operator*(const ofQuaternion& q) const {
    // Hamilton product q (x) this: this rotation first, then q.
    const ofQuaternion& p = q;
    const ofQuaternion& r = *this;
    return {p.w * r.x + p.x * r.w + p.y * r.z - p.z * r.y,
            p.w * r.y - p.x * r.z + p.y * r.w + p.z * r.x,
            p.w * r.z + p.x * r.y - p.y * r.x + p.z * r.w,
            p.w * r.w - p.x * r.x - p.y * r.y - p.z * r.z};
}

ofVec3f ofQuaternion::operator*(const ofVec3f& v) const {
    // v' = v + 2w (u x v) + 2 u x (u x v), with u the vector part.
    const ofVec3f u(x, y, z);
    const ofVec3f uv = u.getCrossed(v);
    const ofVec3f uuv = u.getCrossed(uv);
    return v + uv * (2.0f * w) + uuv * 2.0f;
}
