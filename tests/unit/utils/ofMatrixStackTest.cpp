// ofMatrixStack: push/pop, the frame-end clean-up and its warnings, viewports with the vertical
// flip, orientation matrices, and the screen set-up numbers (through the renderer, whose matrix
// operations need no OpenGL while no program is current).
#include "ofMatrixStack.h"

#include "ofGLProgrammableRenderer.h"
#include "ofQuaternion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A window that only knows its framebuffer size.
class FakeWindow : public ofAppBaseWindow {
public:
    // The size is fixed here and each size query answers from it, as whole numbers or as floats.
    FakeWindow(int w, int h) : w(w), h(h) {}
    void setupOpenGL(int, int, int) override {}
    void runAppViaInfiniteLoop(ofBaseApp*) override {}
    ofVec3f getWindowSize() override { return ofVec3f(float(w), float(h), 0); }
    int getWidth() override { return w; }
    int getHeight() override { return h; }
    int w, h;
};

// Compares the 16 floats byte by byte, so even a zero that changed sign counts as a difference.
// Use it where a matrix must be restored or left alone, not where it is computed afresh.
bool bitIdentical(const ofMatrix4x4& a, const ofMatrix4x4& b) {
    return std::memcmp(a.getPtr(), b.getPtr(), sizeof(float) * 16) == 0;
}

// Moves on by one character after each match, so overlapping matches count too: "aa" occurs twice
// in "aaa".
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The stack starts without a window and gets one before each test body. The window is declared
// first, so it is destroyed after the stack that refers to it.
class MatrixStackTest : public ::testing::Test {
protected:
    FakeWindow window{770, 1085};
    ofMatrixStack stack{nullptr};
    void SetUp() override { stack.setRenderSurface(&window); }
};

}  // namespace

TEST_F(MatrixStackTest, PushTranslatePopRestoresBitIdentical) {
    // Starts from a matrix that is not the identity; otherwise a pop that merely reset the matrix
    // would pass as well.
    stack.rotate(33, 1, 2, 3);
    stack.translate(0.1f, 0.2f, 0.3f);
    const ofMatrix4x4 before = stack.getModelViewMatrix();
    const ofMatrix4x4 mvpBefore = stack.getModelViewProjectionMatrix();
    stack.pushMatrix();
    stack.translate(1, 2, 3);
    // Shows that the translation took effect, so that the equality after the pop means something.
    EXPECT_FALSE(bitIdentical(stack.getModelViewMatrix(), before));
    stack.popMatrix();
    EXPECT_TRUE(bitIdentical(stack.getModelViewMatrix(), before));
    EXPECT_TRUE(bitIdentical(stack.getModelViewProjectionMatrix(), mvpBefore));
}

TEST_F(MatrixStackTest, PopOnEmptyStackWarnsOnceAndChangesNothing) {
    stack.translate(5, 6, 7);
    const ofMatrix4x4 before = stack.getModelViewMatrix();
    testing::internal::CaptureStdout();
    stack.popMatrix();
    const std::string out = testing::internal::GetCapturedStdout();
    // The whole output is compared, so a second warning or a changed wording fails here.
    EXPECT_EQ(out, "[warning] ofMatrixStack: popMatrix(): empty matrix stack, cannot pop any further\n");
    EXPECT_TRUE(bitIdentical(stack.getModelViewMatrix(), before));
}

TEST_F(MatrixStackTest, ClearStacksReportsLeftoversOncePerStackAndEmptiesThem) {
    stack.pushMatrix();  // a draw that forgot to pop
    stack.translate(1, 0, 0);
    const ofMatrix4x4 kept = stack.getModelViewMatrix();
    testing::internal::CaptureStdout();
    stack.clearStacks();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "[warning] ofMatrixStack: clearStacks(): found 1extra modelview matrices on the stack, did "
                   "you forget to pop somewhere?\n");
    // The matrices themselves are not reset.
    EXPECT_TRUE(bitIdentical(stack.getModelViewMatrix(), kept));

    // Next frame: the stack is empty, so nothing is reported and a pop has nothing to take.
    testing::internal::CaptureStdout();
    stack.clearStacks();
    stack.popMatrix();
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count(out, "clearStacks"), 0u);
    EXPECT_EQ(count(out, "popMatrix(): empty matrix stack"), 1u);

    // A forgotten pushView leaves one entry on four stacks, reported in this order.
    stack.pushView();
    testing::internal::CaptureStdout();
    stack.clearStacks();
    out = testing::internal::GetCapturedStdout();
    const size_t mv = out.find("found 1extra modelview"), proj = out.find("found 1extra projection"),
                 vp = out.find("found 1extra viewports"), ori = out.find("found 1extra orientations");
    // These must be fatal: a missing message gives npos, the largest size_t, which would pass as
    // the right-hand side of the order checks below.
    ASSERT_NE(mv, std::string::npos);
    ASSERT_NE(proj, std::string::npos);
    ASSERT_NE(vp, std::string::npos);
    ASSERT_NE(ori, std::string::npos);
    EXPECT_LT(mv, proj);
    EXPECT_LT(proj, vp);
    EXPECT_LT(vp, ori);
    // Pushing a view leaves the texture stack alone, so nothing is reported for it.
    EXPECT_EQ(count(out, "texture"), 0u);
}

