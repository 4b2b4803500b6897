// The view volume of one model-view-projection matrix, for leaving out whole blocks of geometry
// that cannot reach the picture. Conservative: a ball is called outside only when every point of
// it lies beyond one of the six clip planes by more than the rounding of the single-precision
// transform the vertex shader performs, so the primitives left out would have been clipped away
// whole.
#pragma once

#include "Picking.h"

#include "ofMatrix4x4.h"

class ViewVolume {
public:
    // `modelViewProjection` maps a row vector (x, y, z, 1) to clip coordinates, as the shaders use it.
    explicit ViewVolume(const ofMatrix4x4& modelViewProjection);

    enum class Reach { outside, partly, inside };
    // Where the ball lies. An empty ball (no vertex whose coordinates are all numbers) and any
    // ball that cannot be placed with certainty count as partly inside.
    Reach locate(const VertexBlockBound& ball) const;

private:
    // One clip plane: a·p + d >= 0 inside.
    struct Plane {
        double a[3], d;
        double length;  // |a|
        double absA[3], absD;
    };
    Plane planes[6];
};
