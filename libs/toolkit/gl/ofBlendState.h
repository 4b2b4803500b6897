// Saving and restoring the blend state around a batch of alpha-blended drawing (the font's
// strings), so that drawing text leaves the caller's blending as it was.
#pragma once

struct ofBlendState {
    bool enabled = true;  // GL_BLEND on
    int src = 0x0302;     // GL_SRC_ALPHA: colour source factor
    int dst = 0x0303;     // GL_ONE_MINUS_SRC_ALPHA: colour destination factor
};

// The current blend enable and colour factors.
ofBlendState ofGetBlendState();
// Blending on with (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA).
void ofEnableSourceAlphaBlending();
// Disables blending if it was off, then sets the saved factors (for colour and alpha).
void ofRestoreBlendState(const ofBlendState& saved);
