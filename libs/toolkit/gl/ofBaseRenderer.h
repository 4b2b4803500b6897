// ofBaseRenderer: what the free drawing functions (ofGraphics.h) ask of a renderer.
// Every operation has a do-nothing default (getters return neutral values), so a test double
// overrides only what it watches. ofGLProgrammableRenderer is the real implementation.
#pragma once

#include "ofAppBaseWindow.h"
#include "ofColor.h"
#include "ofGraphicsConstants.h"
#include "ofMatrix4x4.h"
#include "ofMesh.h"
#include "ofRectangle.h"
#include "ofVec3f.h"

#include <string>

// The interface mentions these types only by reference or pointer, so declarations are enough and
// this header needn't pull in theirs.
class ofPolyline;
class ofPath;
class of3dPrimitive;
class ofFbo;
template <typename T>
class ofImage_;

// Short overloads forward to a fuller one through virtual calls, so overriding the full form also
// catches the short ones. C++ name hiding applies: a derived class that overrides one overload of
// a name hides its siblings when called through the derived type, unless it adds a using
// declaration.
class ofBaseRenderer {
public:
    virtual ~ofBaseRenderer() = default;

    // The one pure virtual member, so even the smallest test double has to define it before it can
    // be instantiated.
    virtual const std::string& getType() = 0;
    virtual void update() {}

    virtual void draw(ofPolyline&) {}
    virtual void draw(ofPath&) {}
    // Passes on to the overload with a render mode; a renderer that overrides only that one still
    // receives filled meshes from here.
    virtual void draw(ofMesh& mesh, bool useColors, bool useTextures, bool useNormals) {
        draw(mesh, OF_MESH_FILL, useColors, useTextures, useNormals);
    }
    virtual void draw(ofMesh&, ofPolyRenderMode, bool /*useColors*/, bool /*useTextures*/, bool /*useNormals*/) {}
    virtual void draw(of3dPrimitive&, ofPolyRenderMode) {}
    // One overload for each pixel type, because a virtual function can't be a template.
    virtual void draw(ofImage_<unsigned char>&, float, float, float, float, float, float, float, float, float) {}
    virtual void draw(ofImage_<float>&, float, float, float, float, float, float, float, float, float) {}
    virtual void draw(ofImage_<unsigned short>&, float, float, float, float, float, float, float, float, float) {}

    virtual void pushView() {}
    virtual void popView() {}

    virtual void viewport(ofRectangle) {}
    // Default arguments are taken from the static type of the object, not from the override that
    // runs, so an override has to repeat the same defaults to behave alike through both types.
    virtual void viewport(float /*x*/, float /*y*/, float /*w*/, float /*h*/, bool /*vflip*/ = true) {}
    // In ofGLProgrammableRenderer a negative width or height stands for the current viewport's
    // size, and a zero near or far distance is derived from the eye distance.
    virtual void setupScreenPerspective(float /*w*/ = -1, float /*h*/ = -1, float /*fov*/ = 60,
                                        float /*nearDist*/ = 0, float /*farDist*/ = 0) {}
    // Here -1 is a marker for the width and height only; as near distance it is an ordinary
    // clipping value.
    virtual void setupScreenOrtho(float /*w*/ = -1, float /*h*/ = -1, float /*nearDist*/ = -1,
                                  float /*farDist*/ = 1) {}
    virtual void setOrientation(ofOrientation, bool /*vFlip*/) {}
    virtual ofRectangle getCurrentViewport() { return {}; }
    virtual ofRectangle getNativeViewport() { return {}; }
    virtual int getViewportWidth() { return 0; }
    virtual int getViewportHeight() { return 0; }
    virtual bool isVFlipped() const { return true; }
    virtual void setCoordHandedness(ofHandednessType) {}
    virtual ofHandednessType getCoordHandedness() { return OF_LEFT_HANDED; }