TEST_F(MatrixStackTest, ViewportFlipsAgainstSurfaceHeight) {
    stack.viewport(10, 20, 100, 50, true);
    // The native viewport counts y from the bottom edge: 1085 - 20 - 50 = 1015. The current
    // viewport keeps the numbers as they were given.
    EXPECT_EQ(stack.getNativeViewport(), ofRectangle(10, 1015, 100, 50));
    EXPECT_EQ(stack.getCurrentViewport(), ofRectangle(10, 20, 100, 50));

    // Negative size: the whole surface.
    stack.viewport(0, 0, -1, -1, true);
    EXPECT_EQ(stack.getNativeViewport(), ofRectangle(0, 0, 770, 1085));
    EXPECT_EQ(stack.getCurrentViewport(), ofRectangle(0, 0, 770, 1085));

    // Without the flip the native and current viewports agree.
    stack.setOrientation(OF_ORIENTATION_DEFAULT, false);
    stack.viewport(10, 20, 100, 50, false);
    EXPECT_EQ(stack.getNativeViewport(), ofRectangle(10, 20, 100, 50));
    EXPECT_EQ(stack.getCurrentViewport(), ofRectangle(10, 20, 100, 50));
}

// An off-screen surface is the whole-surface size; turned by the matrices, every flip (the
// orientation's and the viewport's) is the window's inverted; its end gives the window back.
TEST_F(MatrixStackTest, AnOffscreenSurfaceStandsInForTheWindow) {
    // Both ways run on the same stack, so the second also shows that ending the first surface left
    // nothing behind.
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "turned by the matrices" : "turned by OpenGL");
        stack.setOrientation(OF_ORIENTATION_DEFAULT, true);
        stack.setOffscreenSurface(300, 2000, turned);
        EXPECT_EQ(stack.getRenderSurfaceWidth(), 300);
        EXPECT_EQ(stack.getRenderSurfaceHeight(), 2000);
        stack.viewport(0, 0, -1, -1, true);
        EXPECT_EQ(stack.getNativeViewport(), ofRectangle(0, 0, 300, 2000));
        stack.viewport(10, 20, 100, 50, true);
        // When OpenGL turns the view, y is flipped against the surface's own height: 2000 - 20 -
        // 50 = 1930. When the matrices turn it, the two flips cancel and y stays 20.
        EXPECT_EQ(stack.getNativeViewport(), turned ? ofRectangle(10, 20, 100, 50) : ofRectangle(10, 1930, 100, 50));
        EXPECT_EQ(stack.getCurrentViewport(), ofRectangle(10, 20, 100, 50));
        EXPECT_EQ(stack.getOrientationMatrix().isIdentity(), turned) << "a flipped view is drawn unflipped";

        // A size of zero ends the off-screen surface, after which the height is the window's 1085
        // and the window's flip is back, even with the turned flag still passed as true.
        stack.setOffscreenSurface(0, 0, turned);
        EXPECT_EQ(stack.getRenderSurfaceHeight(), 1085);
        EXPECT_FALSE(stack.getOrientationMatrix().isIdentity());
    }
}

