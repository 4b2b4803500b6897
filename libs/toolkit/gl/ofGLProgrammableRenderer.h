// ofGLProgrammableRenderer: carries out every drawing call on an OpenGL 3.2 core context with a
// small set of built-in GLSL 1.50 programs. It owns the matrix stack (all matrices, viewport and
// orientation), the programs and the vertex buffers. Construction makes no OpenGL call; setup()
// builds the programs once the context exists. Main thread only, context current.
#pragma once

#include "ofBaseRenderer.h"
#include "ofMatrixStack.h"
#include "ofShader.h"
#include "ofVbo.h"

#include <memory>
#include <string>
#include <vector>

// A mesh whose vertex buffers live with it: the first draw uploads its arrays with its usage,
// later draws re-upload only the arrays that changed (in place unless they grew).
class ofVboMesh : public ofMesh {
public:
    ofVboMesh() = default;
    explicit ofVboMesh(const ofMesh& mesh) : ofMesh(mesh) {}
    ofVboMesh(const ofVboMesh& other) : ofMesh(other), usage(other.usage) {}
    ofVboMesh& operator=(const ofVboMesh& other);

    void setUsage(int glUsage) { usage = glUsage; }
    int getUsage() const { return usage; }
    // Brings the buffers up to date with the arrays.
    void updateVbo();
    ofVbo& getVbo() { return vbo; }

    // Through the programmable renderer when it is current, else as a plain mesh.
    void draw(ofPolyRenderMode renderType) override;
    using ofMesh::draw;

private:
    ofVbo vbo;
    int usage = 0x88E4;  // GL_STATIC_DRAW
    bool uploaded = false;
    // Sizes of the arrays at the last upload: a longer array needs a new allocation.
    int vertsUploaded = 0, colorsUploaded = 0, normalsUploaded = 0, texCoordsUploaded = 0,
        indicesUploaded = 0;
};

class ofGLProgrammableRenderer : public ofBaseGLRenderer {
public:
    static const std::string TYPE;  // "ProgrammableGL"

    // Uniform names the built-in programs use.
    static const std::string MODELVIEW_MATRIX_UNIFORM;             // "modelViewMatrix"
    static const std::string PROJECTION_MATRIX_UNIFORM;            // "projectionMatrix"
    static const std::string MODELVIEW_PROJECTION_MATRIX_UNIFORM;  // "modelViewProjectionMatrix"
    static const std::string TEXTURE_MATRIX_UNIFORM;               // "textureMatrix"
    static const std::string COLOR_UNIFORM;                        // "globalColor"
    static const std::string USE_TEXTURE_UNIFORM;                  // "usingTexture"
    static const std::string USE_COLORS_UNIFORM;                   // "usingColors"
    static const std::string BITMAP_STRING_UNIFORM;                // "bitmapText"

    // Sources of the built-in programs (each "#version 150" plus one line).
    static const std::string defaultVertexShader;
    static const std::string defaultFragmentShaderTexColor;
    static const std::string defaultFragmentShaderTex2DColor;
    static const std::string defaultFragmentShaderNoTexColor;
    static const std::string defaultFragmentShaderTexNoColor;
    static const std::string defaultFragmentShaderTex2DNoColor;
    static const std::string defaultFragmentShaderNoTexNoColor;
    static const std::string bitmapStringVertexShader;
    static const std::string bitmapStringFragmentShader;

    // No OpenGL calls here: the window may not exist yet. `window` may be null.
    explicit ofGLProgrammableRenderer(ofAppBaseWindow* window = nullptr);
    ~ofGLProgrammableRenderer() override;

    // The window whose framebuffer size the matrix stack uses. When none is given, the runner's
    // window (ofGetWindowPtr()) is used. Not owned.
    void setWindow(ofAppBaseWindow* window) { explicitWindow = window; }
    ofAppBaseWindow* getWindow() const;
    // Draws to an off-screen framebuffer of this size as to the window (see
    // ofMatrixStack::setOffscreenSurface); 0 by 0: the window again.
    void setOffscreenSurface(int width, int height, bool turnedByMatrices);

