/*
 * Drawing calls go straight through to the one current renderer, while most style setters first
 * record their value in a shared ofStyle and then pass it on. Because the style lives apart from
 * the renderer, it can be set before a renderer exists and replayed when one is selected with
 * setDefaults. Without a renderer, drawing and transform calls do nothing and queries return fixed
 * fallbacks. The overloads with fewer or different arguments funnel into one fuller overload, so
 * storing and forwarding happen in one place.
 */
#include "ofGraphics.h"

#include "ofGLProgrammableRenderer.h"
#include "ofLog.h"

namespace {
// Function-local statics: the renderer is selected from main, but the style may be read by
// global objects constructed before it.
ofStyle& currentStyle() {
    static ofStyle style;
    return style;
}
}  // namespace

// --- the current renderer ---

std::shared_ptr<ofBaseRenderer>& ofGetCurrentRenderer() {
    // Returned by reference, so assigning to the result swaps the renderer for every function
    // here. The pointer is built on the first call, which makes it usable during static
    // initialisation too.
    static std::shared_ptr<ofBaseRenderer> renderer;
    return renderer;
}

// The name only decides whether errors are logged; a programmable renderer is created either way.
void ofSetCurrentRenderer(const std::string& type, bool setDefaults) {
    if (type != ofGLProgrammableRenderer::TYPE) {
        ofLogError("ofGraphics") << "ofSetCurrentRenderer(): unknown renderer type " << type
                                 << ", setting an ofGLRenderer";
        ofLogError("ofGraphics") << "if you want to use a custom renderer, pass an ofPtr to a new instance of it";
    }
    // The programmable renderer is the only one this toolkit has, so it is also the fallback.
    ofSetCurrentRenderer(std::make_shared<ofGLProgrammableRenderer>(), setDefaults);
}

// An empty pointer is accepted and deselects the renderer, after which the forwarding functions do
// nothing.
void ofSetCurrentRenderer(std::shared_ptr<ofBaseRenderer> renderer, bool setDefaults) {
    // This must come before the defaults, since the calls below find their target through
    // ofGetCurrentRenderer().
    ofGetCurrentRenderer() = std::move(renderer);
    if (setDefaults && ofGetCurrentRenderer()) {
        ofGetCurrentRenderer()->setupGraphicDefaults();
        // Passing the kept style to its own setter changes no stored value but sends it to the new
        // renderer. It follows setupGraphicDefaults() so that choices made earlier win over the
        // renderer's defaults.
        ofSetStyle(currentStyle());
        // ofSetStyle() only stores the background colour, so it takes this separate call to reach
        // the renderer.
        ofBackground(currentStyle().backgroundColor);
    }
}

bool ofIsGLProgrammableRenderer() {
    const auto& renderer = ofGetCurrentRenderer();
    return renderer && renderer->getType() == ofGLProgrammableRenderer::TYPE;
}

// The cast is unchecked and rests on the TYPE comparison alone: a custom renderer reporting that
// TYPE must really derive from ofGLProgrammableRenderer. The result shares ownership with the
// current renderer.
std::shared_ptr<ofGLProgrammableRenderer> ofGetGLProgrammableRenderer() {
    if (!ofIsGLProgrammableRenderer()) return {};
    return std::static_pointer_cast<ofGLProgrammableRenderer>(ofGetCurrentRenderer());
}

// --- style ---

namespace {
// A borrowed pointer, null when nothing is selected. It is fetched anew for each use and must not
// be kept across a renderer change.
ofBaseRenderer* renderer() {
    return ofGetCurrentRenderer().get();
}
}  // namespace

// Unlike selecting a renderer with setDefaults, this throws the kept style away and starts from a
// default ofStyle, even when there is no renderer.
void ofSetupGraphicDefaults() {
    if (renderer()) renderer()->setupGraphicDefaults();
    ofSetStyle(ofStyle());
}

