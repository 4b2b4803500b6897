// The programmable renderer on a real context: what reaches the framebuffer and what the shader
// programs receive.
#include "GLContext.h"

#include "ofAppRunner.h"
#include "ofGLUtils.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofMesh.h"
#include "ofShader.h"
#include "ofVbo.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

namespace {

// Tests here compare pixel() exactly where a fill must lie and use near() for lines, whose
// rasterised position may differ by a pixel between drivers.
class RendererGLTest : public GLContextTest {
protected:
    // Whether `c` appears in the 3x3 block around (x, y): rasterised lines may sit one pixel off
    // the ideal point.
    bool near(int x, int y, const ofColor& c) {
        // Reads up to nine pixels and stops at the first match. The colour must match exactly, so
        // a line blended with the background would not count.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (pixel(x + dx, y + dy) == c) return true;
        return false;
    }
};

// The colour beginFrame() leaves in the window, so a pixel equal to it means that nothing was
// drawn there.
const ofColor grey200(200, 200, 200, 255);

// The two triangles share the diagonal from (x0, y0) to (x1, y1). For quad(100, 100, 300, 300),
// (250, 150) lies in the first triangle and (150, 250) in the second, so testing both points shows
// that both triangles were drawn.
ofMesh quad(float x0, float y0, float x1, float y1) {
    ofMesh mesh;
    mesh.addVertex({x0, y0, 0});
    mesh.addVertex({x1, y0, 0});
    mesh.addVertex({x1, y1, 0});
    mesh.addVertex({x0, y1, 0});
    for (unsigned int i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.addIndex(i);
    return mesh;
}

// Reads the value the driver holds for the program, not the renderer's own copy. The name must be
// an active uniform: for location -1 GL reports an error and leaves v unset, so callers check the
// location first.
ofMatrix4x4 uniformMatrix(const ofShader& shader, const char* name) {
    float v[16];
    glGetUniformfv(shader.getProgram(), shader.getUniformLocation(name), v);
    return ofMatrix4x4(v);
}

}  // namespace

TEST_F(RendererGLTest, BuiltInProgramsLinkWithFixedAttributeLocations) {
    const ofShader* programs[] = {&renderer->defaultTexColor(),    &renderer->defaultTex2DColor(),
                                  &renderer->defaultNoTexColor(),  &renderer->defaultTexNoColor(),
                                  &renderer->defaultTex2DNoColor(), &renderer->defaultNoTexNoColor(),
                                  &renderer->bitmapStringShader()};
    for (const ofShader* p : programs) {
        // Attribute locations are fixed at link time. With position at 0 in each of these
        // programs, the same vertex array setup fits whichever one is current.
        EXPECT_TRUE(p->isLoaded());
        EXPECT_EQ(p->getAttributeLocation("position"), 0);
    }
    // Colour and texture coordinates are looked up in programs that read them, because GL gives -1
    // for an attribute the linked program does not use.
    EXPECT_EQ(renderer->defaultNoTexColor().getAttributeLocation("color"), 1);
    EXPECT_EQ(renderer->defaultTex2DColor().getAttributeLocation("texcoord"), 3);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RendererGLTest, FrameStartsGreyAndApplicationClearCoversTheWindow) {
    beginFrame();
    EXPECT_EQ(ofGetCurrentViewport(), ofRectangle(0, 0, float(width()), float(height())));
    EXPECT_EQ(pixel(0, 0), grey200);
    ofClear(255, 255, 250, 255);
    const ofColor app(255, 255, 250, 255);
    // Three corners and the centre: a clear limited to a smaller viewport or scissor box would
    // leave grey at one of them.
    for (auto [x, y] : {std::pair{0, 0}, {width() - 1, 0}, {0, height() - 1}, {width() / 2, height() / 2}})
        EXPECT_EQ(pixel(x, y), app) << x << "," << y;
    // Clearing does not change the background.
    EXPECT_FLOAT_EQ(ofBgColorPtr()[0], 200.f / 255.f);
    endFrame();
}

TEST_F(RendererGLTest, ViewportUsesBottomLeftOriginNatively) {
    // The numbers expected below hold for this height alone, so another window size stops the test
    // here.
    ASSERT_EQ(height(), 1085);
    beginFrame();
    ofPushView();
    ofViewport(10, 20, 100, 50, true);
    GLint v[4];
    glGetIntegerv(GL_VIEWPORT, v);
    // GL measures y from the bottom edge: 1085 - 20 - 50 = 1015. ofGetCurrentViewport() still
    // reports the rectangle from the top, with y = 20.
    EXPECT_EQ((std::vector<GLint>{v[0], v[1], v[2], v[3]}), (std::vector<GLint>{10, 1015, 100, 50}));
    EXPECT_EQ(ofGetCurrentViewport(), ofRectangle(10, 20, 100, 50));
    // popView issues the restored viewport again.
    ofPopView();
    glGetIntegerv(GL_VIEWPORT, v);
    EXPECT_EQ((std::vector<GLint>{v[0], v[1], v[2], v[3]}), (std::vector<GLint>{0, 0, width(), height()}));
    endFrame();
}

TEST_F(RendererGLTest, ScreenProjectionPutsPixelsFromTheTopLeft) {
    beginFrame();
    ofSetColor(255, 0, 0);
    ofCircle(100, 200, 4);
    EXPECT_EQ(pixel(100, 200), ofColor(255, 0, 0));
    // The mirrored position, y = 885 in a window 1085 high, would be red if the projection had its
    // y axis the other way up.
    EXPECT_EQ(pixel(100, height() - 200), grey200);
    endFrame();
}

TEST_F(RendererGLTest, CircleIsAClosedStripOf21PointsOutlinedAndAFanFilled) {
    // Twenty segments of 18 degrees need 21 points when the last repeats the first. The comparison
    // of the two ends below is exact, so the closing point has to be the same value, not one
    // computed nearly equal.
    ASSERT_EQ(renderer->getCirclePolyline().size(), 21u);
    EXPECT_EQ(renderer->getCirclePolyline().front(), renderer->getCirclePolyline().back());

    const float cx = 385, cy = 542, r = 200;
    const ofColor blue(0, 0, 255);
    beginFrame();
    ofSetColor(blue);
    ofNoFill();
    ofCircle(cx, cy, r);
    // The centre stays grey, which shows that the circle was outlined and not filled.
    EXPECT_EQ(pixel(int(cx), int(cy)), grey200);
    // The closing segment from 342 to 360 degrees exists (a strip of 20 points would miss it).
    const double a = 342 * M_PI / 180;
    // This is the middle of the closing segment, the average of the points at 342 and 360 degrees:
    // about (580, 511) for this centre and radius.
    EXPECT_TRUE(near(int(std::lround(cx + r * (std::cos(a) + 1) / 2)),
                     int(std::lround(cy + r * std::sin(a) / 2)), blue));
    // A chord between two points lies inside the true circle: the mid-point of 90..108 degrees.
    const double b = 99 * M_PI / 180, chord = r * std::cos(9 * M_PI / 180);
    // The chord's middle is 200 * cos(9°) = 197.5 from the centre, at about (354, 737). A true arc
    // would pass some 2.5 pixels further out, beyond the one pixel near() allows, so this tells
    // the 20-sided outline from a smooth circle.
    EXPECT_TRUE(near(int(std::lround(cx + chord * std::cos(b))), int(std::lround(cy + chord * std::sin(b))),
                     blue));

    ofFill();
    ofSetColor(0, 255, 0);
    ofCircle(cx, cy, r);
    EXPECT_EQ(pixel(int(cx), int(cy)), ofColor(0, 255, 0));
    // One of the polygon's points lies at 0 degrees, so the fill reaches the full radius on this
    // side: x = 580 is inside and x = 590 outside.
    EXPECT_EQ(pixel(int(cx + r - 5), int(cy)), ofColor(0, 255, 0));
    EXPECT_EQ(pixel(int(cx + r + 5), int(cy)), grey200);
    endFrame();
}

TEST_F(RendererGLTest, LinesAreOnePixelWideWhateverTheLineWidth) {
    beginFrame();
    // A width other than 1 is asked for, so that the counts below would come to about 5 if it
    // reached the rasteriser.
    ofSetLineWidth(5);
    ofSetColor(0, 0, 0);
    ofLine(100, 50, 0, 300, 50, 0);
    ofLine(ofVec3f(400, 100, 0), ofVec3f(600, 300, 0));
    const ofColor black(0, 0, 0);
    int horizontal = 0, diagonal = 0;
    // Each scan goes down a single column across its line: x = 200 meets the horizontal line at y
    // = 50, and x = 500 meets the diagonal near y = 200. A diagonal at 45 degrees also covers one
    // pixel per column when it is one pixel wide.
    for (int y = 40; y <= 60; ++y) horizontal += pixel(200, y) == black;
    for (int y = 150; y <= 250; ++y) diagonal += pixel(500, y) == black;
    EXPECT_EQ(horizontal, 1);
    EXPECT_EQ(diagonal, 1);
    endFrame();
}

TEST_F(RendererGLTest, WireframeMeshDrawsTriangleEdgesInTheCurrentColour) {
    ofMesh mesh = quad(100, 100, 300, 300);
    beginFrame();
    ofSetColor(255, 0, 0);
    mesh.drawWireframe();
    const ofColor red(255, 0, 0);
    EXPECT_TRUE(near(200, 100, red));  // top edge
    EXPECT_TRUE(near(200, 200, red));  // the shared diagonal
    // This point is well away from the three edges of its triangle, so it turns red if the faces
    // are filled instead of outlined.
    EXPECT_EQ(pixel(250, 150), grey200);                          // inside a triangle
    // The mesh has neither colours nor texture coordinates, so the program that uses neither must
    // be current.
    EXPECT_EQ(renderer->getCurrentShader(), &renderer->defaultNoTexNoColor());
    // With the style filled, the polygon mode goes back to fill.
    GLint mode[2];
    // The query can write two values, for front and back faces, so the array has room for both.
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);
    // The same point that stayed grey under the wireframe is now filled, so the restored polygon
    // mode is confirmed by drawing as well as by the query.
    mesh.drawFaces();
    EXPECT_EQ(pixel(250, 150), red);
    endFrame();
}

