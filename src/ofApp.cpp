#include "ofApp.h"

#include "AppState.h"
#include "BackgroundLoad.h"
#include "CommandLine.h"
#include "DatasetLoader.h"
#include "HeadsUp.h"
#include "Picking.h"
#include "SceneColors.h"
#include "SliceLoad.h"
#include "StartSelection.h"

#include "ofAppRunner.h"
#include "ofEvents.h"
#include "ofFbo.h"
#include "ofFramebufferPixels.h"
#include "ofGLProgrammableRenderer.h"
#include "ofGraphics.h"
#include "ofPngFile.h"

#include <iostream>
#include <utility>

ofApp::ofApp(std::optional<int> selectUser, std::string screenshotFile, BackgroundLoad* backgroundLoad)
    : selectUser(selectUser), screenshotFile(std::move(screenshotFile)), backgroundLoad(backgroundLoad) {}

ofApp::ofApp(std::optional<int> selectUser, SliceLoad* sliceLoad) : selectUser(selectUser), sliceLoad(sliceLoad) {}

namespace {

// The whole window, the viewport every frame draws the scene in.
ofRectangle windowViewport() {
    return ofRectangle(0, 0, float(ofGetWidth()), float(ofGetHeight()));
}

}  // namespace

bool ofApp::prepare() {
    return !sliceLoad || sliceLoad->step();
}

void ofApp::setFigure(int width, int height, int scale) {
    figureWidth = width;
    figureHeight = height;
    figureScale = scale;
}

void ofApp::setup() {
    ofHideCursor();  // shown again by the first mouse move
    ofEnableSmoothing();
    ofSetFrameRate(60);
    ofEnableAlphaBlending();
    ofEnableDepthTest();  // stays on for the whole run

    // Both fonts from the data folder, at 72 dpi, full Latin-9 set with outlines; a screenshot
    // at a larger scale renders them that many times larger. A missing font logs and leaves the
    // font unloaded; setup goes on.
    if (!screenshotFile.empty()) textScale = figureScale;
    ofTrueTypeFont::setGlobalDpi(72);
    font3D.loadFont("courier_new.ttf", 50 * textScale, true, true, true, 0.3f, 0);
    fontHud.loadFont("courier_new.ttf", 12 * textScale, true, true, true, 0.3f, 0);

    if (backgroundLoad) {
        // Asked to end first: the frame loop ends before any frame, the state left to the loading.
        if (!backgroundLoad->finish()) return;
    } else if (!sliceLoad) {
        loadScene();
    }

    // A screenshot's camera takes its clip planes and start distance from the figure's size,
    // not from a window the screen may have cut short.
    if (!screenshotFile.empty()) cam.chooseClipPlanes(figureViewport());
    if (selectUser) startWithUserSelected();
    if (startView) startFromView(cam, *startView);
}

// Only the loaded data can tell whether the user exists, so a wrong one ends the run here, before
// the first frame.
void ofApp::startWithUserSelected() {
    const std::string error =
        selectUserAtStart(*selectUser, cam, screenshotFile.empty() ? windowViewport() : figureViewport());
    if (error.empty()) return;
    reportUsageError(error);
    endRun(2);
}

void ofApp::update() {}

void ofApp::draw() {
    // The very first frame is drawn from the origin: the camera takes its start pose only on
    // the update after it has seen a viewport (the figure's, for a screenshot).
    if (!screenshotFile.empty() && cam.isDistanceSet()) {
        saveScreenshot();
        return;
    }
    drawFrame(screenshotFile.empty() ? ofGetCurrentViewport() : figureViewport());
    if (!pictureFile.empty() && cam.isDistanceSet()) {
        const bool written = writeFrame(pictureFile);
        pictureFile.clear();
        std::exchange(pictureWritten, nullptr)(written);
    }
}

void ofApp::savePicture(std::string file, std::function<void(bool)> done) {
    pictureFile = std::move(file);
    pictureWritten = std::move(done);
}