// Copies the style field by field, forwarding the fields the renderer is told about as it goes.
// The argument may be the kept style itself, as in ofSetCurrentRenderer(), because each assignment
// then writes a field onto itself.
void ofSetStyle(const ofStyle& style) {
    ofStyle& current = currentStyle();
    ofSetColor(style.color);
    // Stored only: restoring a style does not change the background the renderer uses until
    // ofBackground() is called.
    current.backgroundColor = style.backgroundColor;
    current.circleResolution = style.circleResolution;
    current.sphereResolution = style.sphereResolution;
    current.curveResolution = style.curveResolution;
    if (renderer()) renderer()->setCircleResolution(style.circleResolution);
    current.lineWidth = style.lineWidth;
    if (renderer()) renderer()->setLineWidth(style.lineWidth);
    current.rectMode = style.rectMode;
    if (renderer()) renderer()->setRectMode(style.rectMode);
    // The winding mode, like the sphere and curve resolutions and the bitmap mode, is recorded
    // here without telling the renderer.
    current.windingMode = style.windingMode;
    current.filled = style.filled;
    if (renderer()) renderer()->setFillMode(style.filled ? OF_FILLED : OF_OUTLINE);
    current.smoothing = style.smoothing;
    if (renderer()) renderer()->setLineSmoothing(style.smoothing);
    current.blendMode = style.blendMode;
    if (renderer()) renderer()->setBlendMode(style.blendMode);
    current.bitmapMode = style.bitmapMode;
}

// Returns a copy, so a caller can save it, change settings and hand it back to ofSetStyle() later.
ofStyle ofGetStyle() {
    return currentStyle();
}

// The other colour setters end up here, which keeps the stored colour and the renderer's in step.
void ofSetColor(const ofColor& color) {
    currentStyle().color = color;
    if (renderer()) renderer()->setColor(color.r, color.g, color.b, color.a);
}

// The alpha argument replaces the colour's own alpha; the two are not multiplied.
void ofSetColor(const ofColor& color, int alpha) {
    ofSetColor(ofColor(color.r, color.g, color.b, float(alpha)));
}

void ofSetColor(int r, int g, int b) {
    ofSetColor(ofColor(float(r), float(g), float(b), 255.f));
}

void ofSetColor(int r, int g, int b, int a) {
    ofSetColor(ofColor(float(r), float(g), float(b), float(a)));
}

// Gray goes to all three channels and the colour is opaque: 128 gives (128, 128, 128, 255).
void ofSetColor(int gray) {
    ofSetColor(gray, gray, gray);
}

// Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7: 0xFF8000 gives (255, 128,
// 0). Higher bits are masked off, so an alpha byte there is ignored and the result is opaque.
void ofSetHexColor(int hexColor) {
    ofSetColor((hexColor >> 16) & 0xff, (hexColor >> 8) & 0xff, hexColor & 0xff);
}

void ofNoFill() {
    currentStyle().filled = false;
    if (renderer()) renderer()->setFillMode(OF_OUTLINE);
}

void ofFill() {
    currentStyle().filled = true;
    if (renderer()) renderer()->setFillMode(OF_FILLED);
}

// Answered from the kept style, so it works without a renderer.
bool ofGetFill() {
    return currentStyle().filled;
}

void ofSetLineWidth(float lineWidth) {
    currentStyle().lineWidth = lineWidth;
    if (renderer()) renderer()->setLineWidth(lineWidth);
}

void ofSetCircleResolution(int res) {
    currentStyle().circleResolution = res;
    if (renderer()) renderer()->setCircleResolution(res);
}

void ofSetRectMode(ofRectMode mode) {
    currentStyle().rectMode = mode;
    if (renderer()) renderer()->setRectMode(mode);
}

// Depth testing is not recorded in the style: saving and restoring a style leaves it alone, and a
// call made before a renderer is selected is lost.
void ofEnableDepthTest() {
    if (renderer()) renderer()->setDepthTest(true);
}

