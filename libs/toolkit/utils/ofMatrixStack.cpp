/*
 * Holds the transform state as plain matrices and keeps two derived products current. Operations
 * such as translate() change the matrix currentMatrix() picks, then updatedRelatedMatrices()
 * rebuilds what the mode affects: projection * orientation, and model-view times that.
 * setOrientation() derives the orientation matrix from flip, orientation, window and off-screen
 * surface, so setRenderSurface() and setOffscreenSurface() run it again after changing their part.
 * pushView() and popView() save and restore viewport, orientation, projection and model-view
 * together, and have to be paired.
 */
#include "ofMatrixStack.h"

#include "ofLog.h"
#include "ofQuaternion.h"

#include <utility>

ofMatrixStack::ofMatrixStack(ofAppBaseWindow* window) : renderWindow(window) {}

const ofMatrix4x4& ofMatrixStack::getCurrentMatrix() const {
    switch (currentMatrixTarget) {
    case OF_MATRIX_PROJECTION: return projectionMatrix;
    case OF_MATRIX_TEXTURE: return textureMatrix;
    default: return modelViewMatrix;
    }
}

ofMatrix4x4& ofMatrixStack::currentMatrix() {
    return const_cast<ofMatrix4x4&>(getCurrentMatrix());  // a member of this non-const stack
}

void ofMatrixStack::setRenderSurface(ofAppBaseWindow* window) {
    renderWindow = window;
    setOrientation(orientation, vFlipped);
}

bool ofMatrixStack::doesHWOrientation() const {
    return renderWindow != nullptr && renderWindow->doesHWOrientation();
}

// A half turn is left out: it exchanges neither x with y nor width with height, so the viewport
// needs no swap for it.
bool ofMatrixStack::rotatesQuarter() const {
    return surfaceWidth == 0 && !doesHWOrientation() &&
           (orientation == OF_ORIENTATION_90_LEFT || orientation == OF_ORIENTATION_90_RIGHT);
}

void ofMatrixStack::setOffscreenSurface(int width, int height, bool turnedByMatrices) {
    // Zero width is the test for "the window is the surface", so a size with either side not
    // positive becomes 0 by 0: 640 by 0 stores neither.
    surfaceWidth = width > 0 && height > 0 ? width : 0;
    surfaceHeight = surfaceWidth > 0 ? height : 0;
    flipsInverted = surfaceWidth > 0 && turnedByMatrices;
    setOrientation(orientation, vFlipped);
}

int ofMatrixStack::getRenderSurfaceWidth() const {
    if (surfaceWidth > 0) return surfaceWidth;
    return renderWindow ? int(renderWindow->getWindowSize().x) : 0;
}

int ofMatrixStack::getRenderSurfaceHeight() const {
    if (surfaceWidth > 0) return surfaceHeight;
    return renderWindow ? int(renderWindow->getWindowSize().y) : 0;
}

void ofMatrixStack::setOrientation(ofOrientation newOrientation, bool vFlip) {
    vFlipped = vFlip;
    orientation = newOrientation;
    handedness = vFlip ? OF_LEFT_HANDED : OF_RIGHT_HANDED;

    orientationMatrix.makeIdentityMatrix();
    // Two flips cancel: vFlip with flipsInverted leaves y alone, either one by itself negates it.
    // handedness follows vFlip only.
    const bool flip = vFlip != flipsInverted;
    if (flip) {
        for (auto& row : orientationMatrix.m) row[1] = -row[1];
    }
    if (surfaceWidth == 0 && !doesHWOrientation()) {
        switch (orientation) {
        case OF_ORIENTATION_90_RIGHT: orientationMatrix.rotate(90, 0, 0, 1); break;
        case OF_ORIENTATION_90_LEFT: orientationMatrix.rotate(-90, 0, 0, 1); break;
        case OF_ORIENTATION_180: orientationMatrix.rotate(180, 0, 0, 1); break;
        default: break;
        }
    }
    orientationMatrixInverse.makeInvertOf(orientationMatrix);

    // The order matters: the second product reads the first. Both are rebuilt whatever the matrix
    // mode, since the orientation enters both.
    orientedProjectionMatrix.makeFromMultiplicationOf(projectionMatrix, orientationMatrix);
    modelViewProjectionMatrix.makeFromMultiplicationOf(modelViewMatrix, orientedProjectionMatrix);
}

void ofMatrixStack::viewport(float x, float y, float w, float h, bool vflip) {
    // The swap comes first, so that everything below works in the surface's own axes; sizes taken
    // from the surface need no swap.
    if (rotatesQuarter()) {
        std::swap(x, y);
        std::swap(w, h);
    }
    if (w < 0 || h < 0) {
        w = float(getRenderSurfaceWidth());
        h = float(getRenderSurfaceHeight());
    }
    if (vflip != flipsInverted) {
        // Mirrors the rectangle within the surface: at surface height 600, y 10 and h 100 give 600
        // - 110 = 490.
        y = getRenderSurfaceHeight() - (y + h);
    }
    nativeViewport_ = ofRectangle(x, y, w, h);
}

ofRectangle ofMatrixStack::getCurrentViewport() const {
    ofRectangle current = nativeViewport_;
    if (rotatesQuarter()) {
        std::swap(current.x, current.y);
        std::swap(current.width, current.height);
    }
    // Mirroring twice gives the start back: y 490 with height 100 on a surface 600 high reads as
    // 600 - 590 = 10. The test uses the stored vFlipped, not the vflip that viewport() was given.
    if (vFlipped != flipsInverted) {
        current.y = getRenderSurfaceHeight() - (current.y + current.height);
    }
    return current;
}

