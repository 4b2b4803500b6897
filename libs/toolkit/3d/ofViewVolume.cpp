#include "ofViewVolume.h"

#include <algorithm>
#include <cmath>

namespace {

// Generous beside the error of the shader's float sums (a few units of 6e-8 of the magnitude of
// their terms), so that nothing the GPU could still draw is ever left out.
constexpr double slack = 1e-5;

}  // namespace

ofViewVolume::ofViewVolume(const ofMatrix4x4& mvp) {
    // Inside: -w <= x, y, z <= w, with clip coordinate j = x m[0][j] + y m[1][j] + z m[2][j] + m[3][j].
    int n = 0;
    for (int j = 0; j < 3; ++j) {
        for (double sign : {1.0, -1.0}) {
            Plane& p = planes[n++];
            p.length = 0;
            for (int r = 0; r < 3; ++r) {
                p.a[r] = double(mvp.m[r][3]) + sign * double(mvp.m[r][j]);
                p.absA[r] = std::fabs(double(mvp.m[r][3])) + std::fabs(double(mvp.m[r][j]));
                p.length += p.a[r] * p.a[r];
            }
            p.length = std::sqrt(p.length);
            p.d = double(mvp.m[3][3]) + sign * double(mvp.m[3][j]);
            p.absD = std::fabs(double(mvp.m[3][3])) + std::fabs(double(mvp.m[3][j]));
        }
    }
}

ofViewVolume::Reach ofViewVolume::locate(const ofVec3f& centre, float radius) const {
    if (!(radius >= 0)) return Reach::partly;
    const double c[3] = {centre.x, centre.y, centre.z};
    const double r = radius;
    bool inside = true;
    for (const Plane& p : planes) {
        const double value = p.a[0] * c[0] + p.a[1] * c[1] + p.a[2] * c[2] + p.d;
        const double reach = r * p.length;
        const double margin = slack * ((std::fabs(c[0]) + r) * p.absA[0] + (std::fabs(c[1]) + r) * p.absA[1] +
                                       (std::fabs(c[2]) + r) * p.absA[2] + p.absD);
        // Written so that a NaN anywhere leaves the ball in.
        if (value + reach < -margin) return Reach::outside;
        if (!(value - reach > margin)) inside = false;
    }
    return inside ? Reach::inside : Reach::partly;
}

bool ofViewVolume::rectangleOutside(float left, float top, float right, float bottom) const {
    const double xs[2] = {left, right}, ys[2] = {top, bottom};
    const double reachX = std::max(std::fabs(xs[0]), std::fabs(xs[1]));
    const double reachY = std::max(std::fabs(ys[0]), std::fabs(ys[1]));
    for (const Plane& p : planes) {
        const double margin = slack * (reachX * p.absA[0] + reachY * p.absA[1] + p.absD);
        bool allBeyond = true;
        for (double x : xs) {
            for (double y : ys) {
                // A NaN corner is never beyond.
                allBeyond = allBeyond && p.a[0] * x + p.a[1] * y + p.d < -margin;
            }
        }
        if (allBeyond) return true;
    }
    return false;
}
