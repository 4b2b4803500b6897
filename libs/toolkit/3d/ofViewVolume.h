// The view volume of one model-view-projection matrix, for leaving out geometry that cannot
// reach the picture before it is sent. Conservative: a shape is called outside only when every
// point of it lies beyond one of the six clip planes by more than the rounding of the
// single-precision transform the vertex shader performs, so the primitives left out would have
// been clipped away whole and the picture is the same without them.
#pragma once

#include "ofMatrix4x4.h"
#include "ofVec3f.h"

class ofViewVolume {
public:
    // `modelViewProjection` maps a row vector (x, y, z, 1) to clip coordinates, as the shaders use it.
    explicit ofViewVolume(const ofMatrix4x4& modelViewProjection);

    enum class Reach { outside, partly, inside };
    // Where the ball lies. A negative radius (no ball) and any ball that cannot be placed with
    // certainty (not a number, too large) count as partly inside.
    Reach locate(const ofVec3f& centre, float radius) const;

    // Whether the rectangle [left, right] x [top, bottom] in the plane z = 0 lies wholly outside.
    bool rectangleOutside(float left, float top, float right, float bottom) const;

private:
    // One clip plane: a·p + d >= 0 inside.
    struct Plane {
        double a[3], d;
        double length;  // |a|
        double absA[3], absD;
    };
    Plane planes[6];
};
