/*
 * Drawing commands are recorded per sub-path and turned into results only on demand: flatten()
 * samples them into polylines, and tessellate() feeds those to GLU to fill a triangle mesh. Two
 * dirty flags drive this. Changing commands marks both stages stale, while moving, scaling or
 * thinning marks only the mesh, so a thinned outline survives. The mesh is always built from
 * getOutline(), which brings the polylines up to date first.
 */
#include "ofPath.h"

#include <GL/glu.h>  // Required for: gluNewTess() and the tessellator callbacks

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

#ifndef CALLBACK
#define CALLBACK  // the calling convention GLU's callbacks use on Windows
#endif

namespace {

// Ramer-Douglas-Peucker over points[first..last], marking the points to keep.
void markKept(const std::vector<ofVec3f>& points, size_t first, size_t last, float tolerance,
              std::vector<bool>& keep) {
    // No points lie between the ends, which is where the recursion stops.
    if (last <= first + 1) {
        return;
    }
    const ofVec3f& a = points[first];
    const ofVec3f& b = points[last];
    ofVec3f ab = b - a;
    float abLength2 = ab.lengthSquared();
    float maxDistance = -1;
    size_t farthest = first;
    for (size_t i = first + 1; i < last; ++i) {
        ofVec3f ap = points[i] - a;
        float distance;
        if (abLength2 == 0) {  // a closed run starts and ends on the same point
            distance = ap.length();
        } else {
            // Clamping t measures to the segment, not to the endless line. From (0,0) to (10,0), a
            // point at (12,0) gives t = 1.2, clamped to 1, and a distance of 2 instead of 0.
            float t = std::max(0.f, std::min(1.f, ap.dot(ab) / abLength2));
            distance = (ap - ab * t).length();
        }
        if (distance > maxDistance) {
            maxDistance = distance;
            farthest = i;
        }
    }
    // A point exactly at the tolerance is dropped. Otherwise the farthest point splits the run,
    // and each shorter half is tested against its own chord.
    if (maxDistance > tolerance) {
        keep[farthest] = true;
        markKept(points, first, farthest, tolerance, keep);
        markKept(points, farthest, last, tolerance, keep);
    }
}

// With tolerance 0.3, the outline (0,0), (5,0), (10,0), (10,10), (0,10) first keeps (10,10), then
// (10,0) and (0,10). The point (5,0) lies on the edge between kept corners and goes, leaving four
// points. Three or fewer points are returned unchanged.
std::vector<ofVec3f> simplifyClosed(const std::vector<ofVec3f>& polyline, float tolerance) {
    if (polyline.size() < 4) {
        return polyline;
    }
    // Run from the first point round to itself so the closing edge is thinned as well.
    std::vector<ofVec3f> points = polyline;
    points.push_back(polyline.front());
    std::vector<bool> keep(points.size(), false);
    keep.front() = keep.back() = true;
    markKept(points, 0, points.size() - 1, tolerance, keep);
    std::vector<ofVec3f> result;
    // Stops before the last entry, the repeated first point, so the result does not list it twice.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        if (keep[i]) {
            result.push_back(points[i]);
        }
    }
    return result;
}

// Skips a point exactly equal to the previous one, so touching segments do not leave zero-length
// edges.
void addPoint(std::vector<ofVec3f>& polyline, const ofVec3f& p) {
    if (polyline.empty() || polyline.back() != p) {
        polyline.push_back(p);
    }
}

// What the GLU callbacks fill: every vertex the tessellator emits, including the ones it
// creates where edges cross (kept in a deque so their addresses stay valid).
struct TessellationSink {
    ofMesh* mesh;
    std::deque<ofVec3f> created;
    std::deque<std::array<GLdouble, 3>> coords;  // input coordinates, stable addresses
};