TEST_F(RendererGLTest, OutlinedStyleLeavesPolygonModeLineUntilAFilledPrimitive) {
    ofMesh mesh = quad(100, 100, 300, 300);
    beginFrame();
    ofNoFill();
    // The wireframe call puts GL_FILL back when the style is filled, as the test above shows. With
    // ofNoFill() in force it leaves GL_LINE, so code that fills must not assume the mode.
    mesh.drawWireframe();
    GLint mode[2];
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_LINE);
    // A filled circle sets GL_FILL for itself and is filled.
    ofFill();
    ofSetColor(0, 0, 255);
    ofCircle(500, 500, 20);
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);
    EXPECT_EQ(pixel(500, 500), ofColor(0, 0, 255));
    endFrame();
}

TEST_F(RendererGLTest, MeshWithMoreNormalsThanVerticesDraws) {
    ofMesh mesh = quad(100, 100, 300, 300);
    mesh.addNormals(mesh.getFaceNormals(false));  // one per index: 6 normals for 4 vertices
    // With the six face normals this makes 106 normals for 4 vertices. The indices run from 0 to
    // 3, so the draw needs no normal past the fourth.
    mesh.addNormals(std::vector<ofVec3f>(100, ofVec3f(0, 0, 1)));
    ASSERT_GT(mesh.getNumNormals(), mesh.getNumVertices());
    beginFrame();
    ofSetColor(0, 128, 0);
    mesh.drawFaces();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // One pixel in each triangle, then one to the right of the square: the surplus normals must
    // neither suppress nor distort the geometry.
    EXPECT_EQ(pixel(150, 250), ofColor(0, 128, 0));
    EXPECT_EQ(pixel(250, 150), ofColor(0, 128, 0));
    EXPECT_EQ(pixel(350, 150), grey200);
    endFrame();
}