    // Once the context exists: bind the matrix stack to the window, build the programs.
    void setup();
    // Frame bracket, called by the frame loop around each frame.
    void startRender();
    void finishRender();

    const std::string& getType() override { return TYPE; }
    void update() override {}

    using ofBaseRenderer::draw;
    // Brings meshVbo up to date with the mesh (only the arrays that changed), then draws it.
    void draw(ofMesh& mesh, ofPolyRenderMode renderType, bool useColors, bool useTextures,
              bool useNormals) override;
    // A vertex-buffer mesh: brings its buffers up to date and draws them.
    void draw(ofVboMesh& mesh, ofPolyRenderMode renderType);
    // Draws an already filled vertex buffer.
    void draw(ofVbo& vbo, int drawMode, int first, int total);
    void drawElements(ofVbo& vbo, int drawMode, int amt);
    // Draws the buffer's whole index list once per base vertex (see
    // ofVbo::drawElementsPerBaseVertex) in the given polygon mode, which it then puts back as
    // the style has it, as a mesh draw does.
    void drawElementsPerBaseVertex(ofVbo& vbo, ofPolyRenderMode renderType, ofPrimitiveMode primitive,
                                   const int* baseVertices, int drawCount);

    // --- view, viewport, orientation ---
    void pushView() override;
    void popView() override;
    void viewport(ofRectangle viewport) override;
    void viewport(float x, float y, float w, float h, bool vflip = true) override;
    void setupScreenPerspective(float width = -1, float height = -1, float fov = 60, float nearDist = 0,
                                float farDist = 0) override;
    void setupScreenOrtho(float width = -1, float height = -1, float nearDist = -1, float farDist = 1) override;
    void setOrientation(ofOrientation orientation, bool vFlip) override;
    ofRectangle getCurrentViewport() override;
    ofRectangle getNativeViewport() override;
    int getViewportWidth() override;
    int getViewportHeight() override;
    bool isVFlipped() const override;
    void setCoordHandedness(ofHandednessType) override {}
    ofHandednessType getCoordHandedness() override;

    // --- matrices ---
    void pushMatrix() override;
    void popMatrix() override;
    ofMatrix4x4 getCurrentMatrix(ofMatrixMode mode) const override;
    ofMatrix4x4 getCurrentOrientationMatrix() const override;
    void translate(float x, float y, float z = 0) override;
    void translate(const ofVec3f& p) override;
    void scale(float xAmnt, float yAmnt, float zAmnt = 1) override;
    void rotate(float degrees, float vecX, float vecY, float vecZ) override;
    void rotateX(float degrees) override;
    void rotateY(float degrees) override;
    void rotateZ(float degrees) override;
    void rotate(float degrees) override;
    void matrixMode(ofMatrixMode mode) override;
    void loadIdentityMatrix() override;
    void loadMatrix(const ofMatrix4x4& m) override;
    void loadMatrix(const float* m) override;
    void multMatrix(const ofMatrix4x4& m) override;
    void multMatrix(const float* m) override;

    void setupGraphicDefaults() override {}
    void setupScreen() override;

    // --- drawing state ---
    void setRectMode(ofRectMode mode) override { rectMode = mode; }
    ofRectMode getRectMode() override { return ofRectMode(rectMode); }
    void setFillMode(ofFillFlag fill) override { fillMode = fill; }
    ofFillFlag getFillMode() override { return ofFillFlag(fillMode); }
    // Lines are drawn `width` pixels wide, or as wide as getWidestLine() allows.
    void setLineWidth(float width) override;
    // The widest line this context draws: 1 in a forward-compatible core context (OpenGL
    // refuses wider ones there), else the top of the driver's line width range.
    static float getWidestLine();
    void setDepthTest(bool depthTest) override;
    void setBlendMode(ofBlendMode blendMode) override;
    void setLineSmoothing(bool smooth) override { lineSmoothing = smooth; }
    void setCircleResolution(int res) override;
    void enablePointSprites() override {}
    void disablePointSprites() override {}
    void enableAntiAliasing() override {}
    void disableAntiAliasing() override {}

    using ofBaseRenderer::setColor;
    void setColor(int r, int g, int b, int a) override;

