// ofMatrix4x4 and ofQuaternion against GLM as an independent oracle.
// GLM uses column vectors and column-major storage; our row-vector matrix is stored so that the
// same transform has the same 16 floats, so element k of getPtr() is compared with element k of
// glm::value_ptr. A product a*b in our order (a first) is GLM's B*A; a quaternion product a*b in
// our order is GLM's b*a.
#include "ofMatrix4x4.h"
#include "ofQuaternion.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstring>

namespace {

// Relative agreement of 1e-5, with an absolute floor for elements near zero.
::testing::AssertionResult agree(const float* ours, const float* oracle, int n = 16, float tol = 1e-5f) {
    for (int k = 0; k < n; ++k) {
        const float scale = std::max(1.0f, std::fabs(oracle[k]));
        if (!(std::fabs(ours[k] - oracle[k]) <= tol * scale)) {
            return ::testing::AssertionFailure()
                   << "element " << k << ": ours " << ours[k] << " vs oracle " << oracle[k];
        }
    }
    return ::testing::AssertionSuccess();
}

glm::mat4 toGlm(const ofMatrix4x4& m) {
    return glm::make_mat4(m.getPtr());
}

glm::quat toGlm(const ofQuaternion& q) {
    return glm::quat(q.w, q.x, q.y, q.z);
}

// A general matrix (last column not (0,0,0,1)) and an affine one with rotation, scale and shift.
const ofMatrix4x4 general(2, 0.5f, -1, 0.25f, 0.1f, 3, 0.7f, -0.5f, -0.3f, 0.2f, 1.5f, 0.1f, 4, -2, 7, 1.2f);

ofMatrix4x4 affine() {
    ofMatrix4x4 m;
    m.makeScaleMatrix(ofVec3f(2, 0.5f, 3));
    m.postMult(ofMatrix4x4::newRotationMatrix(37, ofVec3f(1, 2, 3)));
    m.setTranslation(ofVec3f(10, -20, 5));
    return m;
}

}  // namespace

