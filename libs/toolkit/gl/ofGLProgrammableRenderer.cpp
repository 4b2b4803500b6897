// ofGLProgrammableRenderer: programs, uniform uploads, frame bracket, clearing, blending,
// primitives and mesh drawing. Matrix work is done by ofMatrixStack; this file only sends the
// results to the current program and issues glViewport.
#include "ofGLProgrammableRenderer.h"

#include "ofAppRunner.h"
#include "ofGLPlatform.h"
#include "ofGLUtils.h"
#include "ofGraphics.h"
#include "ofLog.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------------
// ofVboMesh

ofVboMesh& ofVboMesh::operator=(const ofVboMesh& other) {
    // Self-assignment changes nothing, so it must not force a fresh upload. Otherwise the arrays
    // and usage are taken over while this mesh keeps its own vbo; with uploaded off, the next
    // updateVbo sends everything through setMesh.
    if (this != &other) {
        ofMesh::operator=(other);
        usage = other.usage;
        uploaded = false;  // our buffers no longer match the arrays
    }
    return *this;
}

namespace {

// Brings one optional array's buffer up to date after the array changed: switched off when the
// array is empty, allocated anew when it grew past its last upload, else updated in place.
template <class T>
void syncArray(ofVbo& vbo, int usage, const T* data, int count, int& uploadedCount,
               void (ofVbo::*set)(const T*, int, int), void (ofVbo::*update)(const T*, int),
               void (ofVbo::*enable)(), void (ofVbo::*disable)()) {
    // With uploadedCount at 100, a count of 0 only switches the array off, 60 updates the existing
    // buffer and switches it on again, and 120 allocates anew and raises uploadedCount to 120. The
    // empty case leaves uploadedCount alone, because the allocation is still there for a later
    // refill.
    if (count == 0) {
        (vbo.*disable)();
    } else if (count > uploadedCount) {
        (vbo.*set)(data, count, usage);
        uploadedCount = count;
    } else {
        (vbo.*update)(data, count);
        (vbo.*enable)();
    }
}

// Draws a vertex buffer: through every index when `withIndices`, else every vertex in order.
void drawBuffer(ofVbo& vbo, ofPrimitiveMode primitive, bool withIndices) {
    const int mode = int(ofGetGLPrimitiveMode(primitive));
    if (withIndices) {
        vbo.drawElements(mode, vbo.getNumIndices());
    } else {
        vbo.draw(mode, 0, vbo.getNumVertices());
    }
}

}  // namespace

// Brings the buffers in line with the arrays before a draw. The first pass, or the first after an
// assignment, sends everything; later ones ask each array's change flag and send only what
// changed. The uploaded counts record the size of each allocation and so decide between updating
// in place and allocating anew.
void ofVboMesh::updateVbo() {
    if (getNumVertices() == 0) return;
    // Read through the const view: the writable pointers would mark the arrays changed again.
    const ofMesh& arrays = *this;
    if (!uploaded) {
        vbo.setMesh(*this, usage);
        vertsUploaded = getNumVertices();
        colorsUploaded = getNumColors();
        normalsUploaded = getNumNormals();
        texCoordsUploaded = getNumTexCoords();
        indicesUploaded = getNumIndices();
        // The results are dropped: the calls are made to take the change flags down. setMesh has
        // just sent these arrays, and flags left up would send them again on the next call.
        haveVertsChanged();
        haveColorsChanged();
        haveNormalsChanged();
        haveTexCoordsChanged();
        haveIndicesChanged();
        uploaded = true;
        return;
    }
    // Only what changed, in place unless the array grew past its allocation.
    if (haveVertsChanged()) {
        if (getNumVertices() > vertsUploaded) {
            vbo.setVertexData(arrays.getVerticesPointer(), getNumVertices(), usage);
            vertsUploaded = getNumVertices();
        } else {
            vbo.updateVertexData(arrays.getVerticesPointer(), getNumVertices());
        }
    }
    if (haveColorsChanged()) {
        syncArray(vbo, usage, arrays.getColorsPointer(), getNumColors(), colorsUploaded, &ofVbo::setColorData,
                  &ofVbo::updateColorData, &ofVbo::enableColors, &ofVbo::disableColors);
    }
    if (haveNormalsChanged()) {
        syncArray(vbo, usage, arrays.getNormalsPointer(), getNumNormals(), normalsUploaded, &ofVbo::setNormalData,
                  &ofVbo::updateNormalData, &ofVbo::enableNormals, &ofVbo::disableNormals);
    }
    if (haveTexCoordsChanged()) {
        syncArray(vbo, usage, arrays.getTexCoordsPointer(), getNumTexCoords(), texCoordsUploaded,
                  &ofVbo::setTexCoordData, &ofVbo::updateTexCoordData, &ofVbo::enableTexCoords,
                  &ofVbo::disableTexCoords);
    }
    if (haveIndicesChanged()) {
        syncArray(vbo, usage, arrays.getIndexPointer(), getNumIndices(), indicesUploaded, &ofVbo::setIndexData,
                  &ofVbo::updateIndexData, &ofVbo::enableIndices, &ofVbo::disableIndices);
    }
}

