// ofCamera: an ofNode that sets up the projection and model-view matrices for drawing and maps
// world points to screen points.
//
// The camera looks along its own -Z axis with +Y up. Its model-view matrix is the inverse of its
// global transform; its projection is a perspective frustum (or an orthographic box) whose clip
// planes are chosen from the viewport on the first begin() unless set before. Screen points are
// framebuffer pixels with the origin at the viewport's top-left corner and y growing downward;
// their z is the normalised depth, -1 on the near plane and +1 on the far plane.
//
// Everything but begin()/end() is plain math and may be called at any time, inside or outside a
// begin/end pair. begin()/end() drive the current renderer through ofGraphics.
#pragma once

#include "ofMatrix4x4.h"
#include "ofNode.h"
#include "ofRectangle.h"
#include "ofVec2f.h"
#include "ofVec3f.h"

class ofCamera : public ofNode {
public:
    ofCamera() = default;

    // Saves the renderer's view (once per begin/end pair), fixes zero clip planes from this
    // viewport, sets the viewport and loads this camera's projection and model-view matrices.
    virtual void begin(ofRectangle viewport);
    // Restores the view saved by begin(); does nothing when the camera is not active.
    virtual void end();
    bool isActive() const { return active; }

    // --- projection settings ---
    void setFov(float fovDegrees) { fov = fovDegrees; }
    float getFov() const { return fov; }
    void setNearClip(float distance) { nearClip = distance; }
    void setFarClip(float distance) { farClip = distance; }
    float getNearClip() const { return nearClip; }
    float getFarClip() const { return farClip; }
    void enableOrtho() { orthographic = true; }
    void disableOrtho() { orthographic = false; }
    bool getOrtho() const { return orthographic; }
    // Shift of the projection in normalised device units.
    void setLensOffset(const ofVec2f& offset) { lensOffset = offset; }
    const ofVec2f& getLensOffset() const { return lensOffset; }
    // Uses `aspect` (width / height) instead of the viewport's ratio.
    void setAspectRatio(float aspect) { aspectRatio = aspect; forceAspectRatio = true; }
    void setForceAspectRatio(bool force) { forceAspectRatio = force; }
    bool getForceAspectRatio() const { return forceAspectRatio; }
    float getAspectRatio() const { return aspectRatio; }
    // Vertical flip handed to the renderer's orientation inside begin/end.
    void setVFlip(bool flip) { vFlip = flip; }
    bool isVFlipped() const { return vFlip; }

    // Distance at which one world unit spans one pixel vertically: height / (2 tan(fov / 2)).
    float getImagePlaneDistance(const ofRectangle& viewport) const;
    // The clip planes begin() picks from its first viewport: each one still 0 becomes 1/100
    // (near) or 10 times (far) the image-plane distance. Set ones are kept.
    void chooseClipPlanes(const ofRectangle& viewport);

    ofMatrix4x4 getProjectionMatrix(const ofRectangle& viewport) const;
    // The inverse of the global transform.
    ofMatrix4x4 getModelViewMatrix() const;
    // modelView * projection.
    ofMatrix4x4 getModelViewProjectionMatrix(const ofRectangle& viewport) const;

    ofVec3f worldToScreen(const ofVec3f& world, const ofRectangle& viewport) const;
    // The same mapping with the model-view-projection matrix already at hand, so that a caller
    // projecting many points computes it once. worldToScreen(p, viewport) is exactly
    // worldToScreen(p, getModelViewProjectionMatrix(viewport), viewport), bit for bit.
    // Inline, so that a loop over many points can be vectorised; the transform is the same
    // expression, in the same order, as ofMatrix4x4::preMult (a row vector times the matrix, then
    // the perspective division by w).
    static ofVec3f worldToScreen(const ofVec3f& world, const ofMatrix4x4& modelViewProjection,
                                 const ofRectangle& viewport) {
        const float(&m)[4][4] = modelViewProjection.m;
        const ofVec3f& v = world;
        const float d = 1.0f / (v.x * m[0][3] + v.y * m[1][3] + v.z * m[2][3] + m[3][3]);
        const float nx = (v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + m[3][0]) * d;
        const float ny = (v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + m[3][1]) * d;
        const float nz = (v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] + m[3][2]) * d;
        return {(nx + 1.0f) * 0.5f * viewport.width + viewport.x,
                (1.0f - ny) * 0.5f * viewport.height + viewport.y,
                nz};
    }

private:
    bool orthographic = false;  // orthographic instead of perspective projection
    float fov = 60;             // vertical field of view, degrees
    float nearClip = 0;         // world units; 0 until the first begin() chooses it
    float farClip = 0;          // world units; 0 until the first begin() chooses it
    ofVec2f lensOffset{0, 0};   // normalised device units
    bool forceAspectRatio = false;
    float aspectRatio = 0;      // width / height; read only while forceAspectRatio is on
    bool active = false;        // between begin() and end()
    bool vFlip = false;         // y down inside begin/end when true
};