TEST(ofMatrix4x4, PerspectiveMatchesGlmAndMapsClipPlanesToDepthRange) {
    struct Case {
        const char* name;
        double fov, aspect, zNear, zFar;
    } cases[] = {{"square", 60, 1, 1, 10}, {"window", 60, 770.0 / 1085.0, 93.96376, 9396.376},
                 {"wide", 90, 16.0 / 9.0, 0.1, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ofMatrix4x4 m;
        m.makePerspectiveMatrix(c.fov, c.aspect, c.zNear, c.zFar);
        const glm::mat4 g = glm::perspective(glm::radians(float(c.fov)), float(c.aspect), float(c.zNear),
                                             float(c.zFar));
        EXPECT_TRUE(agree(m.getPtr(), glm::value_ptr(g)));
        // A point on the near plane lands at depth -1, one on the far plane at +1.
        EXPECT_NEAR(m.preMult(ofVec3f(0, 0, -float(c.zNear))).z, -1.0f, 1e-5);
        EXPECT_NEAR(m.preMult(ofVec3f(0, 0, -float(c.zFar))).z, 1.0f, 1e-4);
    }
    ofMatrix4x4 m;
    m.makePerspectiveMatrix(60, 1, 1, 10);
    EXPECT_EQ(m.m[2][3], -1.0f);
    EXPECT_EQ(m.m[3][3], 0.0f);
}

TEST(ofMatrix4x4, OrthoMatchesGlm) {
    ofMatrix4x4 m;
    m.makeOrthoMatrix(0, 770, 0, 1085, -1, 1);
    EXPECT_TRUE(agree(m.getPtr(), glm::value_ptr(glm::ortho(0.f, 770.f, 0.f, 1085.f, -1.f, 1.f))));
}

TEST(ofMatrix4x4, LookAtViewMatchesGlm) {
    struct Case {
        const char* name;
        ofVec3f eye, centre, up;
    } cases[] = {{"screen", {385, 542.5f, 939.63757f}, {385, 542.5f, 0}, {0, 1, 0}},
                 {"oblique", {3, -4, 5}, {-1, 2, 0.5f}, {0.2f, 1, 0.1f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ofMatrix4x4 m;
        m.makeLookAtViewMatrix(c.eye, c.centre, c.up);
        const glm::mat4 g = glm::lookAt(glm::vec3(c.eye.x, c.eye.y, c.eye.z),
                                        glm::vec3(c.centre.x, c.centre.y, c.centre.z), glm::vec3(c.up.x, c.up.y, c.up.z));
        EXPECT_TRUE(agree(m.getPtr(), glm::value_ptr(g)));
    }
    // For the screen set-up it is a plain translation by minus the eye.
    ofMatrix4x4 screen;
    screen.makeLookAtViewMatrix({385, 542.5f, 939.63757f}, {385, 542.5f, 0}, {0, 1, 0});
    EXPECT_EQ(screen.getTranslation(), ofVec3f(-385, -542.5f, -939.63757f));
}

TEST(ofMatrix4x4, InversesMatchGlm) {
    const ofMatrix4x4 a = affine();
    ofMatrix4x4 inv;
    ASSERT_TRUE(inv.makeInvertOf(a));
    EXPECT_TRUE(agree(inv.getPtr(), glm::value_ptr(glm::inverse(toGlm(a)))));
    EXPECT_TRUE(agree((a * inv).getPtr(), ofMatrix4x4().getPtr()));
    // The affine path keeps the last column exact.
    EXPECT_EQ(inv.m[0][3], 0.0f);
    EXPECT_EQ(inv.m[3][3], 1.0f);

    ASSERT_TRUE(inv.makeInvertOf(general));
    EXPECT_TRUE(agree(inv.getPtr(), glm::value_ptr(glm::inverse(toGlm(general))), 16, 1e-4f));
    EXPECT_TRUE(agree((general * inv).getPtr(), ofMatrix4x4().getPtr(), 16, 1e-5f));

    ofMatrix4x4 projection;
    projection.makePerspectiveMatrix(60, 0.7096774, 93.96376, 9396.376);
    ASSERT_TRUE(inv.makeInvertOf(projection));
    EXPECT_TRUE(agree(inv.getPtr(), glm::value_ptr(glm::inverse(toGlm(projection))), 16, 1e-4f));

    // A singular matrix leaves the target as it was.
    ofMatrix4x4 singular;
    singular.makeScaleMatrix(ofVec3f(1, 0, 1));
    const ofMatrix4x4 before = general;
    ofMatrix4x4 target = before;
    EXPECT_FALSE(target.makeInvertOf(singular));
    EXPECT_EQ(target, before);
}

TEST(ofMatrix4x4, ProductsComposeLeftToRightAndTolerateAliasing) {
    const ofMatrix4x4 a = affine();
    ofMatrix4x4 separate;
    separate.makeFromMultiplicationOf(a, general);
    // Row vectors: a first, then general; GLM writes that general * a.
    EXPECT_TRUE(agree(separate.getPtr(), glm::value_ptr(toGlm(general) * toGlm(a)), 16, 1e-5f));

    ofMatrix4x4 aliasLeft = a;
    aliasLeft.makeFromMultiplicationOf(aliasLeft, general);
    EXPECT_EQ(aliasLeft, separate);
    ofMatrix4x4 aliasRight = general;
    aliasRight.makeFromMultiplicationOf(a, aliasRight);
    EXPECT_EQ(aliasRight, separate);
    ofMatrix4x4 square = a;
    square.makeFromMultiplicationOf(square, square);
    EXPECT_EQ(square, a * a);

    ofMatrix4x4 post = a;
    post.postMult(general);
    EXPECT_EQ(post, separate);
    ofMatrix4x4 pre = general;
    pre.preMult(a);
    EXPECT_EQ(pre, separate);
}

TEST(ofMatrix4x4, PointTransformDividesByW) {
    const ofVec3f p(1.5f, -2, 3);
    const glm::vec4 g = toGlm(general) * glm::vec4(p.x, p.y, p.z, 1);
    const ofVec3f ours = p * general;
    const float expected[3] = {g.x / g.w, g.y / g.w, g.z / g.w};
    EXPECT_TRUE(agree(&ours.x, expected, 3));
    EXPECT_EQ(general.preMult(p), ours);
}

TEST(ofMatrix4x4, SetTranslationAndSetRotateTouchOnlyTheirElements) {
    ofMatrix4x4 m = general;
    m.setTranslation(ofVec3f(7, 8, 9));
    for (int k = 0; k < 16; ++k) {
        if (k == 12 || k == 13 || k == 14) continue;
        EXPECT_EQ(m.getPtr()[k], general.getPtr()[k]) << k;
    }
    EXPECT_EQ(m.getTranslation(), ofVec3f(7, 8, 9));

    m = general;
    m.setRotate(ofQuaternion(30, ofVec3f(0, 0, 1)));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m.m[i][3], general.m[i][3]);
        EXPECT_EQ(m.m[3][i], general.m[3][i]);
    }
    // A zero quaternion gives the identity block.
    m.setRotate(ofQuaternion(0, 0, 0, 0));
    EXPECT_EQ(m.getRowAsVec3f(0), ofVec3f(1, 0, 0));
    EXPECT_EQ(m.getRowAsVec3f(2), ofVec3f(0, 0, 1));
}

TEST(ofQuaternion, RotationMatricesMatchGlm) {
    struct Case {
        const char* name;
        float angle;
        ofVec3f axis;
    } cases[] = {{"y90", 90, {0, 1, 0}}, {"x-45", -45, {1, 0, 0}}, {"oblique", 123.4f, {1, -2, 0.5f}},
                 {"unnormalised", 30, {0, 0, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ofQuaternion q(c.angle, c.axis);
        const glm::quat g = glm::angleAxis(glm::radians(c.angle), glm::normalize(glm::vec3(c.axis.x, c.axis.y, c.axis.z)));
        const float gq[4] = {g.x, g.y, g.z, g.w};
        EXPECT_TRUE(agree(&q.x, gq, 4));
        ofMatrix4x4 m;
        m.makeRotationMatrix(q);
        EXPECT_TRUE(agree(m.getPtr(), glm::value_ptr(glm::mat4_cast(g))));
        // Rotating a vector with the quaternion equals the row-vector product with its matrix.
        const ofVec3f v(0.3f, -1, 2);
        const ofVec3f byQ = q * v, byM = v * m;
        EXPECT_TRUE(agree(&byQ.x, &byM.x, 3));
    }
}

TEST(ofQuaternion, ProductAppliesLeftOperandFirst) {
    const ofQuaternion a(40, ofVec3f(1, 0, 0)), b(-70, ofVec3f(0.3f, 1, 0.2f));
    const ofQuaternion ab = a * b;
    const glm::quat g = toGlm(b) * toGlm(a);  // Hamilton b (x) a
    const float gq[4] = {g.x, g.y, g.z, g.w};
    EXPECT_TRUE(agree(&ab.x, gq, 4));
    // matrix(a * b) = matrix(a) * matrix(b)
    EXPECT_TRUE(agree(ofMatrix4x4(ab).getPtr(), (ofMatrix4x4(a) * ofMatrix4x4(b)).getPtr()));
}

TEST(ofQuaternion, ThreeAxisRotateTurnsXToMinusZ) {
    ofQuaternion q;
    q.makeRotate(90, ofVec3f(0, 1, 0), 0, ofVec3f(1, 0, 0), 0, ofVec3f(0, 0, 1));
    ofMatrix4x4 m;
    m.makeRotationMatrix(q);
    const ofVec3f p = ofVec3f(1, 0, 0) * m;
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, 0, 1e-6);
    EXPECT_NEAR(p.z, -1, 1e-6);

    // About X first, then Y: GLM's qy * qx.
    ofQuaternion two;
    two.makeRotate(30, ofVec3f(1, 0, 0), 50, ofVec3f(0, 1, 0), -20, ofVec3f(0, 0, 1));
    const glm::quat g = glm::angleAxis(glm::radians(-20.f), glm::vec3(0, 0, 1)) *
                        glm::angleAxis(glm::radians(50.f), glm::vec3(0, 1, 0)) *
                        glm::angleAxis(glm::radians(30.f), glm::vec3(1, 0, 0));
    const float gq[4] = {g.x, g.y, g.z, g.w};
    EXPECT_TRUE(agree(&two.x, gq, 4));
}

TEST(ofQuaternion, TinyAxisIsIdentityWhateverTheAngle) {
    for (float angle : {0.f, 45.f, 180.f, -720.f}) {
        const ofQuaternion q(angle, ofVec3f(5e-8f, 0, 0));
        EXPECT_TRUE(q.zeroRotation()) << angle;
    }
    // Just above the threshold it rotates.
    EXPECT_FALSE(ofQuaternion(90, ofVec3f(2e-7f, 0, 0)).zeroRotation());
}