void ofVboMesh::draw(ofPolyRenderMode renderType) {
    if (getNumVertices() == 0) return;
    if (auto renderer = ofGetGLProgrammableRenderer()) {
        renderer->draw(*this, renderType);
    } else {
        ofMesh::draw(renderType);
    }
}

// ---------------------------------------------------------------------------------------------
// Names and sources

const std::string ofGLProgrammableRenderer::TYPE = "ProgrammableGL";

// These names must match the uniform declarations in the shader sources below letter for letter,
// since the uploads address uniforms by name. A custom shader receives the same values by
// declaring the same names.
const std::string ofGLProgrammableRenderer::MODELVIEW_MATRIX_UNIFORM = "modelViewMatrix";
const std::string ofGLProgrammableRenderer::PROJECTION_MATRIX_UNIFORM = "projectionMatrix";
const std::string ofGLProgrammableRenderer::MODELVIEW_PROJECTION_MATRIX_UNIFORM = "modelViewProjectionMatrix";
const std::string ofGLProgrammableRenderer::TEXTURE_MATRIX_UNIFORM = "textureMatrix";
const std::string ofGLProgrammableRenderer::COLOR_UNIFORM = "globalColor";
const std::string ofGLProgrammableRenderer::USE_TEXTURE_UNIFORM = "usingTexture";
const std::string ofGLProgrammableRenderer::USE_COLORS_UNIFORM = "usingColors";
const std::string ofGLProgrammableRenderer::BITMAP_STRING_UNIFORM = "bitmapText";

namespace {
// Builds a fragment shader from a sampler type and an expression for the output colour. With
// "sampler2D" and texTimesGlobal, main() becomes fragColor = texture(src_tex_unit0,
// texCoordVarying) * globalColor. Each variant declares the same uniforms even where its output
// ignores them, so one piece of upload code serves all six.
std::string defaultFragment(const char* sampler, const char* output) {
    return std::string("#version 150\nuniform ") + sampler +
           " src_tex_unit0; uniform float usingTexture = 0.0; uniform float usingColors = 0.0; uniform vec4 "
           "globalColor = vec4(1.0); in float depth; in vec4 colorVarying; in vec2 texCoordVarying; out vec4 "
           "fragColor; void main(){ fragColor = " +
           output + "; }";
}
const char* const texTimesColor = "texture(src_tex_unit0, texCoordVarying) * colorVarying";
const char* const texTimesGlobal = "texture(src_tex_unit0, texCoordVarying) * globalColor";
}  // namespace

const std::string ofGLProgrammableRenderer::defaultVertexShader =
    "#version 150\n"
    "uniform mat4 projectionMatrix; uniform mat4 modelViewMatrix; uniform mat4 textureMatrix; uniform mat4 "
    "modelViewProjectionMatrix; in vec4 position; in vec2 texcoord; in vec4 color; in vec3 normal; out vec4 "
    "colorVarying; out vec2 texCoordVarying; out vec4 normalVarying; void main() { colorVarying = color; "
    "texCoordVarying = (textureMatrix*vec4(texcoord.x,texcoord.y,0,1)).xy; gl_Position = "
    "modelViewProjectionMatrix * position; }";
// sampler2DRect takes texture coordinates in pixels and sampler2D takes them from 0 to 1, so each
// texture target needs programs of its own.
const std::string ofGLProgrammableRenderer::defaultFragmentShaderTexColor =
    defaultFragment("sampler2DRect", texTimesColor);
const std::string ofGLProgrammableRenderer::defaultFragmentShaderTex2DColor =
    defaultFragment("sampler2D", texTimesColor);
const std::string ofGLProgrammableRenderer::defaultFragmentShaderNoTexColor =
    defaultFragment("sampler2DRect", "colorVarying");
const std::string ofGLProgrammableRenderer::defaultFragmentShaderTexNoColor =
    defaultFragment("sampler2DRect", texTimesGlobal);
const std::string ofGLProgrammableRenderer::defaultFragmentShaderTex2DNoColor =
    defaultFragment("sampler2D", texTimesGlobal);
const std::string ofGLProgrammableRenderer::defaultFragmentShaderNoTexNoColor =
    defaultFragment("sampler2DRect", "globalColor");
const std::string ofGLProgrammableRenderer::bitmapStringVertexShader =
    "#version 150\n"
    "uniform mat4 projectionMatrix; uniform mat4 modelViewMatrix; uniform mat4 textureMatrix; uniform mat4 "
    "modelViewProjectionMatrix; in vec4 position; in vec4 color; in vec2 texcoord; out vec2 texCoordVarying; "
    "void main() { texCoordVarying = texcoord; gl_Position = modelViewProjectionMatrix * position; }";
// Texels with alpha under 0.5 are discarded, not blended, so they write neither colour nor depth.
// An alpha of 0.4 drops the pixel; 0.5 keeps it, multiplied by globalColor.
const std::string ofGLProgrammableRenderer::bitmapStringFragmentShader =
    "#version 150\n"
    "uniform sampler2D src_tex_unit0; uniform vec4 globalColor = vec4(1.0); in vec2 texCoordVarying; out vec4 "
    "fragColor; void main() { vec4 tex = texture(src_tex_unit0, texCoordVarying); if (tex.a < 0.5) discard; "
    "fragColor = globalColor * tex; }";

