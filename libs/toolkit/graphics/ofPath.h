// ofPath: a 2D shape made of sub-paths (straight, quadratic and cubic segments), flattened
// into closed polylines, optionally thinned, and filled into a triangle mesh by the GLU
// tessellator. The font builds one per glyph outline; nothing in this program draws them.
//
// Depends on: ofMesh (the tessellation), GLU (libGLU's tessellator; no OpenGL context needed).
#pragma once

#include "ofColor.h"
#include "ofMesh.h"
#include "ofVec3f.h"

#include <vector>

class ofPath {
public:
    // Fill rules for overlapping sub-paths, as the GLU tessellator names them.
    enum WindingMode { WINDING_ODD, WINDING_NONZERO };

    ofPath() = default;

    // The first point of a sub-path starts it; later points add straight segments.
    void lineTo(const ofVec3f& p);
    void lineTo(float x, float y, float z = 0) { lineTo(ofVec3f(x, y, z)); }
    // A quadratic segment from `from` through control `cp` to `to`; when `from` is not the
    // current point a straight segment joins them first.
    void quadBezierTo(const ofVec3f& from, const ofVec3f& cp, const ofVec3f& to);
    // A cubic segment from the current point.
    void bezierTo(const ofVec3f& cp1, const ofVec3f& cp2, const ofVec3f& to);
    // Closes the current sub-path; the next point starts a new one.
    void close();
    void newSubPath();

    void translate(const ofVec3f& offset);
    void scale(float x, float y);

    void setUseShapeColor(bool use) { bUseShapeColor = use; }
    bool getUseShapeColor() const { return bUseShapeColor; }
    void setPolyWindingMode(WindingMode mode);
    // Points per curved segment when flattening.
    void setCurveResolution(int resolution);

    // Thins every flattened sub-path (Ramer-Douglas-Peucker, `tolerance` in path units).
    // The thinned outline is kept until the commands change.
    void simplify(float tolerance = 0.3f);

    // The flattened sub-paths (closed ones without a repeated first point).
    const std::vector<std::vector<ofVec3f>>& getOutline();
    // The filled shape as indexed triangles (OF_PRIMITIVE_TRIANGLES); cached until the
    // outline changes.
    ofMesh& getTessellation();

    int getNumSubPaths() const { return int(subPaths.size()); }
    bool hasOutline() const;

private:
    struct Command {
        enum Type { LINE_TO, QUAD_TO, BEZIER_TO } type;
        ofVec3f to, cp1, cp2;  // cp1 = start point of a QUAD_TO, cp2 its control point
    };
    struct SubPath {
        std::vector<Command> commands;
        bool closed = false;
    };

    SubPath& current();
    void commandsChanged();
    void flatten();
    // Applies transform(ofVec3f&) to every command point and every flattened point.
    template <class Transform>
    void transformPoints(Transform transform);
    void tessellate();

    std::vector<SubPath> subPaths;
    std::vector<std::vector<ofVec3f>> polylines;  // flattened (and maybe thinned) sub-paths
    ofMesh cachedTessellation;                    // OF_PRIMITIVE_TRIANGLES
    bool bNeedsFlatten = false;
    bool bNeedsTessellation = false;
    bool bUseShapeColor = true;  // false: drawn in the current colour rather than its own
    ofColor fillColor;           // used only with the shape colour on
    WindingMode windingMode = WINDING_ODD;
    int curveResolution = 20;
};
