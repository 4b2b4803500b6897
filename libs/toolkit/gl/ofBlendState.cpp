/*
 * Copies the blend switch and colour factors out of OpenGL into a plain struct, taken before
 * ofEnableSourceAlphaBlending and handed to ofRestoreBlendState once the drawing is done.
 */
#include "ofBlendState.h"

#include "ofGLPlatform.h"

#include <GL/glew.h>

ofBlendState ofGetBlendState() {
    ofBlendState state;
    state.enabled = glIsEnabled(GL_BLEND) == GL_TRUE;
    ofGetBlendFactors(state.src, state.dst);
    return state;
}

void ofEnableSourceAlphaBlending() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void ofRestoreBlendState(const ofBlendState& saved) {
    if (!saved.enabled) {
        glDisable(GL_BLEND);
    }
    glBlendFunc(GLenum(saved.src), GLenum(saved.dst));
}