// ---------------------------------------------------------------------------------------------
// Life cycle and frame bracket

ofGLProgrammableRenderer::ofGLProgrammableRenderer(ofAppBaseWindow* window)
    : explicitWindow(window), matrixStack(window) {
    // These meshes get their fixed size here because drawLine, drawTriangle and drawRectangle
    // write their vertices by index without resizing. The circle has no fixed size and waits for
    // setCircleResolution.
    lineMesh.getVertices().resize(2);
    lineMesh.setMode(OF_PRIMITIVE_LINES);
    triangleMesh.getVertices().resize(3);
    rectMesh.getVertices().resize(4);
}

ofGLProgrammableRenderer::~ofGLProgrammableRenderer() = default;

ofAppBaseWindow* ofGLProgrammableRenderer::getWindow() const {
    return explicitWindow ? explicitWindow : ofGetWindowPtr();
}

void ofGLProgrammableRenderer::setup() {
    glGetError();  // a pending error from context creation is not ours
    matrixStack.setRenderSurface(getWindow());

    ofShader* programs[] = {&shaderTexColor,    &shaderTex2DColor,    &shaderNoTexColor,
                            &shaderTexNoColor,  &shaderTex2DNoColor,  &shaderNoTexNoColor};
    // Paired with programs by index: programs[1] is shaderTex2DColor and takes fragments[1],
    // defaultFragmentShaderTex2DColor. Reordering one list alone would still compile but give
    // programs the wrong output.
    const std::string* fragments[] = {&defaultFragmentShaderTexColor,    &defaultFragmentShaderTex2DColor,
                                      &defaultFragmentShaderNoTexColor,  &defaultFragmentShaderTexNoColor,
                                      &defaultFragmentShaderTex2DNoColor, &defaultFragmentShaderNoTexNoColor};
    const std::string vertex = ofShaderForPlatform(defaultVertexShader);
    for (ofShader* program : programs) program->setupShaderFromSource(GL_VERTEX_SHADER, vertex);
    for (int i = 0; i < 6; ++i) programs[i]->setupShaderFromSource(GL_FRAGMENT_SHADER, ofShaderForPlatform(*fragments[i]));
    bitmapStringProgram.setupShaderFromSource(GL_VERTEX_SHADER, ofShaderForPlatform(bitmapStringVertexShader));
    bitmapStringProgram.setupShaderFromSource(GL_FRAGMENT_SHADER, ofShaderForPlatform(bitmapStringFragmentShader));

    for (ofShader* program : programs) {
        // Attribute locations bound to a program take effect only at its next link, so
        // bindDefaults has to come before linkProgram.
        program->bindDefaults();
        program->linkProgram();
    }
    bitmapStringProgram.bindDefaults();
    bitmapStringProgram.linkProgram();

    for (ofVboMesh* mesh : {&circleMesh, &triangleMesh, &rectMesh, &lineMesh}) mesh->setUsage(GL_STREAM_DRAW);
}

void ofGLProgrammableRenderer::startRender() {
    matrixStack.setRenderSurface(getWindow());
    beginDefaultShader();
}

void ofGLProgrammableRenderer::finishRender() {
    glUseProgram(0);
    // The default program has to be forgotten along with glUseProgram(0). Were it kept,
    // beginDefaultShader would find its choice already current in the next frame and return
    // without binding it.
    if (!usingCustomShader) currentShader = nullptr;
    matrixStack.clearStacks();
}

// ---------------------------------------------------------------------------------------------
// Programs and uniforms

void ofGLProgrammableRenderer::beginDefaultShader() {
    // While a custom shader is in use, changes to the colour, texture and bitmap flags don't
    // switch programs; endCustomShader makes the choice afresh.
    if (usingCustomShader) return;

    // Bitmap text wins over texture, and texture over plain colour. With texture coordinates on,
    // colours off and target GL_TEXTURE_2D the choice is shaderTex2DNoColor; with target -1 it is
    // shaderNoTexNoColor. Starting from currentShader is what lets an unknown target leave the
    // program alone.
    const ofShader* chosen = currentShader;
    if (bitmapStringEnabled) {
        chosen = &bitmapStringProgram;
    } else if (texCoordsEnabled && currentTextureTarget != -1) {
        // Any other target keeps whatever program is current.
        if (currentTextureTarget == GL_TEXTURE_2D) {
            chosen = colorsEnabled ? &shaderTex2DColor : &shaderTex2DNoColor;
        } else if (currentTextureTarget == GL_TEXTURE_RECTANGLE) {
            chosen = colorsEnabled ? &shaderTexColor : &shaderTexNoColor;
        }
    } else {
        chosen = colorsEnabled ? &shaderNoTexColor : &shaderNoTexNoColor;
    }

    if (chosen == nullptr || chosen == currentShader) return;
    if (!chosen->isLoaded()) {
        chosen->begin();  // logs; nothing is drawn with an unloaded program
        return;
    }
    // beginCustomShader also does the uniform uploads for default programs. The flag keeps it from
    // setting usingCustomShader, which would make the guard at the top refuse later switches until
    // endCustomShader.
    settingDefaultShader = true;
    chosen->begin();
    beginCustomShader(*chosen);
    settingDefaultShader = false;
}

