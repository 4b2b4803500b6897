#include "ofNode.h"

ofNode::ofNode() {
    // The same steps a caller would take, so that each hook has run once, as for any change.
    setPosition(0, 0, 0);
    setOrientation(ofQuaternion());
    setScale(1, 1, 1);
}

void ofNode::setPosition(float x, float y, float z) {
    setPosition(ofVec3f(x, y, z));
}

void ofNode::setPosition(const ofVec3f& p) {
    position = p;
    localTransform.setTranslation(position);
    onPositionChanged();
}

void ofNode::move(const ofVec3f& d) {
    setPosition(position + d);
}

void ofNode::setOrientation(const ofQuaternion& q) {
    orientation = q;
    createMatrix();
    onOrientationChanged();
}

void ofNode::rotate(const ofQuaternion& q) {
    orientation = orientation * q;
    createMatrix();
}

void ofNode::setScale(float x, float y, float z) {
    scale = ofVec3f(x, y, z);
    createMatrix();
    onScaleChanged();
}

void ofNode::resetTransform() {
    setPosition(0, 0, 0);
    setOrientation(ofQuaternion());  // the scale stays
}

ofMatrix4x4 ofNode::getGlobalTransformMatrix() const {
    if (parent == nullptr) return localTransform;
    return localTransform * parent->getGlobalTransformMatrix();
}

ofVec3f ofNode::getGlobalPosition() const {
    return getGlobalTransformMatrix().getTranslation();
}

void ofNode::createMatrix() {
    localTransform.makeScaleMatrix(scale);
    if (!orientation.zeroRotation()) {
        ofMatrix4x4 rotation;
        rotation.setRotate(orientation);
        localTransform.postMult(rotation);
    }
    localTransform.setTranslation(position);

    // The rows of the scaled rotation, divided by their scale, are the unit axes. A zero or
    // negative scale cannot be divided out, so that axis keeps its last good value.
    for (int k = 0; k < 3; ++k) {
        if (scale[k] > 0) axes[k] = localTransform.getRowAsVec3f(k) / scale[k];
    }
}