// Counts the four-float uniform uploads to one location by standing in for GLEW's entry point
// while it lives: the product carries no hook for it.
class Uniform4fCounter {
public:
    // GLEW calls glUniform4f through this global pointer, so replacing it catches calls from the
    // whole program. The driver's function is saved before the swap because counting() forwards to
    // it. One counter may live at a time: a second would save counting() as the original, which
    // would then call itself without end.
    explicit Uniform4fCounter(GLint location) {
        watched = location;
        count = 0;
        original = __glewUniform4f;
        __glewUniform4f = counting;
    }
    // Restoring the pointer in the destructor also covers a test that returns early from a failed
    // assertion.
    ~Uniform4fCounter() { __glewUniform4f = original; }
    int uploads() const { return count; }

private:
    // It must be static and have GL's calling convention, as GLEW's pointer has no place for an
    // object. That is why the state it uses is static too.
    static void GLAPIENTRY counting(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3) {
        // Matches by location number alone, whichever program is in use. Locations belong to a
        // program, so the count is meaningful while the watched program stays current.
        count += location == watched;
        // The call is passed on, so the driver's state stays right and the value can be read back
        // at the end of the test.
        original(location, v0, v1, v2, v3);
    }
    static inline PFNGLUNIFORM4FPROC original = nullptr;
    static inline GLint watched = -1;
    static inline int count = 0;
};