// Makes a program the receiver of uniforms; it does not bind it, which is why beginDefaultShader
// calls begin() first. Uniform values belong to each program, so a switch sends the matrices,
// colour and flags in full. currentShader is set before the uploads because they write to it.
void ofGLProgrammableRenderer::beginCustomShader(const ofShader& shader) {
    if (&shader == currentShader) return;
    currentShader = &shader;
    uploadMatrices();
    setDefaultUniforms();
    if (!settingDefaultShader) usingCustomShader = true;
}

// Both fields must be cleared first: with usingCustomShader on, beginDefaultShader would return at
// once, and with the old currentShader an unknown texture target would keep the custom program.
void ofGLProgrammableRenderer::endCustomShader() {
    usingCustomShader = false;
    currentShader = nullptr;
    beginDefaultShader();
}

// Colour channels are held from 0 to 255 and sent from 0 to 1, so 51 goes up as 0.2. The flags are
// floats to match their declarations in the shaders.
void ofGLProgrammableRenderer::setDefaultUniforms() {
    if (!currentShader) return;
    currentShader->setUniform4f(COLOR_UNIFORM, currentColor.r / 255.f, currentColor.g / 255.f,
                                currentColor.b / 255.f, currentColor.a / 255.f);
    currentShader->setUniform1f(USE_TEXTURE_UNIFORM, textureInUse() ? 1.f : 0.f);
    currentShader->setUniform1f(USE_COLORS_UNIFORM, colorsEnabled ? 1.f : 0.f);
}

void ofGLProgrammableRenderer::uploadMatrices() {
    if (!currentShader) return;
    currentShader->setUniformMatrix4f(MODELVIEW_MATRIX_UNIFORM, matrixStack.getModelViewMatrix());
    currentShader->setUniformMatrix4f(PROJECTION_MATRIX_UNIFORM, matrixStack.getProjectionMatrix());
    currentShader->setUniformMatrix4f(TEXTURE_MATRIX_UNIFORM, matrixStack.getTextureMatrix());
    currentShader->setUniformMatrix4f(MODELVIEW_PROJECTION_MATRIX_UNIFORM,
                                      matrixStack.getModelViewProjectionMatrix());
}

// A single matrix operation changes only the matrix of the current mode, so only that one is sent.
// Modelview and projection both enter the product, so a change to either sends it as well; the
// texture matrix does not.
void ofGLProgrammableRenderer::uploadCurrentMatrix() {
    if (!currentShader) return;
    switch (matrixStack.getCurrentMatrixMode()) {
    case OF_MATRIX_MODELVIEW:
        currentShader->setUniformMatrix4f(MODELVIEW_MATRIX_UNIFORM, matrixStack.getModelViewMatrix());
        currentShader->setUniformMatrix4f(MODELVIEW_PROJECTION_MATRIX_UNIFORM,
                                          matrixStack.getModelViewProjectionMatrix());
        break;
    case OF_MATRIX_PROJECTION:
        currentShader->setUniformMatrix4f(PROJECTION_MATRIX_UNIFORM, matrixStack.getProjectionMatrix());
        currentShader->setUniformMatrix4f(MODELVIEW_PROJECTION_MATRIX_UNIFORM,
                                          matrixStack.getModelViewProjectionMatrix());
        break;
    case OF_MATRIX_TEXTURE:
        currentShader->setUniformMatrix4f(TEXTURE_MATRIX_UNIFORM, matrixStack.getTextureMatrix());
        break;
    }
}

// The old flags are read before the new ones are stored, so that only a real change costs an
// upload here. beginDefaultShader may already have sent them with a new program; the tests below
// matter when the program stays, as a custom shader does.
void ofGLProgrammableRenderer::setAttributes(bool /*vertices*/, bool colors, bool texCoords, bool normals) {
    const bool wasUsingTexture = textureInUse();
    const bool wasUsingColors = colorsEnabled;
    colorsEnabled = colors;
    texCoordsEnabled = texCoords;
    normalsEnabled = normals;
    beginDefaultShader();
    if (!currentShader) return;
    if (textureInUse() != wasUsingTexture) {
        currentShader->setUniform1f(USE_TEXTURE_UNIFORM, textureInUse() ? 1.f : 0.f);
    }
    if (colorsEnabled != wasUsingColors) {
        currentShader->setUniform1f(USE_COLORS_UNIFORM, colorsEnabled ? 1.f : 0.f);
    }
}

// Target -1 means no texture, which is how disableTextureTarget ends one. textureInUse() has to be
// asked before the target changes, or the comparison below would see no difference and a custom
// shader would keep the old flag.
void ofGLProgrammableRenderer::enableTextureTarget(int textureTarget) {
    const bool wasUsingTexture = textureInUse();
    currentTextureTarget = textureTarget;
    beginDefaultShader();
    if (currentShader && textureInUse() != wasUsingTexture) {
        currentShader->setUniform1f(USE_TEXTURE_UNIFORM, textureInUse() ? 1.f : 0.f);
    }
}

