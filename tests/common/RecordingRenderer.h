// A renderer test double: records the calls that the camera and the scene drawing make, so that
// their effect can be checked without a window. A RecordingRenderer::Guard makes a new one the current
// renderer for the guard's lifetime.
#pragma once

#include "ofBaseRenderer.h"
#include "ofGraphics.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

class RecordingRenderer : public ofBaseRenderer {
public:
    struct Line {
        ofVec3f from, to;
        ofColor color;  // the colour set when the line was drawn
    };
    struct Circle {
        ofVec3f centre;
        float radius;
        ofColor color;
        bool filled;
    };

    // What ofGetCurrentViewport() and ofIsVFlipped() answer.
    ofRectangle currentViewport{0, 0, 770, 1085};
    bool vFlipped = true;

    std::vector<std::string> calls;  // every recorded call, in order, as "name arg arg ..."
    std::vector<Line> lines;
    std::vector<Circle> circles;
    std::vector<ofMatrix4x4> loadedMatrices;
    ofColor color;
    bool filled = true;

    const std::string& getType() override {
        static const std::string type = "Recording";
        return type;
    }

    void pushView() override { log("pushView"); }
    void popView() override { log("popView"); }
    void viewport(float x, float y, float w, float h, bool vflip) override {
        log("viewport", {x, y, w, h, float(vflip)});
    }
    void setOrientation(ofOrientation o, bool vFlip) override {
        vFlipped = vFlip;
        log("setOrientation", {float(o), float(vFlip)});
    }
    ofRectangle getCurrentViewport() override { return currentViewport; }
    bool isVFlipped() const override { return vFlipped; }

    void pushMatrix() override { log("pushMatrix"); }
    void popMatrix() override { log("popMatrix"); }
    void translate(float x, float y, float z) override { log("translate", {x, y, z}); }
    void rotateX(float degrees) override { log("rotateX", {degrees}); }
    void matrixMode(ofMatrixMode mode) override { log("matrixMode", {float(mode)}); }
    void loadMatrix(const ofMatrix4x4& m) override {
        loadedMatrices.push_back(m);
        log("loadMatrix");
    }
    void loadMatrix(const float* m) override { loadMatrix(ofMatrix4x4(m)); }

    void setFillMode(ofFillFlag fill) override {
        filled = fill == OF_FILLED;
        log("setFillMode", {float(fill)});
    }
    void setColor(int r, int g, int b, int a) override {
        color = ofColor(r, g, b, a);
        log("setColor", {float(r), float(g), float(b), float(a)});
    }
    void clear(float r, float g, float b, float a) override { log("clear", {r, g, b, a}); }
    void drawLine(float x1, float y1, float z1, float x2, float y2, float z2) override {
        lines.push_back({{x1, y1, z1}, {x2, y2, z2}, color});
        log("drawLine", {x1, y1, z1, x2, y2, z2});
    }
    void drawCircle(float x, float y, float z, float radius) override {
        circles.push_back({{x, y, z}, radius, color, filled});
        log("drawCircle", {x, y, z, radius});
    }
    void draw(ofMesh& mesh, ofPolyRenderMode mode, bool, bool, bool) override {
        log("drawMesh", {float(mode), float(mesh.getNumVertices())});
    }

    // Makes a new recorder current; the previous renderer comes back when the guard dies.
    class Guard {
    public:
        Guard() : renderer(std::make_shared<RecordingRenderer>()), previous(ofGetCurrentRenderer()) {
            ofSetCurrentRenderer(renderer, false);
        }
        ~Guard() { ofGetCurrentRenderer() = previous; }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        RecordingRenderer* operator->() const { return renderer.get(); }
        RecordingRenderer& operator*() const { return *renderer; }

    private:
        std::shared_ptr<RecordingRenderer> renderer;
        std::shared_ptr<ofBaseRenderer> previous;
    };

private:
    void log(const std::string& name, std::initializer_list<float> args = {}) {
        std::ostringstream out;
        out << name;
        for (float a : args) out << ' ' << a;
        calls.push_back(out.str());
    }
};