void CALLBACK onBegin(GLenum, void*) {}
void CALLBACK onEdgeFlag(GLboolean, void*) {}  // its presence makes GLU emit plain triangles
void CALLBACK onEnd(void*) {}
void CALLBACK onError(GLenum, void*) {}
// Each emitted corner becomes a new vertex with its own index, so nothing is shared: a square
// split into two triangles yields six vertices and six indices. The index is taken before the
// vertex is added, while the count still equals its position.
void CALLBACK onVertex(void* vertex, void* data) {
    auto* sink = static_cast<TessellationSink*>(data);
    const ofVec3f* p = static_cast<const ofVec3f*>(vertex);
    sink->mesh->addIndex(static_cast<unsigned int>(sink->mesh->getNumVertices()));
    sink->mesh->addVertex(*p);
}
// GLU calls this where edges cross or points merge. The new vertex carries only a position, so the
// neighbours and their weights go unused.
void CALLBACK onCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* data) {
    auto* sink = static_cast<TessellationSink*>(data);
    sink->created.emplace_back(float(coords[0]), float(coords[1]), float(coords[2]));
    *out = &sink->created.back();
}

}  // namespace

// Gives the sub-path that takes the next command, starting one if there is none or the last is
// closed. The reference is valid only until another sub-path is added.
ofPath::SubPath& ofPath::current() {
    if (subPaths.empty() || subPaths.back().closed) {
        subPaths.emplace_back();
    }
    return subPaths.back();
}

// Also discards a thinned outline, since the next flatten() rebuilds it from the commands.
void ofPath::commandsChanged() {
    bNeedsFlatten = true;
    bNeedsTessellation = true;
}

void ofPath::lineTo(const ofVec3f& p) {
    current().commands.push_back({Command::LINE_TO, p, {}, {}});
    commandsChanged();
}

void ofPath::quadBezierTo(const ofVec3f& from, const ofVec3f& cp, const ofVec3f& to) {
    current().commands.push_back({Command::QUAD_TO, to, from, cp});
    commandsChanged();
}

void ofPath::bezierTo(const ofVec3f& cp1, const ofVec3f& cp2, const ofVec3f& to) {
    current().commands.push_back({Command::BEZIER_TO, to, cp1, cp2});
    commandsChanged();
}

// Does nothing when there is no sub-path or the last is already closed, so repeated calls are
// harmless.
void ofPath::close() {
    if (!subPaths.empty() && !subPaths.back().closed) {
        subPaths.back().closed = true;
        commandsChanged();
    }
}

// An empty last sub-path is reused, so repeated calls do not pile up empty ones.
void ofPath::newSubPath() {
    if (!subPaths.empty() && !subPaths.back().commands.empty()) {
        subPaths.emplace_back();
    }
}

// Unused control points are transformed too, which does no harm because flatten() does not read
// them for that command type.
template <class Transform>
void ofPath::transformPoints(Transform transform) {
    for (SubPath& sub : subPaths) {
        for (Command& c : sub.commands) {
            transform(c.to);
            transform(c.cp1);
            transform(c.cp2);
        }
    }
    // A thinned outline moves with the commands instead of being rebuilt.
    for (auto& polyline : polylines) {
        for (ofVec3f& p : polyline) transform(p);
    }
    bNeedsTessellation = true;
}

void ofPath::translate(const ofVec3f& offset) {
    transformPoints([&offset](ofVec3f& p) { p += offset; });
}

void ofPath::scale(float x, float y) {
    transformPoints([x, y](ofVec3f& p) {
        p.x *= x;
        p.y *= y;
    });
}

void ofPath::setPolyWindingMode(WindingMode mode) {
    if (mode != windingMode) {
        windingMode = mode;
        bNeedsTessellation = true;
    }
}

// At least one step is needed for a curve to reach its end point; a value of 1 turns it into a
// straight segment. Calling this discards any thinning, even if the value is unchanged.
void ofPath::setCurveResolution(int resolution) {
    curveResolution = std::max(1, resolution);
    commandsChanged();
}