void ofGLProgrammableRenderer::disableTextureTarget(int /*textureTarget*/) {
    enableTextureTarget(-1);
}

// ---------------------------------------------------------------------------------------------
// Lines

float ofGLProgrammableRenderer::getWidestLine() {
    GLint flags = 0;
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    // A forward-compatible context rejects widths above 1 with GL_INVALID_VALUE.
    if ((flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT) != 0) return 1;
    // Multisampled lines may be limited by either range, so the narrower top counts.
    GLfloat aliased[2] = {1, 1}, smooth[2] = {1, 1};
    glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, aliased);
    glGetFloatv(GL_SMOOTH_LINE_WIDTH_RANGE, smooth);
    // Aliased lines up to 10 and smooth ones up to 7 give 7. The floor of 1 also keeps the clamp
    // in setLineWidth valid, which needs an upper bound no lower than its lower one.
    return std::max(1.0f, std::min(aliased[1], smooth[1]));
}

void ofGLProgrammableRenderer::setLineWidth(float width) {
    glLineWidth(std::clamp(width, 1.0f, getWidestLine()));
}

// ---------------------------------------------------------------------------------------------
// Views, viewports, orientation

void ofGLProgrammableRenderer::pushView() {
    matrixStack.pushView();
}

void ofGLProgrammableRenderer::popView() {
    matrixStack.popView();
    // The restored view may differ in more than the current mode's matrix, so all of them go up.
    // The viewport is then issued again from the stack's record, as OpenGL keeps no history of it.
    uploadMatrices();
    // The stack's own current viewport: reading GL_VIEWPORT here would overwrite the restored one.
    const ofRectangle restored = matrixStack.getCurrentViewport();
    viewport(restored.x, restored.y, restored.width, restored.height, isVFlipped());
}

void ofGLProgrammableRenderer::viewport(ofRectangle viewport) {
    this->viewport(viewport.x, viewport.y, viewport.width, viewport.height, isVFlipped());
}

void ofGLProgrammableRenderer::viewport(float x, float y, float w, float h, bool vflip) {
    // The stack takes the caller's rectangle and works out the native one that glViewport needs.
    // The casts drop fractions: a native width of 1279.6 becomes 1279.
    matrixStack.viewport(x, y, w, h, vflip);
    const ofRectangle native = matrixStack.getNativeViewport();
    glViewport(GLint(native.x), GLint(native.y), GLsizei(native.width), GLsizei(native.height));
}

ofRectangle ofGLProgrammableRenderer::getCurrentViewport() {
    // Reads the viewport out of OpenGL first, so that one set by a direct glViewport call reaches
    // the stack before the answer is given.
    getNativeViewport();
    return matrixStack.getCurrentViewport();
}

ofRectangle ofGLProgrammableRenderer::getNativeViewport() {
    GLint v[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, v);
    matrixStack.nativeViewport(ofRectangle(float(v[0]), float(v[1]), float(v[2]), float(v[3])));
    return matrixStack.getNativeViewport();
}

int ofGLProgrammableRenderer::getViewportWidth() {
    return int(getCurrentViewport().width);
}

int ofGLProgrammableRenderer::getViewportHeight() {
    return int(getCurrentViewport().height);
}

bool ofGLProgrammableRenderer::isVFlipped() const {
    return matrixStack.isVFlipped();
}

ofHandednessType ofGLProgrammableRenderer::getCoordHandedness() {
    return ofHandednessType(matrixStack.getHandedness());
}

void ofGLProgrammableRenderer::setOffscreenSurface(int width, int height, bool turnedByMatrices) {
    matrixStack.setOffscreenSurface(width, height, turnedByMatrices);
    uploadMatrices();
}

void ofGLProgrammableRenderer::setOrientation(ofOrientation orientation, bool vFlip) {
    matrixStack.setOrientation(orientation, vFlip);
    uploadMatrices();
}

void ofGLProgrammableRenderer::setupScreen() {
    beginDefaultShader();
    setupScreenPerspective(-1, -1, 60, 0, 0);
}

