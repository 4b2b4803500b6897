#include "ViewVolume.h"

#include <cmath>

namespace {

// Generous beside the error of the shader's float sums (a few units of 6e-8 of the magnitude of
// their terms), so that nothing the GPU could still draw is ever left out.
constexpr double slack = 1e-5;

}  // namespace

ViewVolume::ViewVolume(const ofMatrix4x4& mvp) {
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

ViewVolume::Reach ViewVolume::locate(const VertexBlockBound& ball) const {
    if (ball.empty()) return Reach::partly;
    const double c[3] = {ball.centre.x, ball.centre.y, ball.centre.z};
    const double r = ball.radius;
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