TEST_F(RendererGLTest, ColourUniformIsSentOnlyWhenTheColourChanges) {
    beginFrame();
    ofSetColor(0, 0, 0);
    const ofShader& shader = *renderer->getCurrentShader();
    // Counting starts after black has been set, so the first change below is upload number 1.
    const Uniform4fCounter globalColor(shader.getUniformLocation("globalColor"));
    ofSetColor(10, 20, 30);
    EXPECT_EQ(globalColor.uploads(), 1);
    ofSetColor(10, 20, 30);
    // Alpha 255 is what the three-argument form implies, so this is the same colour by another
    // route and must not be sent.
    ofSetColor(ofColor(10, 20, 30, 255));
    ofCircle(50, 50, 5);  // same program: nothing re-sent
    EXPECT_EQ(globalColor.uploads(), 1);
    // A change of one level in one component is enough to send the colour again.
    ofSetColor(11, 20, 30);
    EXPECT_EQ(globalColor.uploads(), 2);
    float v[4];
    glGetUniformfv(shader.getProgram(), shader.getUniformLocation("globalColor"), v);
    EXPECT_FLOAT_EQ(v[0], 11.f / 255.f);
    EXPECT_FLOAT_EQ(v[3], 1.f);
    endFrame();
}

TEST_F(RendererGLTest, ShadersReceiveExactlyTheStacksMatrices) {
    // The built-in programs only use the combined matrix, so a program that reads all four
    // matrices stands in for them; then the default program after a switch.
    ofShader all;
    // The shader uses each of the four matrices in its output, since the linker may drop a uniform
    // that affects nothing and its location would then be -1.
    ASSERT_TRUE(all.setupShaderFromSource(GL_VERTEX_SHADER, "#version 150\n"
        "uniform mat4 projectionMatrix; uniform mat4 modelViewMatrix; uniform mat4 textureMatrix; "
        "uniform mat4 modelViewProjectionMatrix; in vec4 position; out vec4 v; "
        "void main() { v = projectionMatrix[0] + modelViewMatrix[1] + textureMatrix[2]; "
        "gl_Position = modelViewProjectionMatrix * position; }"));
    ASSERT_TRUE(all.setupShaderFromSource(GL_FRAGMENT_SHADER, "#version 150\n"
        "in vec4 v; out vec4 fragColor; void main() { fragColor = v; }"));
    // Attribute bindings take effect at the next link, so they have to be set before
    // linkProgram().
    all.bindDefaults();
    ASSERT_TRUE(all.linkProgram());

    const ofMatrixStack& stack = renderer->getMatrixStack();
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        // Looked up on each call, because the current program changes during the test.
        const ofShader& s = *renderer->getCurrentShader();
        const std::pair<const char*, const ofMatrix4x4*> expected[] = {
            {"modelViewMatrix", &stack.getModelViewMatrix()},
            {"projectionMatrix", &stack.getProjectionMatrix()},
            {"textureMatrix", &stack.getTextureMatrix()},
            {"modelViewProjectionMatrix", &stack.getModelViewProjectionMatrix()}};
        int active = 0;
        for (const auto& [name, matrix] : expected) {
            if (s.getUniformLocation(name) == -1) continue;  // not used by this program
            ++active;
            EXPECT_EQ(uniformMatrix(s, name), *matrix) << name;
        }
        // Guards the skip above: without this count, a program in which no matrix was found would
        // pass with nothing compared.
        EXPECT_EQ(active, &s == &all ? 4 : 1);
    };
    beginFrame();
    // GL writes uniforms to the program in use, so the program is started before the renderer is
    // told about it.
    all.begin();
    renderer->beginCustomShader(all);
    check("after the program starts");
    ofPushMatrix();
    ofTranslate(1, 2, 3);
    ofRotateX(30);
    ofScale(2, 2, 2);
    check("after model-view changes");
    // A pop changes the matrix as much as a translation does, so the restored values must reach
    // the program too.
    ofPopMatrix();
    check("after a pop");
    ofSetMatrixMode(OF_MATRIX_TEXTURE);
    ofScale(0.5f, 0.25f, 1);
    // Later transforms apply to the selected matrix, so the mode has to return to model-view
    // before the next step.
    ofSetMatrixMode(OF_MATRIX_MODELVIEW);
    check("after a texture-matrix change");

    // What a camera does between begin and end.
    ofPushView();
    ofViewport(ofRectangle(0, 0, 770, 1085));
    ofSetOrientation(OF_ORIENTATION_DEFAULT, false);
    ofMatrix4x4 projection;
    // With a 60 degree field of view and a height of 1085, the distance at which the view is
    // exactly as high as the window is 542.5 / tan(30°) = 939.6376. The near and far planes are a
    // hundredth and ten times that, and the translation below moves the scene back by it.
    projection.makePerspectiveMatrix(60, 770.0 / 1085.0, 9.396376, 9396.376);
    ofSetMatrixMode(OF_MATRIX_PROJECTION);
    ofLoadMatrix(projection);
    ofSetMatrixMode(OF_MATRIX_MODELVIEW);
    ofLoadMatrix(ofMatrix4x4::newTranslationMatrix(ofVec3f(0, 0, -939.6376f)));
    check("inside the camera");
    // Exact equality: the stack must hold the projection as loaded, with no flip or orientation
    // multiplied in.
    EXPECT_EQ(stack.getProjectionMatrix(), projection);
    // One call restores viewport, projection and model-view together, and the check after it shows
    // that the program receives them again.
    ofPopView();
    check("after the camera");

    // Back to the built-in programs: the new program receives the matrices too.
    renderer->endCustomShader();
    // From here check() expects one active matrix, the combined one, which had to be sent on the
    // switch although the stack itself had not changed.
    ASSERT_EQ(renderer->getCurrentShader(), &renderer->defaultNoTexNoColor());
    check("after switching to the default program");
    ofTranslate(5, 0, 0);
    check("after a translation in the default program");
    endFrame();
}