void ofGLProgrammableRenderer::setupScreenPerspective(float width, float height, float fov, float nearDist,
                                                      float farDist) {
    if (width < 0 || height < 0) {
        const ofRectangle current = getCurrentViewport();
        width = current.width;
        height = current.height;
    }
    // The eye sits over the centre of the view, at the distance where half the height fills half
    // the field of view. For height 1085 and 60 degrees that is 542.5 / tan(30 degrees) = 939.64,
    // which puts planes passed as 0 at 93.96 and 9396.4.
    const float eyeX = width / 2;
    const float eyeY = height * 0.5f;
    const float halfFov = float(double(fov) * 0.008726646259971648);  // pi / 360
    // The correctly rounded float tangent (taken in double): glibc's tanf is one unit off for 30
    // degrees, which would move the eye distance off 939.63757 for this window.
    const float tanHalfFov = float(std::tan(double(halfFov)));
    const float dist = eyeY / tanHalfFov;
    const float aspect = width / height;
    // At distance `dist` one unit of the plane z = 0 spans one pixel.
    if (nearDist == 0) nearDist = dist / 10.0f;
    if (farDist == 0) farDist = dist * 10.0f;

    // loadMatrix acts on the current mode, so each matrixMode must come before its load. Modelview
    // comes last and stays current, so that later translate and rotate calls move the drawing and
    // not the projection.
    matrixMode(OF_MATRIX_PROJECTION);
    loadMatrix(ofMatrix4x4::newPerspectiveMatrix(fov, aspect, nearDist, farDist));
    matrixMode(OF_MATRIX_MODELVIEW);
    loadMatrix(ofMatrix4x4::newLookAtViewMatrix(ofVec3f(eyeX, eyeY, dist), ofVec3f(eyeX, eyeY, 0),
                                                 ofVec3f(0, 1, 0)));
}

void ofGLProgrammableRenderer::setupScreenOrtho(float width, float height, float nearDist, float farDist) {
    // A negative size takes the viewport's, which makes one unit one pixel at any depth, so an
    // identity modelview is enough. nearDist and farDist are used as given: 0 is not replaced as
    // it is in setupScreenPerspective.
    if (width < 0 || height < 0) {
        const ofRectangle current = getCurrentViewport();
        width = current.width;
        height = current.height;
    }
    matrixMode(OF_MATRIX_PROJECTION);
    loadMatrix(ofMatrix4x4::newOrthoMatrix(0, width, 0, height, nearDist, farDist));
    matrixMode(OF_MATRIX_MODELVIEW);
    loadIdentityMatrix();
}

// ---------------------------------------------------------------------------------------------
// Matrices

void ofGLProgrammableRenderer::pushMatrix() {
    // Nothing is uploaded, as a push saves the current matrix and leaves it in effect. popMatrix
    // brings an earlier one back, so it does upload.
    matrixStack.pushMatrix();
}

void ofGLProgrammableRenderer::popMatrix() {
    matrixStack.popMatrix();
    uploadCurrentMatrix();
}

ofMatrix4x4 ofGLProgrammableRenderer::getCurrentMatrix(ofMatrixMode mode) const {
    switch (mode) {
    case OF_MATRIX_MODELVIEW: return matrixStack.getModelViewMatrix();
    case OF_MATRIX_PROJECTION: return matrixStack.getProjectionMatrix();
    case OF_MATRIX_TEXTURE: return matrixStack.getTextureMatrix();
    }
    ofLogWarning() << "Invalid getCurrentMatrix query";
    return {};
}

ofMatrix4x4 ofGLProgrammableRenderer::getCurrentOrientationMatrix() const {
    return matrixStack.getOrientationMatrix();
}

void ofGLProgrammableRenderer::translate(float x, float y, float z) {
    // The matrix functions share this pattern: the stack computes, then uploadCurrentMatrix sends
    // the result at once, so the next draw finds the shader in step with the stack.
    matrixStack.translate(x, y, z);
    uploadCurrentMatrix();
}

void ofGLProgrammableRenderer::translate(const ofVec3f& p) {
    translate(p.x, p.y, p.z);
}

void ofGLProgrammableRenderer::scale(float xAmnt, float yAmnt, float zAmnt) {
    matrixStack.scale(xAmnt, yAmnt, zAmnt);
    uploadCurrentMatrix();
}

void ofGLProgrammableRenderer::rotate(float degrees, float vecX, float vecY, float vecZ) {
    matrixStack.rotate(degrees, vecX, vecY, vecZ);
    uploadCurrentMatrix();
}

void ofGLProgrammableRenderer::rotateX(float degrees) {
    rotate(degrees, 1, 0, 0);
}

void ofGLProgrammableRenderer::rotateY(float degrees) {
    rotate(degrees, 0, 1, 0);
}

void ofGLProgrammableRenderer::rotateZ(float degrees) {
    rotate(degrees, 0, 0, 1);
}

void ofGLProgrammableRenderer::rotate(float degrees) {
    rotateZ(degrees);
}

void ofGLProgrammableRenderer::matrixMode(ofMatrixMode mode) {
    matrixStack.matrixMode(mode);
}

void ofGLProgrammableRenderer::loadIdentityMatrix() {
    matrixStack.loadIdentityMatrix();
    uploadCurrentMatrix();
}

void ofGLProgrammableRenderer::loadMatrix(const ofMatrix4x4& m) {
    loadMatrix(m.getPtr());
}

void ofGLProgrammableRenderer::loadMatrix(const float* m) {
    matrixStack.loadMatrix(m);
    uploadCurrentMatrix();
}

void ofGLProgrammableRenderer::multMatrix(const ofMatrix4x4& m) {
    multMatrix(m.getPtr());
}

void ofGLProgrammableRenderer::multMatrix(const float* m) {
    matrixStack.multMatrix(m);
    uploadCurrentMatrix();
}

// ---------------------------------------------------------------------------------------------
// Drawing state