void ofDisableDepthTest() {
    if (renderer()) renderer()->setDepthTest(false);
}

void ofEnableBlendMode(ofBlendMode blendMode) {
    currentStyle().blendMode = blendMode;
    if (renderer()) renderer()->setBlendMode(blendMode);
}

void ofDisableBlendMode() {
    ofEnableBlendMode(OF_BLENDMODE_DISABLED);
}

void ofEnableAlphaBlending() {
    ofEnableBlendMode(OF_BLENDMODE_ALPHA);
}

// Switches off whatever blend mode is active, not just alpha blending, and does not bring back an
// earlier one.
void ofDisableAlphaBlending() {
    ofDisableBlendMode();
}

void ofEnableSmoothing() {
    currentStyle().smoothing = true;
    if (renderer()) renderer()->setLineSmoothing(true);
}

void ofDisableSmoothing() {
    currentStyle().smoothing = false;
    if (renderer()) renderer()->setLineSmoothing(false);
}

// --- background and clearing ---

void ofBackground(int brightness, int alpha) {
    ofBackground(brightness, brightness, brightness, alpha);
}

// Records the colour for ofGetBackground() and for a later renderer, then hands it to the current
// one.
void ofBackground(int r, int g, int b, int a) {
    currentStyle().backgroundColor = ofColor(float(r), float(g), float(b), float(a));
    if (renderer()) renderer()->background(r, g, b, a);
}

// The channels pass through the int overload, so a fractional part would be dropped. They are
// passed by value, which lets the argument be the stored background colour itself.
void ofBackground(const ofColor& c) {
    ofBackground(c.r, c.g, c.b, c.a);
}

ofColor ofGetBackground() {
    return currentStyle().backgroundColor;
}

// Held by the renderer, not by the style, so it has no effect without one.
void ofSetBackgroundAuto(bool bAuto) {
    if (renderer()) renderer()->setBackgroundAuto(bAuto);
}

bool ofbClearBg() {
    return renderer() ? renderer()->bClearBg() : true;
}

float* ofBgColorPtr() {
    // Static so that the returned pointer stays valid after the call; callers without a renderer
    // all share this one colour.
    static ofFloatColor none;
    // ofFloatColor is four consecutive floats r, g, b, a.
    return renderer() ? &renderer()->getBgColor().r : &none.r;
}

void ofClear(float r, float g, float b, float a) {
    if (renderer()) renderer()->clear(r, g, b, a);
}

void ofClear(float brightness, float a) {
    if (renderer()) renderer()->clear(brightness, a);
}

void ofClear(const ofColor& c) {
    ofClear(c.r, c.g, c.b, c.a);
}

// --- primitives ---

void ofLine(const ofVec3f& a, const ofVec3f& b) {
    ofLine(a.x, a.y, a.z, b.x, b.y, b.z);
}

// The 2D overload draws in the plane z = 0.
void ofLine(float x1, float y1, float x2, float y2) {
    ofLine(x1, y1, 0, x2, y2, 0);
}

void ofLine(float x1, float y1, float z1, float x2, float y2, float z2) {
    if (renderer()) renderer()->drawLine(x1, y1, z1, x2, y2, z2);
}

void ofCircle(float x, float y, float radius) {
    ofCircle(x, y, 0, radius);
}

void ofCircle(float x, float y, float z, float radius) {
    if (renderer()) renderer()->drawCircle(x, y, z, radius);
}

void ofCircle(const ofVec3f& p, float radius) {
    ofCircle(p.x, p.y, p.z, radius);
}

void ofRect(float x, float y, float w, float h) {
    if (renderer()) renderer()->drawRectangle(x, y, 0, w, h);
}

void ofTriangle(float x1, float y1, float x2, float y2, float x3, float y3) {
    if (renderer()) renderer()->drawTriangle(x1, y1, 0, x2, y2, 0, x3, y3, 0);
}

// --- views, viewports, orientation ---

