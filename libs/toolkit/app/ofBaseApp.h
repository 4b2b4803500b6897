// The application base class: empty virtual handlers for the application to override, and the
// fourteen listener methods that the runner registers on ofEvents() (priority 100) and that
// forward each event to its plain handler.
#pragma once

#include "ofEvents.h"

class ofBaseApp {
public:
    ofBaseApp() = default;
    virtual ~ofBaseApp() = default;

    // Plain handlers: all empty by default. Mouse positions are framebuffer pixels.
    virtual void setup() {}
    virtual void update() {}
    virtual void draw() {}
    virtual void exit() {}
    virtual void windowResized(int w, int h) { (void)w, (void)h; }
    virtual void keyPressed(int key) { (void)key; }
    virtual void keyReleased(int key) { (void)key; }
    virtual void mouseMoved(int x, int y) { (void)x, (void)y; }
    virtual void mouseDragged(int x, int y, int button) { (void)x, (void)y, (void)button; }
    virtual void mousePressed(int x, int y, int button) { (void)x, (void)y, (void)button; }
    virtual void mouseReleased(int x, int y, int button) { (void)x, (void)y, (void)button; }
    virtual void dragEvent(ofDragInfo dragInfo) { (void)dragInfo; }
    virtual void gotMessage(ofMessage msg) { (void)msg; }
    virtual void windowEntry(int state) { (void)state; }

    // Work before set-up that is done in steps, the frame loop coming round between them (a
    // browser page must get control back): called once per turn of the loop until it returns
    // true, then set-up runs. Nothing to do by default.
    virtual bool prepare() { return true; }
    // The exit status the run asks for once its frame loop has ended.
    virtual int exitStatus() const { return 0; }

    // Listener methods. The mouse ones store mouseX/mouseY (truncated towards zero) before
    // calling the handler, so the handler may read either.
    virtual void setup(ofEventArgs&) { setup(); }
    virtual void update(ofEventArgs&) { update(); }
    virtual void draw(ofEventArgs&) { draw(); }
    virtual void exit(ofEventArgs&) { exit(); }
    virtual void windowResized(ofResizeEventArgs& resize) { windowResized(resize.width, resize.height); }
    virtual void keyPressed(ofKeyEventArgs& key) { keyPressed(key.key); }
    virtual void keyReleased(ofKeyEventArgs& key) { keyReleased(key.key); }
    virtual void mouseMoved(ofMouseEventArgs& mouse) {
        storeMouse(mouse);
        mouseMoved(mouseX, mouseY);
    }
    virtual void mouseDragged(ofMouseEventArgs& mouse) {
        storeMouse(mouse);
        mouseDragged(mouseX, mouseY, mouse.button);
    }
    virtual void mousePressed(ofMouseEventArgs& mouse) {
        storeMouse(mouse);
        mousePressed(mouseX, mouseY, mouse.button);
    }
    virtual void mouseReleased(ofMouseEventArgs& mouse) {
        storeMouse(mouse);
        mouseReleased(mouseX, mouseY, mouse.button);
    }
    virtual void windowEntry(ofEntryEventArgs& entry) { windowEntry(entry.state); }
    virtual void dragged(ofDragInfo& drag) { dragEvent(drag); }
    virtual void messageReceived(ofMessage& message) { gotMessage(message); }

    int mouseX = 0;  // pointer position of the mouse event being handled, whole pixels
    int mouseY = 0;

private:
    void storeMouse(const ofMouseEventArgs& mouse) {
        mouseX = int(mouse.x);
        mouseY = int(mouse.y);
    }
};