void ofGLProgrammableRenderer::setDepthTest(bool depthTest) {
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void ofGLProgrammableRenderer::setBlendMode(ofBlendMode blendMode) {
    // Each blending mode sets its equation as well as its factors, because OpenGL keeps the
    // earlier equation: without GL_FUNC_ADD, alpha blending after OF_BLENDMODE_SUBTRACT would
    // still subtract. Switching blending off leaves both as they are.
    switch (blendMode) {
    case OF_BLENDMODE_DISABLED: glDisable(GL_BLEND); break;
    case OF_BLENDMODE_ALPHA:
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case OF_BLENDMODE_ADD:
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        break;
    case OF_BLENDMODE_SUBTRACT:
        glEnable(GL_BLEND);
        // Takes source times alpha from the destination: 150 - 200 * 0.5 = 50. Plain
        // GL_FUNC_SUBTRACT would take the destination from the source.
        glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        break;
    case OF_BLENDMODE_MULTIPLY:
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        // Gives source * destination + destination * (1 - alpha): an opaque 0.5 over 0.6 makes
        // 0.3.
        glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case OF_BLENDMODE_SCREEN:
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        // Gives source * (1 - destination) + destination: 0.5 over 0.6 makes 0.5 * 0.4 + 0.6 =
        // 0.8.
        glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE);
        break;
    default: break;  // unknown: blend state unchanged
    }
}

void ofGLProgrammableRenderer::setCircleResolution(int res) {
    // The ring holds one point more than it has segments, so 20 segments make 21 points and a
    // repeated call with 20 stops here.
    if (int(circlePolyline.size()) == res + 1) return;
    const int segments = std::max(res, 2);
    circlePolyline.clear();
    circlePolyline.reserve(segments + 1);
    for (int i = 0; i < segments; ++i) {
        // Each angle is worked out from i rather than by adding a step, so rounding errors do not
        // pile up round the ring. Four segments give 0, 90, 180 and 270 degrees.
        const double theta = (360.0 * i / segments) * 0.017453292519943295;
        circlePolyline.emplace_back(float(std::cos(theta)), float(std::sin(theta)), 0.f);
    }
    circlePolyline.push_back(circlePolyline.front());  // closes the ring exactly
    // drawEllipse writes one vertex per ring point without resizing the mesh, so the two must keep
    // the same length.
    circleMesh.getVertices() = circlePolyline;
}

void ofGLProgrammableRenderer::setColor(int r, int g, int b, int a) {
    const ofColor color{float(r), float(g), float(b), float(a)};
    // An unchanged colour needs no upload, since a program switch sends currentColor through
    // setDefaultUniforms. Without a current program the colour is only stored and goes up with the
    // next one.
    if (color == currentColor) return;
    currentColor = color;
    if (currentShader) {
        currentShader->setUniform4f(COLOR_UNIFORM, float(r / 255.0), float(g / 255.0), float(b / 255.0),
                                    float(a / 255.0));
    }
}

// ---------------------------------------------------------------------------------------------
// Background and clearing

