// The free drawing functions. Each forwards to the one current renderer (ofGetCurrentRenderer());
// the functions also keep the current ofStyle. Nothing here calls OpenGL.
#pragma once

#include "ofAppBaseWindow.h"
#include "ofBaseRenderer.h"
#include "ofColor.h"
#include "ofGraphicsConstants.h"
#include "ofMatrix4x4.h"
#include "ofRectangle.h"
#include "ofStyle.h"
#include "ofVec3f.h"

#include <memory>
#include <string>

class ofGLProgrammableRenderer;

// --- the current renderer ---
// "ProgrammableGL" creates an ofGLProgrammableRenderer; any other name logs two errors and falls
// back to the programmable renderer too (the only one this toolkit has).
void ofSetCurrentRenderer(const std::string& type, bool setDefaults = false);
void ofSetCurrentRenderer(std::shared_ptr<ofBaseRenderer> renderer, bool setDefaults = false);
// May hold an empty pointer before a renderer is selected.
std::shared_ptr<ofBaseRenderer>& ofGetCurrentRenderer();
bool ofIsGLProgrammableRenderer();
// The current renderer when it is the programmable one, else an empty pointer.
std::shared_ptr<ofGLProgrammableRenderer> ofGetGLProgrammableRenderer();

// --- style ---
void ofSetupGraphicDefaults();
void ofSetStyle(const ofStyle& style);
ofStyle ofGetStyle();
void ofSetColor(const ofColor& color);
void ofSetColor(const ofColor& color, int alpha);
void ofSetColor(int r, int g, int b);
void ofSetColor(int r, int g, int b, int a);
void ofSetColor(int gray);
void ofSetHexColor(int hexColor);
void ofNoFill();
void ofFill();
bool ofGetFill();
void ofSetLineWidth(float lineWidth);
void ofSetCircleResolution(int res);
void ofSetRectMode(ofRectMode mode);
void ofEnableDepthTest();
void ofDisableDepthTest();
void ofEnableAlphaBlending();
void ofDisableAlphaBlending();
void ofEnableBlendMode(ofBlendMode blendMode);
void ofDisableBlendMode();
void ofEnableSmoothing();
void ofDisableSmoothing();

// --- background and clearing (channels 0..255) ---
void ofBackground(int brightness, int alpha = 255);
void ofBackground(int r, int g, int b, int a = 255);
void ofBackground(const ofColor& c);
ofColor ofGetBackground();
void ofSetBackgroundAuto(bool bAuto);
bool ofbClearBg();
// The four floats of the renderer's background colour, 0..1.
float* ofBgColorPtr();
// Clears colour and depth; the background colour is not changed.
void ofClear(float r, float g, float b, float a = 0);
void ofClear(float brightness, float a = 0);
void ofClear(const ofColor& c);

// --- primitives ---
void ofLine(const ofVec3f& a, const ofVec3f& b);
void ofLine(float x1, float y1, float x2, float y2);
void ofLine(float x1, float y1, float z1, float x2, float y2, float z2);
void ofCircle(float x, float y, float radius);
void ofCircle(float x, float y, float z, float radius);
void ofCircle(const ofVec3f& p, float radius);
void ofRect(float x, float y, float w, float h);
void ofTriangle(float x1, float y1, float x2, float y2, float x3, float y3);

// --- views, viewports, orientation ---
void ofPushView();
void ofPopView();
bool ofIsVFlipped();
// Negative w or h: the whole surface. With vflip, y counts from the top.
void ofViewport(float x, float y, float w = -1, float h = -1, bool vflip = ofIsVFlipped());
void ofViewport(const ofRectangle& viewport);
// The current viewport with a top-left origin: (0, 0, width, height) after the frame loop's set-up.
ofRectangle ofGetCurrentViewport();
ofRectangle ofGetNativeViewport();
int ofGetViewportWidth();
int ofGetViewportHeight();
void ofSetupScreen();
void ofSetupScreenPerspective(float width = -1, float height = -1, float fov = 60, float nearDist = 0,
                              float farDist = 0);
void ofSetupScreenOrtho(float width = -1, float height = -1, float nearDist = -1, float farDist = 1);

// --- matrices (each new transform applies before those already on the current matrix) ---
void ofPushMatrix();
void ofPopMatrix();
void ofTranslate(const ofVec3f& p);
void ofTranslate(float x, float y, float z = 0);
void ofScale(float xAmnt, float yAmnt, float zAmnt = 1);
void ofRotate(float degrees, float vecX, float vecY, float vecZ);
void ofRotate(float degrees);
void ofRotateX(float degrees);
void ofRotateY(float degrees);
void ofRotateZ(float degrees);
void ofLoadIdentityMatrix();
void ofLoadMatrix(const ofMatrix4x4& m);
void ofLoadMatrix(const float* m);
void ofMultMatrix(const ofMatrix4x4& m);
void ofMultMatrix(const float* m);
void ofSetMatrixMode(ofMatrixMode mode);
ofMatrix4x4 ofGetCurrentMatrix(ofMatrixMode mode);
