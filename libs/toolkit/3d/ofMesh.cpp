#include "ofMesh.h"

#include "ofBaseRenderer.h"
#include "ofGraphics.h"

#include <cmath>

namespace {
// Double constants: the ring angle is taken in double precision, the segment angle in single.
constexpr double meshPi = 3.141592653589793;
constexpr double meshTwoPi = 6.283185307179586;
}  // namespace

void ofMesh::setMode(ofPrimitiveMode m) {
    mode = m;
    indicesChanged = true;
}

void ofMesh::addVertex(const ofVec3f& v) {
    vertices.push_back(v);
    vertsChanged = true;
    facesDirty = true;
}

void ofMesh::addVertices(const ofVec3f* verts, int amt) {
    if (amt > 0) {
        vertices.insert(vertices.end(), verts, verts + amt);
    }
    vertsChanged = true;
    facesDirty = true;
}

void ofMesh::addNormals(const std::vector<ofVec3f>& norms) {
    normals.insert(normals.end(), norms.begin(), norms.end());
    normalsChanged = true;
    facesDirty = true;
}

void ofMesh::addTexCoord(const ofVec2f& t) {
    texCoords.push_back(t);
    texCoordsChanged = true;
    facesDirty = true;
}

void ofMesh::addIndex(unsigned int i) {
    indices.push_back(i);
    indicesChanged = true;
    facesDirty = true;
}

void ofMesh::addIndices(const unsigned int* inds, int amt) {
    if (amt > 0) {
        indices.insert(indices.end(), inds, inds + amt);
    }
    indicesChanged = true;
    facesDirty = true;
}

namespace {
// Empties one array; its change flag is raised only when it held something.
template <class T>
void clearArray(std::vector<T>& array, bool& changed) {
    if (!array.empty()) {
        changed = true;
        array.clear();
    }
}
}  // namespace

void ofMesh::clear() {
    clearArray(vertices, vertsChanged);
    clearArray(colors, colorsChanged);
    clearArray(normals, normalsChanged);
    clearArray(texCoords, texCoordsChanged);
    clearArray(indices, indicesChanged);
    facesDirty = true;
}

std::vector<ofVec3f>& ofMesh::getVertices() {
    vertsChanged = true;
    facesDirty = true;
    return vertices;
}

std::vector<unsigned int>& ofMesh::getIndices() {
    indicesChanged = true;
    facesDirty = true;
    return indices;
}

namespace {
bool takeFlag(bool& flag) {
    bool was = flag;
    flag = false;
    return was;
}
}  // namespace

bool ofMesh::haveVertsChanged() { return takeFlag(vertsChanged); }
bool ofMesh::haveColorsChanged() { return takeFlag(colorsChanged); }
bool ofMesh::haveNormalsChanged() { return takeFlag(normalsChanged); }
bool ofMesh::haveTexCoordsChanged() { return takeFlag(texCoordsChanged); }
bool ofMesh::haveIndicesChanged() { return takeFlag(indicesChanged); }

std::vector<ofVec3f> ofMesh::getFaceNormals(bool perVertex) const {
    std::vector<ofVec3f> result;
    // Four, not three: a mesh holding a single triangle gets no normals. Kept as the
    // established behaviour; the application's meshes are far larger.
    if (vertices.size() < 4 || indices.size() < 4) {
        return result;
    }
    result.assign(indices.size(), ofVec3f());
    const std::size_t numVerts = vertices.size();
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const unsigned int ia = indices[i], ib = indices[i + 1], ic = indices[i + 2];
        // An index past the vertices is the caller's fault; it leaves that face's normal zero
        // rather than reading outside the array.
        if (ia >= numVerts || ib >= numVerts || ic >= numVerts) {
            continue;
        }
        const ofVec3f& a = vertices[ia];
        const ofVec3f e1 = vertices[ib] - a;
        const ofVec3f e2 = vertices[ic] - a;
        ofVec3f n = e1.getCrossed(e2);  // right-handed
        const float len = n.length();
        // A degenerate face keeps its zero vector: no division by zero.
        if (len > 0) {
            n /= len;
        }
        result[i] = n;
        if (perVertex) {
            result[i + 1] = n;
            result[i + 2] = n;
        }
    }
    return result;
}

void ofMesh::draw(ofPolyRenderMode renderType) {
    if (vertices.empty()) {
        return;
    }
    auto& renderer = ofGetCurrentRenderer();
    if (renderer) {
        renderer->draw(*this, renderType, useColors, useTextures, useNormals);
    }
}

ofMesh ofMesh::sphere(float radius, int res, ofPrimitiveMode mode) {
    ofMesh mesh;
    const ofPrimitiveMode effective =
        mode == OF_PRIMITIVE_TRIANGLES ? OF_PRIMITIVE_TRIANGLES : OF_PRIMITIVE_TRIANGLE_STRIP;
    mesh.setMode(effective);

    const float doubleRes = float(res) * 2.f;
    const float ringStep = float(meshPi / res);
    const float segmentStep = float(meshTwoPi / doubleRes);
    const int nr = int(1 + doubleRes);  // vertices per ring

    if (res >= 0) {
        const std::size_t count = std::size_t(res + 1) * std::size_t(nr);
        mesh.vertices.reserve(count);
        mesh.normals.reserve(count);
        mesh.texCoords.reserve(count);
    }

    // Float counters, as the vertex order and the rounding of the angles depend on them.
    for (float i = 0; i < float(res) + 1; i++) {
        // The product in single precision, the subtraction and the trigonometry in double.
        const double theta = meshPi - double(i * ringStep);
        const float s = float(std::sin(theta));
        const float c = float(std::cos(theta));
        const float v = i / float(res);
        for (float j = 0; j <= doubleRes; j++) {
            const float phi = j * segmentStep;
            const ofVec3f n(s * std::sin(phi), c, s * std::cos(phi));
            mesh.normals.push_back(n);
            mesh.vertices.push_back(n * radius);
            mesh.texCoords.push_back(ofVec2f(j / doubleRes, v));
        }
    }

    if (effective == OF_PRIMITIVE_TRIANGLE_STRIP) {
        // One unbroken strip: each band's last pair runs straight into the next band's first.
        for (int y = 0; y < res; y++) {
            for (int x = 0; x <= 2 * res; x++) {
                mesh.indices.push_back(unsigned(y * nr + x));
                mesh.indices.push_back(unsigned((y + 1) * nr + x));
            }
        }
    } else {
        // The pole bands get one triangle per column, so no triangle has two corners on a pole.
        const float fnr = float(nr);
        for (float iy = 0; iy < float(res); iy++) {
            for (float ix = 0; ix < doubleRes; ix++) {
                if (iy > 0) {
                    mesh.indices.push_back(unsigned(iy * fnr + ix));
                    mesh.indices.push_back(unsigned((iy + 1) * fnr + ix));
                    mesh.indices.push_back(unsigned(iy * fnr + ix + 1));
                }
                if (iy < float(res) - 1) {
                    mesh.indices.push_back(unsigned(iy * fnr + ix + 1));
                    mesh.indices.push_back(unsigned((iy + 1) * fnr + ix));
                    mesh.indices.push_back(unsigned((iy + 1) * fnr + ix + 1));
                }
            }
        }
    }
    mesh.facesDirty = true;
    mesh.vertsChanged = mesh.normalsChanged = mesh.texCoordsChanged = true;
    mesh.indicesChanged = true;
    return mesh;
}