TEST_F(MatrixStackTest, OrientationMatrixNegatesColumnOneOnlyWhenFlipped) {
    stack.setOrientation(OF_ORIENTATION_DEFAULT, false);
    EXPECT_TRUE(stack.getOrientationMatrix().isIdentity());
    EXPECT_EQ(stack.getHandedness(), 1);

    stack.setOrientation(OF_ORIENTATION_DEFAULT, true);
    ofMatrix4x4 flipped;
    // A new matrix is the identity, so this one entry makes the expected vertical flip. The flip
    // undoes itself, which is why the inverse is compared with the same matrix.
    flipped.m[1][1] = -1;
    EXPECT_EQ(stack.getOrientationMatrix(), flipped);
    EXPECT_EQ(stack.getOrientationMatrixInverse(), flipped);
    EXPECT_EQ(stack.getHandedness(), 0);

    // The oriented projection follows, whatever the current mode.
    stack.matrixMode(OF_MATRIX_PROJECTION);
    // Gives the projection a y scale of 3, so that the flipped one must show -3 in that entry and
    // a stale or twice flipped one is caught.
    stack.scale(2, 3, 4);
    stack.matrixMode(OF_MATRIX_MODELVIEW);
    stack.setOrientation(OF_ORIENTATION_DEFAULT, false);
    EXPECT_EQ(stack.getProjectionMatrix(), stack.getProjectionMatrixNoOrientation());
    stack.setOrientation(OF_ORIENTATION_DEFAULT, true);
    EXPECT_EQ(stack.getProjectionMatrix().m[1][1], -3.0f);
    // Vectors are rows multiplied from the left, so the model-view matrix comes first in the
    // product.
    EXPECT_EQ(stack.getModelViewProjectionMatrix(), stack.getModelViewMatrix() * stack.getProjectionMatrix());
}

TEST_F(MatrixStackTest, IdentityRotationsLeaveTheMatrixUnchanged) {
    stack.translate(3, 4, 5);
    const ofMatrix4x4 before = stack.getModelViewMatrix();
    // Two rotations that must do nothing: a zero angle about a real axis, then a real angle about
    // an axis of zero length, which has no direction to turn about.
    stack.rotate(0, 1, 0, 0);
    EXPECT_TRUE(bitIdentical(stack.getModelViewMatrix(), before));
    stack.rotate(45, 0, 0, 0);
    EXPECT_TRUE(bitIdentical(stack.getModelViewMatrix(), before));
}

TEST_F(MatrixStackTest, NewTransformsApplyBeforeEarlierOnes) {
    // After translate then rotateX(90), a point is first rotated, then translated.
    stack.translate(10, 0, 0);
    stack.rotate(90, 1, 0, 0);
    // The quarter turn about x takes (0, 1, 0) to (0, 0, 1), and the translation then gives (10,
    // 0, 1). The tolerance allows for the rounding of sine and cosine.
    const ofVec3f p = ofVec3f(0, 1, 0) * stack.getModelViewMatrix();
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 0, 1e-5);
    EXPECT_NEAR(p.z, 1, 1e-5);

    ofMatrix4x4 m;
    m.makeScaleMatrix(ofVec3f(2, 2, 2));
    stack.loadIdentityMatrix();
    stack.translate(1, 0, 0);
    stack.multMatrix(m.getPtr());
    // Scaled first and then moved: 1 * 2 + 1 = 3. The other order would give (1 + 1) * 2 = 4.
    EXPECT_EQ(ofVec3f(1, 0, 0) * stack.getModelViewMatrix(), ofVec3f(3, 0, 0));

    // Texture mode changes only the texture matrix.
    const ofMatrix4x4 mvp = stack.getModelViewProjectionMatrix();
    // The product was copied before this switch of mode, so the comparison below is with the old
    // value and not with a live reference.
    stack.matrixMode(OF_MATRIX_TEXTURE);
    stack.scale(0.5f, 0.5f, 1);
    EXPECT_EQ(stack.getTextureMatrix().m[0][0], 0.5f);
    EXPECT_EQ(stack.getModelViewProjectionMatrix(), mvp);
}

TEST_F(MatrixStackTest, PopViewRestoresMatricesViewportAndFlip) {
    stack.viewport(0, 0, -1, -1, true);
    stack.matrixMode(OF_MATRIX_PROJECTION);
    stack.translate(1, 2, 3);
    stack.matrixMode(OF_MATRIX_MODELVIEW);
    stack.translate(4, 5, 6);
    // A full copy taken before the push serves as the expected state for everything compared after
    // the pop.
    const ofMatrixStack saved = stack;

    stack.pushView();
    // From here to the pop everything a view saves is changed: viewport, flip, projection and
    // model-view. An entry that the pop failed to restore would show up below.
    stack.viewport(10, 20, 100, 50, true);
    stack.setOrientation(OF_ORIENTATION_DEFAULT, false);
    stack.matrixMode(OF_MATRIX_PROJECTION);
    stack.loadIdentityMatrix();
    stack.matrixMode(OF_MATRIX_MODELVIEW);
    stack.rotate(20, 0, 1, 0);
    stack.popView();

    EXPECT_TRUE(stack.isVFlipped());
    EXPECT_EQ(stack.getNativeViewport(), saved.getNativeViewport());
    EXPECT_TRUE(bitIdentical(stack.getProjectionMatrix(), saved.getProjectionMatrix()));
    EXPECT_TRUE(bitIdentical(stack.getModelViewMatrix(), saved.getModelViewMatrix()));
    EXPECT_TRUE(bitIdentical(stack.getModelViewProjectionMatrix(), saved.getModelViewProjectionMatrix()));
    // The pop restores several matrices but must leave the mode at model-view, or the caller's
    // next transform would go to the wrong one.
    EXPECT_EQ(stack.getCurrentMatrixMode(), OF_MATRIX_MODELVIEW);
    // The copy is independent of the original.
    EXPECT_EQ(&saved.getCurrentMatrix(), &saved.getModelViewMatrix());
}

