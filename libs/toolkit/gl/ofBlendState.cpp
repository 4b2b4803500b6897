/*
 * Captures the blend switch and colour factors, turns on source-alpha blending, and restores the
 * capture; restoring never enables blending, so it counts on the batch having left it on.
 */
#include "ofBlendState.h"

#include <GL/glew.h>

ofBlendState ofGetBlendState() {
    ofBlendState state;
    state.enabled = glIsEnabled(GL_BLEND) == GL_TRUE;
    GLint value = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &value);
    state.src = value;
    glGetIntegerv(GL_BLEND_DST_RGB, &value);
    state.dst = value;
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