void ofPath::flatten() {
    polylines.clear();
    for (const SubPath& sub : subPaths) {
        std::vector<ofVec3f> polyline;
        for (const Command& c : sub.commands) {
            switch (c.type) {
            case Command::LINE_TO:
                addPoint(polyline, c.to);
                break;
            case Command::QUAD_TO: {
                const ofVec3f& p0 = c.cp1;
                addPoint(polyline, p0);
                // Starts at 1 because the start point is already added. At t = 0.5 the weights are
                // 0.25, 0.5 and 0.25; at the last step t is exactly 1, so the curve lands on its
                // end point.
                for (int i = 1; i <= curveResolution; ++i) {
                    float t = float(i) / curveResolution, u = 1 - t;
                    addPoint(polyline, p0 * (u * u) + c.cp2 * (2 * u * t) + c.to * (t * t));
                }
                break;
            }
            case Command::BEZIER_TO: {
                // A copy, because addPoint() may reallocate the polyline and leave a reference to
                // its last point dangling.
                ofVec3f p0 = polyline.empty() ? c.cp1 : polyline.back();
                for (int i = 1; i <= curveResolution; ++i) {
                    float t = float(i) / curveResolution, u = 1 - t;
                    addPoint(polyline, p0 * (u * u * u) + c.cp1 * (3 * u * u * t) +
                                           c.cp2 * (3 * u * t * t) + c.to * (t * t * t));
                }
                break;
            }
            }
        }
        // Drops the repeated start point that closing leaves behind, as the closing edge is
        // implied.
        if (sub.closed && polyline.size() > 1 && polyline.back() == polyline.front()) {
            polyline.pop_back();
        }
        polylines.push_back(std::move(polyline));
    }
    bNeedsFlatten = false;
}

const std::vector<std::vector<ofVec3f>>& ofPath::getOutline() {
    if (bNeedsFlatten) {
        flatten();
    }
    return polylines;
}

bool ofPath::hasOutline() const {
    for (const SubPath& sub : subPaths) {
        if (!sub.commands.empty()) return true;
    }
    return false;
}

// Flattens first so that there is a current outline to thin. Further calls thin the already
// thinned points, not the original curve.
void ofPath::simplify(float tolerance) {
    getOutline();
    for (auto& polyline : polylines) {
        polyline = simplifyClosed(polyline, tolerance);
    }
    bNeedsTessellation = true;
}

void ofPath::tessellate() {
    cachedTessellation.clear();
    cachedTessellation.setMode(OF_PRIMITIVE_TRIANGLES);
    const auto& outline = getOutline();

    TessellationSink sink{&cachedTessellation, {}, {}};
    GLUtesselator* tess = gluNewTess();
    if (tess == nullptr) {
        // The mesh stays empty and the dirty flag stays set, so the next getTessellation() tries
        // again.
        return;
    }
    using Callback = void(CALLBACK*)();
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(onBegin));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(onEdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(onVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<Callback>(onEnd));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(onCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(onError));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE,
                    windingMode == WINDING_ODD ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
    // Fixes the plane to XY, so GLU need not work out a normal from the points.
    gluTessNormal(tess, 0, 0, 1);

    gluTessBeginPolygon(tess, &sink);
    for (const auto& polyline : outline) {
        if (polyline.size() < 3) {
            continue;  // a point or a segment encloses nothing
        }
        gluTessBeginContour(tess);
        for (const ofVec3f& p : polyline) {
            // GLU may read these coordinates as late as gluTessEndPolygon(), so they must outlive
            // the loop. Appending to a deque does not move its elements; the outline points must
            // likewise stay put until then.
            sink.coords.push_back({p.x, p.y, p.z});
            // GLU reads the coordinates from the first pointer and hands the second back.
            gluTessVertex(tess, sink.coords.back().data(), const_cast<ofVec3f*>(&p));
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    bNeedsTessellation = false;
}

// The reference is to the cache itself: a later rebuild overwrites its contents, including changes
// made by the caller.
ofMesh& ofPath::getTessellation() {
    if (bNeedsTessellation || bNeedsFlatten) {
        tessellate();
    }
    return cachedTessellation;
}