bool ofApp::writeFrame(const std::string& file) {
    ofPixels frame;
    return ofReadFramebufferPixels(ofGetWidth(), ofGetHeight(), frame) &&
           ofSavePng(frame, file, ofRowOrder::BottomFirst);
}

void ofApp::drawFrame(const ofRectangle& viewport) {
    ofClear(sceneColors::clearRed, sceneColors::clearGreen, sceneColors::clearBlue, sceneColors::clearAlpha);

    // Scene coordinates through the orbit camera until cam.end().
    cam.begin(viewport);
    ofSetColor(sceneColors::wireframe());
    if (auto renderer = ofGetGLProgrammableRenderer()) {
        sceneBuffers.drawScene(*renderer);
    } else {
        drawScenePlainly();
    }
    cam.end();

    // Screen space again (the camera has ended): the heads-up lists over the scene.
    drawHeadsUp(int(viewport.height));
}

// Every record draws itself: the picture that SceneBuffers draws from its buffers.
void ofApp::drawScenePlainly() {
    theMesh.drawWireframe();
    // The chain: the first system joins the origin, each later one the system before it.
    ofVec3f previous(0, 0, 0);
    for (SatelliteSystem& system : systems) {
        system.draw(previous);
        previous = system.center;
        if (system.selected) {
            for (Satellite& satellite : system.satellites) satellite.draw();
        }
    }
}

void ofApp::saveScreenshot() {
    const int width = figureWidth * figureScale, height = figureHeight * figureScale;
    ofFbo figure;
    ofPixels frame;
    // As many samples as the window has, so that at its own size the picture is the window's.
    bool saved = figure.allocate(width, height, ofFbo::currentSamples());
    if (saved) {
        figure.begin();
        if (figureScale > 1) ofSetLineWidth(float(figureScale));
        drawFrame(ofRectangle(0, 0, float(width), float(height)));
        if (figureScale > 1) ofSetLineWidth(1);
        saved = figure.readToPixels(frame);
        figure.end();
    }
    saved = saved && ofSavePng(frame, screenshotFile, ofRowOrder::TopFirst);
    const float widest = ofGLProgrammableRenderer::getWidestLine();
    if (saved && widest < float(figureScale)) {
        std::cerr << "satellites: --scale " << figureScale << ": lines drawn " << widest
                  << " pixel(s) wide, the widest this OpenGL context draws\n";
    }
    screenshotFile.clear();  // one frame only, whatever became of it
    endRun(saved ? 0 : 1);
}

int ofApp::finishRun() const {
    if (status == 0 && !screenshotFile.empty()) {
        std::cerr << "satellites: the window closed before its first complete frame; " << screenshotFile
                  << " not written\n";
        return 1;
    }
    return status;
}

void ofApp::endRun(int exit) {
    status = exit;
    if (ofAppBaseWindow* window = ofGetWindowPtr()) window->windowShouldClose();
}

void ofApp::windowResized(int, int) {}

// v: the view as the option that starts there again.
void ofApp::keyPressed(int key) {
    if (key == 'v') std::cout << "--view " << formatCameraView(viewOf(cam)) << std::endl;
}

void ofApp::keyReleased(int) {}

void ofApp::mouseMoved(int, int) {
    ofShowCursor();
}

void ofApp::mouseDragged(int, int, int) {}

// Any button picks: the button only matters to the orbit camera. The window's size as it is
// now: a resize in the same batch of events has not reached a frame's viewport yet, and the
// frame this press is seen in draws with the new size.
void ofApp::mousePressed(int, int, int) {
    selectSystemAt(float(mouseX), float(mouseY), cam, windowViewport());
}

void ofApp::mouseReleased(int, int, int) {}

void ofApp::dragEvent(ofDragInfo) {}

void ofApp::gotMessage(ofMessage) {}
