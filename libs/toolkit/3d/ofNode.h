// ofNode: a position, an orientation and a scale in 3D space, combined into one local transform.
//
// Conventions are those of ofMatrix4x4.h (row vectors, translation in row 3, degrees). The local
// transform is scale, then rotation, then translation: p * S * R * T. The node's axes are cached
// from that transform whenever the orientation or the scale changes; moving the node keeps them.
// Plain C++: nothing here touches OpenGL.
#pragma once

#include "ofMatrix4x4.h"
#include "ofQuaternion.h"
#include "ofVec3f.h"

class ofNode {
public:
    ofNode();
    virtual ~ofNode() = default;

    // Not used by this program's scene; a subclass may draw itself in its local frame.
    virtual void customDraw() {}

    // --- parent (not owned; must outlive this node while set) ---
    void setParent(ofNode& parentNode) { parent = &parentNode; }
    void clearParent() { parent = nullptr; }
    ofNode* getParent() const { return parent; }

    // --- position: row 3 of the local transform; the axes are not recomputed ---
    void setPosition(float x, float y, float z);
    void setPosition(const ofVec3f& p);
    const ofVec3f& getPosition() const { return position; }
    // position += d
    void move(const ofVec3f& d);

    // --- orientation ---
    // Replaces the orientation (identity when q is (0, 0, 0, 1)).
    void setOrientation(const ofQuaternion& q);
    const ofQuaternion& getOrientationQuat() const { return orientation; }
    // orientation = orientation * q: q turns the node after its present rotation.
    void rotate(const ofQuaternion& q);

    // --- scale ---
    void setScale(float x, float y, float z);
    void setScale(const ofVec3f& s) { setScale(s.x, s.y, s.z); }
    const ofVec3f& getScale() const { return scale; }

    // Position (0, 0, 0), identity orientation; the scale is kept.
    void resetTransform();

    // Unit axes of the node's frame, cached from the local transform.
    const ofVec3f& getXAxis() const { return axes[0]; }
    const ofVec3f& getYAxis() const { return axes[1]; }
    const ofVec3f& getZAxis() const { return axes[2]; }

    const ofMatrix4x4& getLocalTransformMatrix() const { return localTransform; }
    // localTransform * (the parent's global transform); the local transform alone without a parent.
    ofMatrix4x4 getGlobalTransformMatrix() const;
    // Row 3 of the global transform.
    ofVec3f getGlobalPosition() const;

protected:
    // Change notifications for subclasses; nothing in the toolkit overrides them.
    virtual void onPositionChanged() {}
    virtual void onOrientationChanged() {}
    virtual void onScaleChanged() {}

private:
    // Rebuilds localTransform from scale, orientation and position, then the cached axes.
    void createMatrix();

    ofNode* parent = nullptr;            // not owned
    ofVec3f position{0, 0, 0};           // world units, in the parent's frame
    ofQuaternion orientation;            // identity
    ofVec3f scale{1, 1, 1};
    ofVec3f axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // X, Y, Z
    ofMatrix4x4 localTransform;          // identity
};