void ofMatrixStack::matrixMode(ofMatrixMode mode) {
    currentMatrixMode = mode;
    // Any other value changes only the mode; the operations keep changing the same matrix.
    if (mode == OF_MATRIX_MODELVIEW || mode == OF_MATRIX_PROJECTION || mode == OF_MATRIX_TEXTURE) {
        currentMatrixTarget = mode;
    }
}

void ofMatrixStack::pushMatrix() {
    // Saves a copy and leaves the current matrix as it is, so later operations build on it. Goes
    // by the mode: outside the three, nothing is saved.
    switch (currentMatrixMode) {
    case OF_MATRIX_MODELVIEW: modelViewStack.push_back(modelViewMatrix); break;
    case OF_MATRIX_PROJECTION: projectionStack.push_back(projectionMatrix); break;
    case OF_MATRIX_TEXTURE: textureStack.push_back(textureMatrix); break;
    default: break;
    }
}

void ofMatrixStack::popMatrix() {
    // Both stay null in a mode without a stack, which then ends in the same warning as an empty
    // one.
    std::deque<ofMatrix4x4>* stack = nullptr;
    ofMatrix4x4* target = nullptr;
    switch (currentMatrixMode) {
    case OF_MATRIX_MODELVIEW: stack = &modelViewStack; target = &modelViewMatrix; break;
    case OF_MATRIX_PROJECTION: stack = &projectionStack; target = &projectionMatrix; break;
    case OF_MATRIX_TEXTURE: stack = &textureStack; target = &textureMatrix; break;
    default: break;
    }
    if (stack == nullptr || stack->empty()) {
        ofLogWarning("ofMatrixStack") << "popMatrix(): empty matrix stack, cannot pop any further";
    } else {
        *target = stack->back();
        stack->pop_back();
    }
    updatedRelatedMatrices();
}

void ofMatrixStack::pushView() {
    viewportHistory.push_back(nativeViewport_);
    // pushMatrix() picks its stack by mode, so the mode is switched for the two pushes. The
    // texture matrix is not saved with a view.
    const ofMatrixMode mode = currentMatrixMode;
    matrixMode(OF_MATRIX_PROJECTION);
    pushMatrix();
    matrixMode(OF_MATRIX_MODELVIEW);
    pushMatrix();
    matrixMode(mode);
    orientationStack.emplace_back(orientation, vFlipped);
}

void ofMatrixStack::popView() {
    if (!orientationStack.empty()) {
        const auto saved = orientationStack.back();
        orientationStack.pop_back();
        // Rebuilds the products from matrices not yet popped; the pops below rebuild them again
        // from the restored ones.
        setOrientation(saved.first, saved.second);
    }
    if (!viewportHistory.empty()) {
        nativeViewport_ = viewportHistory.back();
        viewportHistory.pop_back();
    }
    const ofMatrixMode mode = currentMatrixMode;
    matrixMode(OF_MATRIX_PROJECTION);
    popMatrix();
    matrixMode(OF_MATRIX_MODELVIEW);
    popMatrix();
    matrixMode(mode);
}

void ofMatrixStack::translate(float x, float y, float z) {
    currentMatrix().glTranslate(x, y, z);
    updatedRelatedMatrices();
}

void ofMatrixStack::scale(float x, float y, float z) {
    currentMatrix().glScale(x, y, z);
    updatedRelatedMatrices();
}

void ofMatrixStack::rotate(float degrees, float x, float y, float z) {
    const ofQuaternion q(degrees, ofVec3f(x, y, z));
    if (!q.zeroRotation()) {
        currentMatrix().glRotate(q);
    }
    updatedRelatedMatrices();
}

void ofMatrixStack::loadIdentityMatrix() {
    currentMatrix().makeIdentityMatrix();
    updatedRelatedMatrices();
}

void ofMatrixStack::loadMatrix(const float* m) {
    currentMatrix().set(m);
    updatedRelatedMatrices();
}

void ofMatrixStack::multMatrix(const float* m) {
    currentMatrix().preMult(ofMatrix4x4(m));
    updatedRelatedMatrices();
}

void ofMatrixStack::clearStacks() {
    const auto report = [](size_t n, const char* what) {
        if (n > 0) ofLogWarning("ofMatrixStack") << "clearStacks(): found " << n << what;
    };
    // The size is read before clear() loses it. A single pushView() without its popView() gives
    // four warnings: model-view, projection, viewport and orientation.
    size_t n = modelViewStack.size();
    modelViewStack.clear();
    report(n, "extra modelview matrices on the stack, did you forget to pop somewhere?");
    n = projectionStack.size();
    projectionStack.clear();
    report(n, "extra projection matrices on the stack, did you forget to pop somewhere?");
    n = textureStack.size();
    textureStack.clear();
    report(n, "extra texture matrices on the stack, did you forget to pop somewhere?");
    n = viewportHistory.size();
    viewportHistory.clear();
    report(n, "extra viewports on the stack, did you forget to popView() somewhere?");
    n = orientationStack.size();
    orientationStack.clear();
    report(n, "extra orientations on the stack, did you forget to popView() somewhere?");
}

void ofMatrixStack::updatedRelatedMatrices() {
    // A new projection changes both products, a new model-view only the last one, and the texture
    // matrix is part of neither.
    switch (currentMatrixMode) {
    case OF_MATRIX_PROJECTION:
        orientedProjectionMatrix.makeFromMultiplicationOf(projectionMatrix, orientationMatrix);
        modelViewProjectionMatrix.makeFromMultiplicationOf(modelViewMatrix, orientedProjectionMatrix);
        break;
    case OF_MATRIX_MODELVIEW:
        modelViewProjectionMatrix.makeFromMultiplicationOf(modelViewMatrix, orientedProjectionMatrix);
        break;
    default: break;
    }
}