TEST_F(RendererGLTest, ProgramFollowsVertexColoursAndTextureTarget) {
    beginFrame();
    ofSetColor(0, 255, 0);
    ofVbo vbo;
    const ofVec3f verts[3] = {{100, 100, 0}, {300, 100, 0}, {100, 300, 0}};
    const ofFloatColor red[3] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};
    vbo.setVertexData(verts, 3, GL_STATIC_DRAW);
    vbo.setColorData(red, 3, GL_STATIC_DRAW);
    // The drawing colour is green and the vertices are red, so the pixel read below tells which of
    // the two the chosen program used.
    renderer->draw(vbo, GL_TRIANGLES, 0, 3);
    EXPECT_EQ(renderer->getCurrentShader(), &renderer->defaultNoTexColor());
    EXPECT_EQ(pixel(150, 150), ofColor(255, 0, 0));  // vertex colour, not the drawing colour

    struct Case {
        const char* name;
        bool colors;
        // The value -1 means no texture. It must select the untextured program even though the
        // loop announces texture coordinates.
        int target;
        const ofShader& expected;
    } cases[] = {{"2D, colours", true, GL_TEXTURE_2D, renderer->defaultTex2DColor()},
                 {"2D", false, GL_TEXTURE_2D, renderer->defaultTex2DNoColor()},
                 {"rectangle, colours", true, GL_TEXTURE_RECTANGLE, renderer->defaultTexColor()},
                 {"rectangle", false, GL_TEXTURE_RECTANGLE, renderer->defaultTexNoColor()},
                 {"no texture", false, -1, renderer->defaultNoTexNoColor()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer->enableTextureTarget(c.target);
        // Texture coordinates are on for each case, so the target and the colour flag alone decide
        // which program is chosen.
        renderer->setAttributes(true, c.colors, true, false);
        EXPECT_EQ(renderer->getCurrentShader(), &c.expected);
        // Turned off again before the next case, since a target left enabled would also affect the
        // check after the loop.
        renderer->disableTextureTarget(c.target);
    }
    // Texture coordinates without a bound texture: no texture program.
    renderer->setAttributes(true, false, true, false);
    EXPECT_EQ(renderer->getCurrentShader(), &renderer->defaultNoTexNoColor());
    endFrame();
}