    virtual void pushMatrix() {}
    virtual void popMatrix() {}
    virtual ofMatrix4x4 getCurrentMatrix(ofMatrixMode) const { return {}; }
    virtual ofMatrix4x4 getCurrentOrientationMatrix() const { return {}; }
    virtual void translate(float, float, float = 0) {}
    // Goes to the virtual three-float form, so a renderer that overrides only that one handles
    // vectors too.
    virtual void translate(const ofVec3f& p) { translate(p.x, p.y, p.z); }
    virtual void scale(float, float, float = 1) {}
    virtual void rotate(float /*degrees*/, float, float, float) {}
    virtual void rotateX(float /*degrees*/) {}
    virtual void rotateY(float /*degrees*/) {}
    virtual void rotateZ(float /*degrees*/) {}
    virtual void rotate(float /*degrees*/) {}
    virtual void matrixMode(ofMatrixMode) {}
    virtual void loadIdentityMatrix() {}
    virtual void loadMatrix(const ofMatrix4x4&) {}
    virtual void loadMatrix(const float*) {}
    virtual void multMatrix(const ofMatrix4x4&) {}
    virtual void multMatrix(const float*) {}

    virtual void setupGraphicDefaults() {}
    virtual void setupScreen() {}

    virtual void setRectMode(ofRectMode) {}
    virtual ofRectMode getRectMode() { return OF_RECTMODE_CORNER; }
    virtual void setFillMode(ofFillFlag) {}
    virtual ofFillFlag getFillMode() { return OF_FILLED; }
    virtual void setLineWidth(float) {}
    virtual void setDepthTest(bool) {}
    virtual void setBlendMode(ofBlendMode) {}
    virtual void setLineSmoothing(bool) {}
    virtual void setCircleResolution(int) {}
    virtual void enablePointSprites() {}
    virtual void disablePointSprites() {}
    virtual void enableAntiAliasing() {}
    virtual void disableAntiAliasing() {}

    // The RGB, gray, hex and ofColor forms all end in the four-channel overload. For example
    // setColor(128) becomes (128, 128, 128) and then (128, 128, 128, 255), so leaving out alpha
    // means opaque.
    virtual void setColor(int r, int g, int b) { setColor(r, g, b, 255); }
    virtual void setColor(int, int, int, int) {}
    virtual void setColor(const ofColor& c) { setColor(c.r, c.g, c.b, c.a); }
    virtual void setColor(const ofColor& c, int alpha) { setColor(c.r, c.g, c.b, alpha); }
    virtual void setColor(int gray) { setColor(gray, gray, gray); }
    // Takes 0xRRGGBB: 0xff8000 gives 255, 128, 0. Bits above the lowest 24 are masked away, so an
    // alpha byte in the number has no effect.
    virtual void setHexColor(int hex) { setColor((hex >> 16) & 0xff, (hex >> 8) & 0xff, hex & 0xff); }

    // Background colour, channels 0..1.
    virtual ofFloatColor& getBgColor() { return bgColorFallback; }
    virtual bool bClearBg() { return true; }
    virtual void background(const ofColor&) {}
    virtual void background(float /*brightness*/) {}
    virtual void background(int /*hexColor*/, float /*alpha*/) {}
    virtual void background(int /*r*/, int /*g*/, int /*b*/, int /*a*/ = 255) {}
    virtual void setBackgroundAuto(bool) {}
    // Channels 0..255.
    virtual void clear(float /*r*/, float /*g*/, float /*b*/, float /*a*/ = 0) {}
    virtual void clear(float /*brightness*/, float /*a*/ = 0) {}
    virtual void clearAlpha() {}

    virtual void drawLine(float, float, float, float, float, float) {}
    virtual void drawRectangle(float, float, float, float, float) {}
    virtual void drawTriangle(float, float, float, float, float, float, float, float, float) {}
    virtual void drawCircle(float /*x*/, float /*y*/, float /*z*/, float /*radius*/) {}
    virtual void drawEllipse(float, float, float, float, float) {}
    virtual void drawString(std::string, float, float, float, ofDrawBitmapMode) {}

    virtual bool rendersPathPrimitives() { return false; }
    virtual void setCurrentFBO(ofFbo*) {}

    // OpenGL texture target of the texture being bound (GL_TEXTURE_2D, ...), -1 for none.
    virtual void enableTextureTarget(int) {}
    // The GL renderer ignores this argument and switches to -1, since it tracks a single target.
    virtual void disableTextureTarget(int) {}

private:
    ofFloatColor bgColorFallback;
};

// The OpenGL family of renderers.
class ofBaseGLRenderer : public ofBaseRenderer {};
