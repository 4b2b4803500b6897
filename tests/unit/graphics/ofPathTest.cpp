/*
 * Builds paths from lines and curves and checks the flattened outlines and the triangles made from
 * them. Points go in through lineTo and the Bezier calls, close ends a contour, and the next
 * lineTo starts another. Tessellation is judged by its total area, so the tests do not depend on
 * how the triangles are cut.
 */
#include "ofPath.h"

#include "MeshArea.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Adds one closed contour; the first lineTo acts as its starting point.
void square(ofPath& path, float x, float y, float side) {
    path.lineTo(x, y);
    path.lineTo(x + side, y);
    path.lineTo(x + side, y + side);
    path.lineTo(x, y + side);
    path.close();
}
}  // namespace

TEST(ofPath, TessellationFillsOuterContoursAndLeavesHoles) {
    ofPath path;
    square(path, 0, 0, 10);
    square(path, 2, 2, 4);  // a hole, whatever its orientation
    ASSERT_EQ(2, path.getNumSubPaths());
    ofMesh& mesh = path.getTessellation();
    EXPECT_EQ(OF_PRIMITIVE_TRIANGLES, mesh.getMode());
    EXPECT_EQ(0, mesh.getNumIndices() % 3);
    EXPECT_NEAR(100 - 16, triangleAreaXY(mesh), 1e-3);

    // The steps apply in call order: x runs 0..10, then 5..15, then 10..30, and y ends between -15
    // and -5. Scaling first would break the bounds below.
    path.translate(ofVec3f(5, 5, 0));
    path.scale(2, -1);  // mirrored and stretched: area doubles
    EXPECT_NEAR(2 * (100 - 16), triangleAreaXY(path.getTessellation()), 1e-3);
    for (const ofVec3f& p : path.getTessellation().getVertices()) {
        EXPECT_GE(p.x, 10 - 1e-4);
        EXPECT_LE(p.y, -5 + 1e-4);
    }
}

TEST(ofPath, CurvesFlattenThroughTheirEndsAndInsideTheirHull) {
    ofPath path;
    path.lineTo(0, 0);
    path.quadBezierTo(ofVec3f(0, 0, 0), ofVec3f(10, 20, 0), ofVec3f(20, 0, 0));
    path.bezierTo(ofVec3f(20, -10, 0), ofVec3f(0, -10, 0), ofVec3f(0, 0, 0));
    path.close();
    const auto& outline = path.getOutline();
    ASSERT_EQ(1u, outline.size());
    const auto& pts = outline[0];
    ASSERT_GT(pts.size(), 10u);
    EXPECT_EQ(ofVec3f(0, 0, 0), pts.front());
    EXPECT_NE(pts.front(), pts.back()) << "closing point is not repeated";
    bool sawEnd = false;
    float maxY = 0, minY = 0;
    for (const ofVec3f& p : pts) {
        // Exact equality is intended: the point where the two curves meet must be in the outline
        // itself, not merely near it.
        sawEnd = sawEnd || p == ofVec3f(20, 0, 0);
        maxY = std::max(maxY, p.y);
        minY = std::min(minY, p.y);
    }
    EXPECT_TRUE(sawEnd);
    EXPECT_NEAR(10, maxY, 0.05);   // the quadratic's apex is half its control's height
    EXPECT_NEAR(-7.5, minY, 0.05);  // the cubic's is three quarters
}

TEST(ofPath, SimplifyDropsPointsWithinTheTolerance) {
    ofPath path;
    path.lineTo(0, 0);
    // Odd points rise by 0.1, well within the tolerance of 0.3, so just the four corners remain.
    for (int i = 1; i < 10; ++i) path.lineTo(float(i), (i % 2) * 0.1f);  // a wobbly bottom edge
    path.lineTo(10, 0);
    path.lineTo(10, 10);
    path.lineTo(0, 10);
    path.close();
    path.simplify(0.3f);
    ASSERT_EQ(4u, path.getOutline()[0].size());
    EXPECT_NEAR(100, triangleAreaXY(path.getTessellation()), 1e-3);

    ofPath kept = path;
    kept.lineTo(0, 0);
    kept.lineTo(3, 0);
    // This corner lies about 0.95 from the line joining its neighbours, far beyond 0.05.
    kept.lineTo(3, 1);
    kept.close();
    kept.simplify(0.05f);  // nothing is that close to a chord
    EXPECT_EQ(3u, kept.getOutline()[1].size());
}
