#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofGLProgrammableRenderer.h"
#include "ofGraphics.h"

int main() {
    ofSetCurrentRenderer(ofGLProgrammableRenderer::TYPE, false);
    ofSetupOpenGL(770, 1085, OF_WINDOW);
    ofRunApp(new ofApp());
    return 0;
}