void ofGLProgrammableRenderer::background(const ofColor& c) {
    // bgColor keeps the colour scaled to 0 to 1. Depth is cleared too, so that earlier drawing
    // cannot hide the new. clear() wipes the same buffers but leaves bgColor alone.
    const float k = 1.0f / 255.0f;
    bgColor = ofFloatColor(c.r * k, c.g * k, c.b * k, c.a * k);
    glClearColor(bgColor.r, bgColor.g, bgColor.b, bgColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ofGLProgrammableRenderer::background(float brightness) {
    background(ofColor(brightness, 255.f));
}

void ofGLProgrammableRenderer::background(int hexColor, float alpha) {
    // 0xff8000 splits into red 255, green 128 and blue 0. Bits above the low 24 are masked away,
    // so alpha comes only from its own argument.
    background(ofColor(float((hexColor >> 16) & 0xff), float((hexColor >> 8) & 0xff), float(hexColor & 0xff),
                       alpha));
}

void ofGLProgrammableRenderer::background(int r, int g, int b, int a) {
    background(ofColor(float(r), float(g), float(b), float(a)));
}

void ofGLProgrammableRenderer::clear(float r, float g, float b, float a) {
    glClearColor(r / 255.f, g / 255.f, b / 255.f, a / 255.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ofGLProgrammableRenderer::clear(float brightness, float a) {
    clear(brightness, brightness, brightness, a);
}

void ofGLProgrammableRenderer::clearAlpha() {
    // The mask confines the clear to alpha: red, green and blue stay and alpha becomes 1. It is
    // opened again afterwards, or later drawing would change alpha alone.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// ---------------------------------------------------------------------------------------------
// Primitives and meshes

void ofGLProgrammableRenderer::draw(ofVboMesh& mesh, ofPolyRenderMode renderType) {
    if (mesh.getNumVertices() == 0) return;
    // Has to come before the buffer is asked about indices, as it may switch them on or off.
    // Points are drawn in vertex order without indices, so a vertex shared by several faces is
    // drawn once.
    mesh.updateVbo();
    ofVbo& vbo = mesh.getVbo();
    ofSetPolygonMode(ofGetGLPolyMode(renderType));
    drawBuffer(vbo, mesh.getMode(), vbo.getUsingIndices() && mesh.getMode() != OF_PRIMITIVE_POINTS);
}

void ofGLProgrammableRenderer::draw(ofVbo& vbo, int drawMode, int first, int total) {
    vbo.draw(drawMode, first, total);
}

void ofGLProgrammableRenderer::drawElements(ofVbo& vbo, int drawMode, int amt) {
    vbo.drawElements(drawMode, amt);
}

void ofGLProgrammableRenderer::drawElementsPerBaseVertex(ofVbo& vbo, ofPolyRenderMode renderType,
                                                         ofPrimitiveMode primitive, const int* baseVertices,
                                                         int drawCount) {
    ofSetPolygonMode(ofGetGLPolyMode(renderType));
    vbo.drawElementsPerBaseVertex(int(ofGetGLPrimitiveMode(primitive)), baseVertices, drawCount);
    // The polygon mode outlives the call, so it goes back to the one fillMode stands for; a
    // wireframe draw would otherwise turn later filled drawing into outlines.
    ofSetPolygonMode(fillMode == OF_FILLED ? GL_FILL : GL_LINE);
}

void ofGLProgrammableRenderer::draw(ofMesh& mesh, ofPolyRenderMode renderType, bool useColors, bool useTextures,
                                    bool useNormals) {
    if (mesh.getNumVertices() == 0) return;
    // A general mesh keeps no buffers of its own: the shared buffer takes only the arrays that
    // differ from what it last held, so an unchanged mesh drawn frame after frame goes up once.
    meshVbo.syncMesh(mesh, GL_DYNAMIC_DRAW, useColors, useTextures, useNormals);
    ofSetPolygonMode(ofGetGLPolyMode(renderType));
    drawBuffer(meshVbo, mesh.getMode(), meshVbo.getUsingIndices());
    ofSetPolygonMode(fillMode == OF_FILLED ? GL_FILL : GL_LINE);
}

void ofGLProgrammableRenderer::drawLine(float x1, float y1, float z1, float x2, float y2, float z2) {
    // Fetched anew on each call, because writable access is what marks the vertices changed, and
    // updateVbo sends only arrays so marked.
    auto& verts = lineMesh.getVertices();
    verts[0] = ofVec3f(x1, y1, z1);
    verts[1] = ofVec3f(x2, y2, z2);
    draw(lineMesh, OF_MESH_FILL);
}

void ofGLProgrammableRenderer::drawRectangle(float x, float y, float z, float w, float h) {
    // In centre mode x and y name the middle: x = 100 with w = 40 spans 80 to 120.
    if (rectMode == OF_RECTMODE_CENTER) {
        x -= w / 2;
        y -= h / 2;
    }
    auto& verts = rectMesh.getVertices();
    verts[0] = ofVec3f(x, y, z);
    verts[1] = ofVec3f(x + w, y, z);
    verts[2] = ofVec3f(x + w, y + h, z);
    verts[3] = ofVec3f(x, y + h, z);
    // The corners run round the edge, an order that serves both as a fan of two triangles and as a
    // closed outline. The primitive alone makes the outline, which is why draw gets OF_MESH_FILL
    // either way.
    rectMesh.setMode(fillMode == OF_FILLED ? OF_PRIMITIVE_TRIANGLE_FAN : OF_PRIMITIVE_LINE_LOOP);
    draw(rectMesh, OF_MESH_FILL);
}

void ofGLProgrammableRenderer::drawTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3,
                                            float y3, float z3) {
    auto& verts = triangleMesh.getVertices();
    verts[0] = ofVec3f(x1, y1, z1);
    verts[1] = ofVec3f(x2, y2, z2);
    verts[2] = ofVec3f(x3, y3, z3);
    triangleMesh.setMode(fillMode == OF_FILLED ? OF_PRIMITIVE_TRIANGLES : OF_PRIMITIVE_LINE_LOOP);
    draw(triangleMesh, OF_MESH_FILL);
}

void ofGLProgrammableRenderer::drawCircle(float x, float y, float z, float radius) {
    drawEllipse(x, y, z, radius * 2, radius * 2);
}

void ofGLProgrammableRenderer::drawEllipse(float x, float y, float z, float width, float height) {
    if (circlePolyline.empty()) return;  // no resolution set yet
    const float rx = width / 2, ry = height / 2;
    auto& verts = circleMesh.getVertices();
    // Scales and moves the unit ring: with width 40 and x = 100, the ring point (1, 0) lands at 1
    // * 20 + 100 = 120.
    for (size_t i = 0; i < circlePolyline.size(); ++i) {
        verts[i] = ofVec3f(circlePolyline[i].x * rx + x, circlePolyline[i].y * ry + y, z);
    }
    // A strip is enough for the outline, as the ring's last point repeats the first. Filled, the
    // fan starts from a point on the ring and not the centre, which still covers the shape because
    // it is convex.
    circleMesh.setMode(fillMode == OF_FILLED ? OF_PRIMITIVE_TRIANGLE_FAN : OF_PRIMITIVE_LINE_STRIP);
    draw(circleMesh, OF_MESH_FILL);
}