    ofFloatColor& getBgColor() override { return bgColor; }
    bool bClearBg() override { return backgroundAuto; }
    void background(const ofColor& c) override;
    void background(float brightness) override;
    void background(int hexColor, float alpha) override;
    void background(int r, int g, int b, int a = 255) override;
    void setBackgroundAuto(bool bManual) override { backgroundAuto = bManual; }
    void clear(float r, float g, float b, float a = 0) override;
    void clear(float brightness, float a = 0) override;
    void clearAlpha() override;

    void drawLine(float x1, float y1, float z1, float x2, float y2, float z2) override;
    void drawRectangle(float x, float y, float z, float w, float h) override;
    void drawTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                      float z3) override;
    void drawCircle(float x, float y, float z, float radius) override;
    void drawEllipse(float x, float y, float z, float width, float height) override;

    void enableTextureTarget(int textureTarget) override;
    void disableTextureTarget(int textureTarget) override;

    // --- programs ---
    // Makes a built-in program current, chosen from the attribute flags and the texture target.
    void beginDefaultShader();
    // Makes `shader` current and sends it all matrices and the default uniforms.
    void beginCustomShader(const ofShader& shader);
    void endCustomShader();
    // Called by a vertex buffer each time it is bound for drawing.
    void setAttributes(bool vertices, bool colors, bool texCoords, bool normals);
    void enableBitmapStringShader(bool enable) { bitmapStringEnabled = enable; }
    // Uploads the four matrices to the current program (nothing when there is none).
    void uploadMatrices();

    const ofShader* getCurrentShader() const { return currentShader; }
    const ofShader& defaultTexColor() const { return shaderTexColor; }
    const ofShader& defaultTex2DColor() const { return shaderTex2DColor; }
    const ofShader& defaultNoTexColor() const { return shaderNoTexColor; }
    const ofShader& defaultTexNoColor() const { return shaderTexNoColor; }
    const ofShader& defaultTex2DNoColor() const { return shaderTex2DNoColor; }
    const ofShader& defaultNoTexNoColor() const { return shaderNoTexNoColor; }
    const ofShader& bitmapStringShader() const { return bitmapStringProgram; }

    const ofMatrixStack& getMatrixStack() const { return matrixStack; }
    const ofColor& getColor() const { return currentColor; }
    int getCurrentTextureTarget() const { return currentTextureTarget; }
    bool getLineSmoothing() const { return lineSmoothing; }
    // The unit-circle outline the circles are drawn from.
    const std::vector<ofVec3f>& getCirclePolyline() const { return circlePolyline; }

private:
    bool textureInUse() const { return texCoordsEnabled && currentTextureTarget != -1; }
    // Sends the current matrix of the current mode (and the combined one) to the current program.
    void uploadCurrentMatrix();
    void setDefaultUniforms();

    ofAppBaseWindow* explicitWindow;   // not owned; may be null
    ofMatrixStack matrixStack;
    ofFloatColor bgColor{1, 1, 1, 1};  // channels 0..1
    ofColor currentColor;              // (255, 255, 255, 255)
    bool backgroundAuto = true;        // clear to bgColor at the start of every frame
    int rectMode = OF_RECTMODE_CORNER;
    int fillMode = OF_FILLED;
    bool lineSmoothing = false;        // stored only; no OpenGL effect

    const ofShader* currentShader = nullptr;  // one of ours or a custom one (not owned)
    bool usingCustomShader = false;
    bool settingDefaultShader = false;
    bool colorsEnabled = false;        // attributes of the last bound vertex buffer
    bool texCoordsEnabled = false;
    bool normalsEnabled = false;
    bool bitmapStringEnabled = false;
    int currentTextureTarget = -1;     // GL target of the bound texture, -1 for none

    std::vector<ofVec3f> circlePolyline;
    ofVboMesh circleMesh, triangleMesh, rectMesh, lineMesh;
    ofVbo meshVbo;
    ofVbo vertexDataVbo;

    ofShader shaderTexColor, shaderTex2DColor, shaderNoTexColor, shaderTexNoColor, shaderTex2DNoColor,
        shaderNoTexNoColor, bitmapStringProgram;
};
