// ofMatrixStack: every matrix the shaders see (model-view, projection, texture, each with a
// push/pop stack), the viewport with its history, and the screen orientation with its vertical
// flip. Plain C++: it never calls OpenGL; the renderer uploads what it holds and issues glViewport.
// Matrix conventions: see ofMatrix4x4.h.
#pragma once

#include "ofAppBaseWindow.h"
#include "ofGraphicsConstants.h"
#include "ofMatrix4x4.h"
#include "ofRectangle.h"

#include <deque>
#include <utility>

class ofMatrixStack {
public:
    // `window` is not owned; it may be null (no surface: size 0 by 0).
    explicit ofMatrixStack(ofAppBaseWindow* window = nullptr);

    // Binds the window the surface size comes from and re-applies orientation and flip.
    void setRenderSurface(ofAppBaseWindow* window);
    void setOrientation(ofOrientation orientation, bool vFlip);
    ofOrientation getOrientation() const { return orientation; }

    // Sets the native viewport (OpenGL's bottom-left origin). Negative w or h mean the whole
    // surface; with vflip, y counts from the top of the surface.
    void viewport(float x, float y, float w, float h, bool vflip = true);
    // The native viewport expressed with a top-left origin when flipped.
    ofRectangle getCurrentViewport() const;
    ofRectangle getNativeViewport() const { return nativeViewport_; }
    void nativeViewport(const ofRectangle& viewport) { nativeViewport_ = viewport; }
    int getRenderSurfaceWidth() const;
    int getRenderSurfaceHeight() const;
    // An off-screen framebuffer of this size stands in for the window (see ofFbo); 0 by 0 gives
    // the window back. `turnedByMatrices`: the picture is to lie top row first in memory, as the
    // window's own framebuffer holds it, and OpenGL does not turn it so itself (no clip
    // control), so the matrices do: every flip is then the window's inverted.
    void setOffscreenSurface(int width, int height, bool turnedByMatrices);

    void matrixMode(ofMatrixMode mode);
    ofMatrixMode getCurrentMatrixMode() const { return currentMatrixMode; }

    void pushMatrix();
    // Logs a warning and changes nothing when the current mode's stack is empty.
    void popMatrix();
    void pushView();
    void popView();

    // Each of these changes the current matrix M and recomputes the related matrices.
    void translate(float x, float y, float z);    // M = T * M
    void scale(float x, float y, float z);        // M = S * M
    void rotate(float degrees, float x, float y, float z);  // M = R * M (identity rotations skipped)
    void loadIdentityMatrix();
    void loadMatrix(const float* m);              // 16 floats, storage order
    void multMatrix(const float* m);              // M = m * M

    // Empties every stack; logs one warning per stack that held entries.
    void clearStacks();

    // What the shaders receive as "projectionMatrix": projection * orientation.
    const ofMatrix4x4& getProjectionMatrix() const { return orientedProjectionMatrix; }
    const ofMatrix4x4& getProjectionMatrixNoOrientation() const { return projectionMatrix; }
    const ofMatrix4x4& getModelViewMatrix() const { return modelViewMatrix; }
    const ofMatrix4x4& getModelViewProjectionMatrix() const { return modelViewProjectionMatrix; }
    const ofMatrix4x4& getTextureMatrix() const { return textureMatrix; }
    const ofMatrix4x4& getCurrentMatrix() const;
    const ofMatrix4x4& getOrientationMatrix() const { return orientationMatrix; }
    const ofMatrix4x4& getOrientationMatrixInverse() const { return orientationMatrixInverse; }
    bool isVFlipped() const { return vFlipped; }
    int getHandedness() const { return handedness; }
    ofAppBaseWindow* getRenderWindow() const { return renderWindow; }

private:
    bool doesHWOrientation() const;
    bool rotatesQuarter() const;  // orientations 3 and 4 drawn without hardware rotation
    void updatedRelatedMatrices();
    // The matrix the operations change: that of the last of the three valid modes chosen.
    ofMatrix4x4& currentMatrix();

    bool vFlipped = true;
    ofOrientation orientation = OF_ORIENTATION_DEFAULT;
    ofRectangle nativeViewport_;
    int handedness = OF_LEFT_HANDED;
    int surfaceWidth = 0;   // the off-screen surface's size; 0: the window is the surface
    int surfaceHeight = 0;
    bool flipsInverted = false;  // an off-screen surface turned upside down by the matrices
    ofAppBaseWindow* renderWindow;       // not owned
    ofMatrixMode currentMatrixMode = OF_MATRIX_MODELVIEW;

    ofMatrix4x4 modelViewMatrix;
    ofMatrix4x4 projectionMatrix;
    ofMatrix4x4 textureMatrix;
    ofMatrix4x4 orientedProjectionMatrix;
    ofMatrix4x4 modelViewProjectionMatrix;
    ofMatrix4x4 orientationMatrix;
    ofMatrix4x4 orientationMatrixInverse;
    ofMatrixMode currentMatrixTarget = OF_MATRIX_MODELVIEW;  // see currentMatrix()

    std::deque<ofRectangle> viewportHistory;
    std::deque<ofMatrix4x4> modelViewStack;
    std::deque<ofMatrix4x4> projectionStack;
    std::deque<ofMatrix4x4> textureStack;
    std::deque<std::pair<ofOrientation, bool>> orientationStack;
};