TEST(ScreenSetup, PerspectiveForTheWindowPutsPlaneZeroOnePixelPerUnitFromTopLeft) {
    FakeWindow window(770, 1085);
    ofGLProgrammableRenderer renderer(&window);
    renderer.setOrientation(OF_ORIENTATION_DEFAULT, true);  // no program current: no OpenGL call
    // The two zeros leave the near and far distances to be derived. With 60 degrees of view the
    // eye stands 542.5 / tan(30) = 939.64 from the plane; near is a tenth of that and far is ten
    // times it.
    renderer.setupScreenPerspective(770, 1085, 60, 0, 0);
    const ofMatrixStack& stack = renderer.getMatrixStack();

    // Moves the middle of the window, (385, 542.5), onto the view axis and pushes the plane z = 0
    // back to the eye distance.
    EXPECT_EQ(stack.getModelViewMatrix().getTranslation(), ofVec3f(-385, -542.5f, -939.63757f));
    const ofMatrix4x4& p = stack.getProjectionMatrixNoOrientation();
    // Solves the projection's two depth entries for the distances. With m22 = -(f + n) / (f - n)
    // and m32 = -2fn / (f - n), dividing by m22 - 1 leaves n and dividing by m22 + 1 leaves f.
    const double nearDist = p.m[3][2] / (p.m[2][2] - 1.0), farDist = p.m[3][2] / (p.m[2][2] + 1.0);
    EXPECT_NEAR(nearDist, 93.96376, 1e-3);
    // The tolerance is wider than for the near distance, because m22 + 1 is a small difference
    // (about -0.02) that magnifies the rounding of the float entry.
    EXPECT_NEAR(farDist, 9396.376, 1e-1);
    EXPECT_NEAR(p.m[1][1] / p.m[0][0], 0.7096774, 1e-6);  // the aspect ratio

    struct Pixel {
        // Two opposite corners, the centre, and one point off both axes, which would reveal
        // swapped or mirrored coordinates.
        float x, y;
    } pixels[] = {{0, 0}, {100, 200}, {770, 1085}, {385, 542.5f}};
    for (const Pixel& px : pixels) {
        // Multiplying a vector by a matrix also divides by w, so the result already lies between
        // -1 and 1 inside the window. The top left corner (0, 0) lands on (-1, 1) and the centre
        // on (0, 0).
        const ofVec3f ndc = ofVec3f(px.x, px.y, 0) * stack.getModelViewProjectionMatrix();
        EXPECT_NEAR((ndc.x + 1) * 0.5f * 770, px.x, 1e-3) << px.x;
        EXPECT_NEAR((1 - ndc.y) * 0.5f * 1085, px.y, 1e-3) << px.y;  // counted from the top
    }
    // Positive z comes towards the viewer (lower depth).
    EXPECT_LT((ofVec3f(0, 0, 10) * stack.getModelViewProjectionMatrix()).z,
              (ofVec3f(0, 0, 0) * stack.getModelViewProjectionMatrix()).z);
}

TEST(ScreenSetup, InvalidMatrixQueryWarnsAndGivesIdentity) {
    ofGLProgrammableRenderer renderer;
    // Makes the model-view matrix differ from the identity, so that an identity answer cannot be
    // that matrix returned by mistake.
    renderer.translate(1, 2, 3);
    testing::internal::CaptureStdout();
    // 7 is cast to the enumeration to get a value that names none of the matrices.
    const ofMatrix4x4 m = renderer.getCurrentMatrix(ofMatrixMode(7));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[warning] Invalid getCurrentMatrix query\n");
    EXPECT_TRUE(m.isIdentity());
    // The refused query must not have reset or altered the real matrix.
    EXPECT_EQ(renderer.getCurrentMatrix(OF_MATRIX_MODELVIEW).getTranslation(), ofVec3f(1, 2, 3));
}