TEST_F(RendererGLTest, BlendModesSetEquationAndFactors) {
    struct Case {
        ofBlendMode mode;
        bool enabled;
        // With GL_FUNC_REVERSE_SUBTRACT the weighted source is taken away from the framebuffer
        // colour. With GL_FUNC_ADD the two weighted colours are summed.
        GLint equation, src, dst;
    } cases[] = {{OF_BLENDMODE_ALPHA, true, GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
                 {OF_BLENDMODE_ADD, true, GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE},
                 {OF_BLENDMODE_SUBTRACT, true, GL_FUNC_REVERSE_SUBTRACT, GL_SRC_ALPHA, GL_ONE},
                 {OF_BLENDMODE_MULTIPLY, true, GL_FUNC_ADD, GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA},
                 {OF_BLENDMODE_SCREEN, true, GL_FUNC_ADD, GL_ONE_MINUS_DST_COLOR, GL_ONE},
                 {OF_BLENDMODE_DISABLED, false, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        ofEnableBlendMode(c.mode);
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, c.enabled);
        // With blending off the equation and factors have no effect, so the zeros in the last row
        // are placeholders and are not compared.
        if (!c.enabled) continue;
        GLint equation, src, dst;
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
        glGetIntegerv(GL_BLEND_SRC_RGB, &src);
        glGetIntegerv(GL_BLEND_DST_RGB, &dst);
        EXPECT_EQ(equation, c.equation);
        EXPECT_EQ(src, c.src);
        EXPECT_EQ(dst, c.dst);
    }
    // An unknown mode leaves the state alone.
    ofEnableBlendMode(OF_BLENDMODE_ADD);
    // Additive mode was set just before, so a fallback to alpha blending would show as a different
    // destination factor.
    renderer->setBlendMode(ofBlendMode(9));
    GLint dst;
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(dst, GL_ONE);

    // Half-transparent red over white, with alpha blending.
    ofEnableAlphaBlending();
    beginFrame();
    ofClear(255, 255, 255, 255);
    ofSetColor(255, 0, 0, 128);
    ofCircle(300, 300, 20);
    const ofColor blended = pixel(300, 300);
    EXPECT_EQ(blended.r, 255);
    // Alpha 128/255 leaves 127/255 of the white: 255 * 127 / 255 = 127 for green and blue, while
    // red is 255 in both colours and stays there. The tolerance of 1 allows for rounding in the
    // driver.
    EXPECT_NEAR(blended.g, 127, 1);
    EXPECT_NEAR(blended.b, 127, 1);
    endFrame();
}

TEST_F(RendererGLTest, ClearResetsDepthToo) {
    beginFrame();
    ofEnableDepthTest();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    ofSetColor(255, 0, 0);
    ofCircle(300, 300, 0, 30);  // drawn at depth ...
    // This leaves a depth nearer than 0 at the tested pixel, so the blue circle at depth 0 would
    // be rejected if that value survived the clear.
    ofCircle(300, 300, 50, 30);  // ... and nearer
    ofClear(255, 255, 250, 255);
    ofSetColor(0, 0, 255);
    ofCircle(300, 300, 0, 30);  // passes only if the depth buffer was cleared too
    EXPECT_EQ(pixel(300, 300), ofColor(0, 0, 255));
    // Depth testing is context state, so it is switched off before the frame ends.
    ofDisableDepthTest();
    endFrame();
}

TEST_F(RendererGLTest, ProgramAndBufferFailuresAreLoggedAndLeaveNothingLoaded) {
    // Compiling: verbose success lines, and a broken source logs the failure then the driver's info log.
    const ofLogLevel level = ofGetLogLevel();
    // The success line is logged at verbose level. The earlier level is put back right after the
    // compile.
    ofSetLogLevel(OF_LOG_VERBOSE);
    ofShader unlinkable;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(unlinkable.setupShaderFromSource(GL_VERTEX_SHADER, "#version 150\n"
        "in vec4 position; void main() { gl_Position = position; }"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[verbose] ofShader: setupShaderFromSource(): GL_VERTEX_SHADER shader compiled\n");
    ofSetLogLevel(level);

    ofShader broken;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(broken.setupShaderFromSource(GL_FRAGMENT_SHADER, "#version 150\nnot a shader"));
    std::string err = testing::internal::GetCapturedStderr();
    const std::string compileLine =
        "[ error ] ofShader: setupShaderFromSource(): GL_FRAGMENT_SHADER shader failed to compile\n";
    // Only the start is compared exactly, because the info log that follows is worded by the
    // driver. The length check then requires that some text follows the prefix of the second line.
    EXPECT_EQ(err.substr(0, compileLine.size()), compileLine);
    EXPECT_GT(err.size(), compileLine.size() + std::string("[ error ] ofShader: \n").size()) << err;
    EXPECT_EQ(broken.getShader(GL_FRAGMENT_SHADER), 0u);

    // Linking: nothing compiled, then a fragment stage without main().
    testing::internal::CaptureStderr();
    // The failed compile left this object with no shaders, so bindDefaults() and linkProgram()
    // each log their own error.
    broken.bindDefaults();
    EXPECT_FALSE(broken.linkProgram());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[ error ] ofShader: bindDefaults(): trying to link GLSL program, but no shaders created yet\n"
              "[ error ] ofShader: linkProgram(): trying to link GLSL program, but no shaders created yet\n");
    // This stage compiles, because a missing main() is an error at link time and not at compile
    // time.
    ASSERT_TRUE(unlinkable.setupShaderFromSource(GL_FRAGMENT_SHADER, "#version 150\n"
        "out vec4 fragColor; void paint() { fragColor = vec4(1.0); }"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(unlinkable.linkProgram());
    err = testing::internal::GetCapturedStderr();
    // rfind() with position 0 can match at the very start alone, so this tests for a prefix and
    // leaves the driver's text after it open.
    EXPECT_EQ(err.rfind("[ error ] ofShader: checkProgramLinkStatus(): program failed to link\n", 0), 0u) << err;
    EXPECT_FALSE(unlinkable.isLoaded());

    // Beginning a program that is not loaded changes nothing.
    beginFrame();
    GLint before = 0, after = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &before);
    testing::internal::CaptureStderr();
    unlinkable.begin();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[ error ] ofShader: begin(): couldn't begin, shader not loaded\n");
    glGetIntegerv(GL_CURRENT_PROGRAM, &after);
    EXPECT_EQ(after, before);
    endFrame();

    // A vertex buffer ignores a mesh without vertices.
    ofVbo vbo;
    // Warnings, like verbose lines, are captured from standard output. Errors are captured from
    // standard error.
    testing::internal::CaptureStdout();
    vbo.setMesh(ofMesh(), GL_STATIC_DRAW);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[warning] ofVbo: setMesh(): ignoring mesh with no vertices\n");
    EXPECT_FALSE(vbo.getIsAllocated());

    // Unknown mesh enumerations fall back to fill and triangles.
    testing::internal::CaptureStderr();
    // The casts make values outside the enumerations, and both calls must log the number they were
    // given and still return a usable GL constant.
    EXPECT_EQ(ofGetGLPolyMode(ofPolyRenderMode(9)), GLenum(GL_FILL));
    EXPECT_EQ(ofGetGLPrimitiveMode(ofPrimitiveMode(42)), GLenum(GL_TRIANGLES));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[ error ] ofGetGLPolyMode(): unknown OF poly mode 9, returning GL_FILL\n"
              "[ error ] ofGetGLPrimitiveMode(): unknown OF primitive mode 42, returning GL_TRIANGLES\n");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The shared buffer of general meshes takes only what differs from what it holds: a second draw
// of an unchanged mesh (or of a copy of it) uploads nothing, a change uploads the changed array
// again, and a mesh drawn after another one is uploaded again. The pixels show the current data.
TEST_F(RendererGLTest, MeshUploadsOnlyWhatChangedSinceTheLastUpload) {
    ofMesh mesh = quad(100, 100, 300, 300);
    // It has as many vertices and indices as the first mesh, so a difference must be found in the
    // contents and not in the sizes.
    const ofMesh other = quad(400, 400, 500, 500);
    // Measures the growth of a running total that ofVbo keeps for its buffers, so the meshes need
    // no counter of their own.
    const auto drawnBytes = [&](ofMesh& m) {
        const std::uint64_t before = ofVbo::getBytesUploaded();
        ofSetColor(0, 128, 0);
        m.drawFaces();
        return ofVbo::getBytesUploaded() - before;
    };
    const std::uint64_t vertexBytes = 4 * sizeof(ofVec3f), indexBytes = 6 * sizeof(unsigned int);

    beginFrame();
    EXPECT_EQ(drawnBytes(mesh), vertexBytes + indexBytes);
    EXPECT_EQ(drawnBytes(mesh), 0u);
    // A separate object with equal contents: the zero below shows that data is compared, not the
    // mesh's identity.
    ofMesh copy = mesh;
    EXPECT_EQ(drawnBytes(copy), 0u);
    EXPECT_EQ(pixel(150, 250), ofColor(0, 128, 0));
    endFrame();

    beginFrame();
    for (ofVec3f& v : mesh.getVertices()) v += ofVec3f(300, 0, 0);  // now 400..600 wide
    // The positions were edited in place and the indices left alone, so 4 vertices are sent and no
    // index.
    EXPECT_EQ(drawnBytes(mesh), vertexBytes);
    EXPECT_EQ(pixel(150, 250), grey200);
    EXPECT_EQ(pixel(450, 250), ofColor(0, 128, 0));
    endFrame();

    beginFrame();
    ofMesh second = other;
    EXPECT_EQ(drawnBytes(second), vertexBytes + indexBytes);
    // This mesh has not changed since its last draw, but the other one has replaced it in the
    // shared buffer, so both arrays go up again.
    EXPECT_EQ(drawnBytes(mesh), vertexBytes + indexBytes);
    EXPECT_EQ(pixel(450, 250), ofColor(0, 128, 0));
    mesh.addVertex({0, 0, 0});
    // The added vertex makes the whole array of five go up, not just the new element. No index
    // refers to it, so the indices are unchanged and are not sent.
    EXPECT_EQ(drawnBytes(mesh), 5 * sizeof(ofVec3f));
    endFrame();
}