void ofPushView() {
    if (renderer()) renderer()->pushView();
}

// Each pop should match an earlier push on the same renderer, so do not swap renderers between the
// two.
void ofPopView() {
    if (renderer()) renderer()->popView();
}

bool ofIsVFlipped() {
    return renderer() ? renderer()->isVFlipped() : true;
}

void ofViewport(float x, float y, float w, float h, bool vflip) {
    if (renderer()) renderer()->viewport(x, y, w, h, vflip);
}

// Keeps the current orientation, because a rectangle carries no flip flag.
void ofViewport(const ofRectangle& viewport) {
    ofViewport(viewport.x, viewport.y, viewport.width, viewport.height, ofIsVFlipped());
}

ofRectangle ofGetCurrentViewport() {
    return renderer() ? renderer()->getCurrentViewport() : ofRectangle();
}

ofRectangle ofGetNativeViewport() {
    return renderer() ? renderer()->getNativeViewport() : ofRectangle();
}

// Zero without a renderer, so check it before dividing, for example for an aspect ratio.
int ofGetViewportWidth() {
    return renderer() ? renderer()->getViewportWidth() : 0;
}

int ofGetViewportHeight() {
    return renderer() ? renderer()->getViewportHeight() : 0;
}

void ofSetupScreen() {
    if (renderer()) renderer()->setupScreen();
}

void ofSetupScreenPerspective(float width, float height, float fov, float nearDist, float farDist) {
    if (renderer()) renderer()->setupScreenPerspective(width, height, fov, nearDist, farDist);
}

void ofSetupScreenOrtho(float width, float height, float nearDist, float farDist) {
    if (renderer()) renderer()->setupScreenOrtho(width, height, nearDist, farDist);
}

// --- matrices ---

void ofPushMatrix() {
    if (renderer()) renderer()->pushMatrix();
}

void ofPopMatrix() {
    if (renderer()) renderer()->popMatrix();
}

void ofTranslate(const ofVec3f& p) {
    if (renderer()) renderer()->translate(p);
}

void ofTranslate(float x, float y, float z) {
    if (renderer()) renderer()->translate(x, y, z);
}

void ofScale(float xAmnt, float yAmnt, float zAmnt) {
    if (renderer()) renderer()->scale(xAmnt, yAmnt, zAmnt);
}

void ofRotate(float degrees, float vecX, float vecY, float vecZ) {
    if (renderer()) renderer()->rotate(degrees, vecX, vecY, vecZ);
}

void ofRotate(float degrees) {
    if (renderer()) renderer()->rotate(degrees);
}

void ofRotateX(float degrees) {
    if (renderer()) renderer()->rotateX(degrees);
}

void ofRotateY(float degrees) {
    if (renderer()) renderer()->rotateY(degrees);
}

void ofRotateZ(float degrees) {
    if (renderer()) renderer()->rotateZ(degrees);
}

void ofLoadIdentityMatrix() {
    if (renderer()) renderer()->loadIdentityMatrix();
}

void ofLoadMatrix(const ofMatrix4x4& m) {
    if (renderer()) renderer()->loadMatrix(m);
}

void ofLoadMatrix(const float* m) {
    if (renderer()) renderer()->loadMatrix(m);
}

void ofMultMatrix(const ofMatrix4x4& m) {
    if (renderer()) renderer()->multMatrix(m);
}

void ofMultMatrix(const float* m) {
    if (renderer()) renderer()->multMatrix(m);
}

// The mode is kept by the renderer, not by the style, so ofSetStyle() does not restore it.
void ofSetMatrixMode(ofMatrixMode mode) {
    if (renderer()) renderer()->matrixMode(mode);
}

// Without a renderer the result is a default-constructed matrix, whatever the mode.
ofMatrix4x4 ofGetCurrentMatrix(ofMatrixMode mode) {
    return renderer() ? renderer()->getCurrentMatrix(mode) : ofMatrix4x4();
}
