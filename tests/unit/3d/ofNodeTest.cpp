/*
 * Checks how a node turns its scale, orientation and position into axes and matrices, how a
 * parent's transform is added, and which change hooks fire. Vectors are multiplied from the left,
 * so a local transform scales first, then turns, then moves, and a parent's transform comes after
 * that. The expected axes and points are worked out by hand from quarter turns.
 */
#include "ofNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void expectNear(const ofVec3f& actual, const ofVec3f& expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(ofNode, RotatingAboutYByNinetyTurnsTheXAxisToMinusZ) {
    ofNode node;
    node.rotate(ofQuaternion(90, ofVec3f(0, 1, 0)));
    expectNear(node.getXAxis(), {0, 0, -1});
    expectNear(node.getYAxis(), {0, 1, 0});
    expectNear(node.getZAxis(), {1, 0, 0});
}

TEST(ofNode, RotationsComposeAfterThePresentOne) {
    // Y by 90 and then the (world) X axis by 90: the node's X axis ends at (0, 1, 0)
    // (X -> -Z under the first, -Z -> +Y under the second).
    ofNode node;
    node.rotate(ofQuaternion(90, ofVec3f(0, 1, 0)));
    // The order shows in the result: with the X turn first, the X axis would stay put and then go
    // to (0, 0, -1).
    node.rotate(ofQuaternion(90, ofVec3f(1, 0, 0)));
    expectNear(node.getXAxis(), {0, 1, 0});
}

TEST(ofNode, ScaleDoesNotLeakIntoTheAxesAndNonPositiveScaleKeepsThem) {
    ofNode node;
    // Turning before the zero scale gives the Z axis a value other than its default, so a kept
    // axis can be told from one that was reset.
    node.rotate(ofQuaternion(90, ofVec3f(0, 1, 0)));
    node.setScale(2, 3, 0);  // z scale 0: that axis cannot be divided out
    expectNear(node.getXAxis(), {0, 0, -1});
    expectNear(node.getYAxis(), {0, 1, 0});
    expectNear(node.getZAxis(), {1, 0, 0});
    node.rotate(ofQuaternion(90, ofVec3f(0, 1, 0)));  // a half turn in all
    expectNear(node.getXAxis(), {-1, 0, 0});
    // A half turn about Y would carry the Z axis to (0, 0, -1), so (1, 0, 0) shows it was left
    // alone.
    expectNear(node.getZAxis(), {1, 0, 0});  // still the value from before the zero scale
}

TEST(ofNode, ResetTransformKeepsTheScale) {
    ofNode node;
    node.setScale(2, 3, 4);
    node.setPosition(1, 2, 3);
    node.rotate(ofQuaternion(30, ofVec3f(0, 0, 1)));
    node.resetTransform();

    EXPECT_EQ(node.getPosition(), ofVec3f(0, 0, 0));
    EXPECT_TRUE(node.getOrientationQuat().zeroRotation());
    EXPECT_EQ(node.getScale(), ofVec3f(2, 3, 4));
    ofMatrix4x4 expected;
    expected.makeScaleMatrix(2, 3, 4);
    EXPECT_EQ(node.getLocalTransformMatrix(), expected);
}

TEST(ofNode, LocalTransformIsScaleThenRotationThenTranslation) {
    ofNode node;
    node.setScale(2, 2, 2);
    node.rotate(ofQuaternion(90, ofVec3f(0, 0, 1)));
    // The position is neither scaled nor turned. If the move came first, the point would be (11,
    // 0, 0), then (22, 0, 0), and end at (0, 22, 0).
    node.setPosition(10, 0, 0);
    // (1, 0, 0) -> scaled (2, 0, 0) -> turned (0, 2, 0) -> moved (10, 2, 0).
    expectNear(ofVec3f(1, 0, 0) * node.getLocalTransformMatrix(), {10, 2, 0}, 1e-5f);
}

TEST(ofNode, MovingKeepsTheAxesAndAddsToThePosition) {
    ofNode node;
    node.rotate(ofQuaternion(45, ofVec3f(1, 0, 0)));
    const ofVec3f yAxis = node.getYAxis();
    node.setPosition(1, 2, 3);
    node.move({1, 1, 1});
    EXPECT_EQ(node.getPosition(), ofVec3f(2, 3, 4));
    EXPECT_EQ(node.getGlobalPosition(), ofVec3f(2, 3, 4));
    EXPECT_EQ(node.getYAxis(), yAxis);
}

TEST(ofNode, GlobalTransformAppliesTheParentAfterTheChild) {
    ofNode parent;
    parent.rotate(ofQuaternion(90, ofVec3f(0, 0, 1)));
    parent.setPosition(100, 0, 0);
    ofNode child;
    child.setPosition(1, 0, 0);
    // The child keeps (1, 0, 0) as its local position, which is why clearing the parent gives
    // exactly that back. The parent is declared first and so outlives the child.
    child.setParent(parent);
    // The child's origin, (1, 0, 0) in the parent's frame, turned to (0, 1, 0) and moved.
    expectNear(child.getGlobalPosition(), {100, 1, 0}, 1e-5f);
    child.clearParent();
    EXPECT_EQ(child.getGlobalPosition(), ofVec3f(1, 0, 0));
}

namespace {
// Keeps names in call order rather than a tally, so the comparison also fixes the order:
// resetTransform reports position before orientation, and no scale.
struct HookCounter : ofNode {
    std::vector<std::string> hooks;
    void onPositionChanged() override { hooks.push_back("position"); }
    void onOrientationChanged() override { hooks.push_back("orientation"); }
    void onScaleChanged() override { hooks.push_back("scale"); }
};
}  // namespace

TEST(ofNode, EachChangeCallsItsHookAndRotateCallsNone) {
    using Hooks = std::vector<std::string>;
    struct Row {
        const char* name;
        void (*change)(ofNode&);
        Hooks expected;
    };
    const Row rows[] = {
        {"setPosition", [](ofNode& n) { n.setPosition(1, 2, 3); }, {"position"}},
        {"move", [](ofNode& n) { n.move({1, 0, 0}); }, {"position"}},
        {"setScale", [](ofNode& n) { n.setScale(2, 2, 2); }, {"scale"}},
        {"rotate", [](ofNode& n) { n.rotate(ofQuaternion(10, ofVec3f(0, 1, 0))); }, {}},
        {"resetTransform", [](ofNode& n) { n.resetTransform(); }, {"position", "orientation"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new node per row starts with an empty list, so hooks from one change cannot count
        // towards the next.
        HookCounter node;
        row.change(node);
        EXPECT_EQ(node.hooks, row.expected);
    }
}
