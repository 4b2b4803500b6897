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

float ofQuaternion::length() const {
    return std::sqrt(length2());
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
