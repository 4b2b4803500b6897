// The visualisation's application object. The scene's state lives in the global objects of
// AppState; the object itself keeps only what this run was asked to do at its start and end.
#pragma once

#include "SceneBuffers.h"
#include "CameraView.h"

class BackgroundLoad;
class SliceLoad;

#include "ofBaseApp.h"
#include "ofRectangle.h"

#include <functional>
#include <optional>
#include <string>

class ofApp : public ofBaseApp {
public:
    ofApp() = default;
    // `selectUser`: start with that user's first system selected (see StartSelection.h).
    // `screenshotFile` (absolute; empty: none): write the first complete frame there as a PNG,
    // then end the run. `backgroundLoad`: the loading already under way, which set-up finishes
    // (it must outlive set-up); none: set-up loads the tables itself.
    ofApp(std::optional<int> selectUser, std::string screenshotFile, BackgroundLoad* backgroundLoad = nullptr);
    // The same, the tables loaded in steps between the frame loop's turns before set-up instead
    // (`sliceLoad` must outlive set-up).
    ofApp(std::optional<int> selectUser, SliceLoad* sliceLoad);

    // The screenshot's size, `width` by `height` window pixels drawn at `scale` times the pixels
    // each way (770 by 1085 at 1 unless set); the window's own size is the screen's to decide.
    // Call before set-up.
    void setFigure(int width, int height, int scale);
    // Start from `view` instead of the usual start view (with --select, keeping the selection).
    void setStartView(const CameraView& view) { startView = view; }

    // Called once the frame loop has ended: the process exit status this run asks for. 0; 2 when
    // --select named a user without a system; 1 when the screenshot could not be written, or was
    // never taken because the window closed first (said on standard error).
    int finishRun() const;
    int exitStatus() const override { return finishRun(); }

    // Writes the next complete frame, as the window shows it, to `file` (absolute) as a PNG, then
    // calls `done` with whether it was written; the run goes on.
    void savePicture(std::string file, std::function<void(bool written)> done);

    // The buffers the scene is drawn from.
    const SceneBuffers& getSceneBuffers() const { return sceneBuffers; }

    // The scene inside the camera, each record drawing itself: what draw() does under a renderer
    // other than the programmable one (nothing to keep buffers in), and the picture the buffers
    // must give.
    static void drawScenePlainly();

    using ofBaseApp::draw;
    using ofBaseApp::keyPressed;
    using ofBaseApp::keyReleased;
    using ofBaseApp::mouseDragged;
    using ofBaseApp::mouseMoved;
    using ofBaseApp::mousePressed;
    using ofBaseApp::mouseReleased;
    using ofBaseApp::setup;
    using ofBaseApp::update;
    using ofBaseApp::windowResized;

    bool prepare() override;
    void setup() override;
    void update() override;
    void draw() override;

    void windowResized(int w, int h) override;
    void keyPressed(int key) override;
    void keyReleased(int key) override;
    void mouseMoved(int x, int y) override;
    void mouseDragged(int x, int y, int button) override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override;
    void dragEvent(ofDragInfo dragInfo) override;
    void gotMessage(ofMessage msg) override;

private:
    void startWithUserSelected();
    // One frame into the current framebuffer, in `viewport`, with the text at textScale.
    void drawFrame(const ofRectangle& viewport);
    // The frame drawn off screen at the figure's size and scale, saved to screenshotFile.
    void saveScreenshot();
    // The frame just drawn in the window, as a PNG in `file`; false (said on standard error)
    // when it failed.
    static bool writeFrame(const std::string& file);
    // The figure's size in window pixels.
    ofRectangle figureViewport() const { return ofRectangle(0, 0, float(figureWidth), float(figureHeight)); }
    // Closes the window, so that the frame loop ends after the current frame, and keeps `exit`.
    void endRun(int exit);

    std::optional<int> selectUser;
    std::string screenshotFile;
    std::string pictureFile;  // empty: no picture asked for
    std::function<void(bool)> pictureWritten;
    int figureWidth = 770;
    int figureHeight = 1085;
    int figureScale = 1;
    std::optional<CameraView> startView;
    BackgroundLoad* backgroundLoad = nullptr;
    SliceLoad* sliceLoad = nullptr;
    int status = 0;
    SceneBuffers sceneBuffers;
};
