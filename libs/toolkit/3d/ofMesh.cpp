#include "ofMesh.h"

#include "ofBaseRenderer.h"
#include "ofGraphics.h"
#include "ofHugePages.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>

namespace {
// Double constants: the ring angle is taken in double precision, the segment angle in single.
constexpr double meshPi = 3.141592653589793;
constexpr double meshTwoPi = 6.283185307179586;
}  // namespace

namespace {

// One counter for every mesh, so that a stamp never names two different contents.
std::atomic<std::uint64_t> lastStamp{0};

std::uint64_t freshStamp() {
    return lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Arrays from this size on are worth huge pages (a 2 MiB page is the unit).
constexpr std::size_t hugePageBytes = std::size_t(2) << 20;

// Reserves room and asks for huge pages on the whole 2 MiB pages inside the allocation. The
// advice is only a hint: where the kernel refuses it (no transparent huge pages, or another
// system), the memory simply stays in small pages, so the result is ignored.
template <class T>
void reserveLarge(std::vector<T>& array, std::size_t total) {
    if (total <= array.capacity()) return;
    array.reserve(total);
    const std::size_t bytes = array.capacity() * sizeof(T);
    if (bytes < 2 * hugePageBytes) return;
    ofAdviseHugePages(array.data(), bytes);
}

// Room for `extra` more elements, growing geometrically when the caller did not reserve.
template <class T>
void makeRoom(std::vector<T>& array, std::size_t extra) {
    const std::size_t needed = array.size() + extra;
    if (needed > array.capacity()) reserveLarge(array, std::max(needed, 2 * array.capacity()));
}

// Appends make(source[i]) for each i < amt. The source may be a run of the array itself, as
// for std::vector::insert: once the array has grown, the run is read where it then lies.
template <class T, class Make>
void appendEach(std::vector<T>& array, const T* source, int amt, Make make) {
    if (amt <= 0) return;
    const std::less<const T*> before;
    const T* first = array.data();
    const bool own = !before(source, first) && before(source, first + array.size());
    const std::size_t offset = own ? std::size_t(source - first) : 0;
    makeRoom(array, std::size_t(amt));
    if (own) source = array.data() + offset;
    for (int i = 0; i < amt; ++i) array.push_back(make(source[i]));
}

}  // namespace

void ofMesh::markArray(bool& changed, std::uint64_t& stamp) {
    changed = true;
    facesDirty = true;
    stamp = freshStamp();
}

void ofMesh::setMode(ofPrimitiveMode m) {
    mode = m;
    // The buffers do not hold the mode, so the stamp stays.
    indicesChanged = true;
}

void ofMesh::addVertex(const ofVec3f& v) {
    settleFaceNormals();
    vertices.push_back(v);
    markArray(vertsChanged, stamps.vertices);
}

void ofMesh::addVertices(const ofVec3f* verts, int amt) {
    settleFaceNormals();
    appendEach(vertices, verts, amt, [](const ofVec3f& v) { return v; });
    markArray(vertsChanged, stamps.vertices);
}

void ofMesh::addVertices(const ofVec3f* verts, int amt, float scale, const ofVec3f& offset) {
    settleFaceNormals();
    appendEach(vertices, verts, amt, [&](const ofVec3f& v) {
        const ofVec3f scaled = v * scale;
        return scaled + offset;
    });
    markArray(vertsChanged, stamps.vertices);
}

void ofMesh::addNormals(const std::vector<ofVec3f>& norms) {
    settleFaceNormals();
    normals.insert(normals.end(), norms.begin(), norms.end());
    markArray(normalsChanged, stamps.normals);
}

void ofMesh::addTexCoord(const ofVec2f& t) {
    texCoords.push_back(t);
    markArray(texCoordsChanged, stamps.texCoords);
}

void ofMesh::addIndex(unsigned int i) {
    settleFaceNormals();
    indices.push_back(i);
    markArray(indicesChanged, stamps.indices);
}

void ofMesh::addIndices(const unsigned int* inds, int amt) {
    settleFaceNormals();
    appendEach(indices, inds, amt, [](unsigned int i) { return i; });
    markArray(indicesChanged, stamps.indices);
}

void ofMesh::addIndices(const unsigned int* inds, int amt, unsigned int offset) {
    settleFaceNormals();
    appendEach(indices, inds, amt, [=](unsigned int i) { return i + offset; });
    markArray(indicesChanged, stamps.indices);
}

void ofMesh::reserveVertices(std::size_t total) { reserveLarge(vertices, total); }
void ofMesh::reserveIndices(std::size_t total) { reserveLarge(indices, total); }

void ofMesh::clear() {
    if (!vertices.empty()) markArray(vertsChanged, stamps.vertices);
    if (!colors.empty()) markArray(colorsChanged, stamps.colors);
    if (hasNormals()) markArray(normalsChanged, stamps.normals);
    if (!texCoords.empty()) markArray(texCoordsChanged, stamps.texCoords);
    if (!indices.empty()) markArray(indicesChanged, stamps.indices);
    vertices.clear();
    colors.clear();
    normals.clear();
    faceNormalsDue = false;
    texCoords.clear();
    indices.clear();
    facesDirty = true;
}

std::vector<ofVec3f>& ofMesh::getVertices() {
    settleFaceNormals();
    markArray(vertsChanged, stamps.vertices);
    return vertices;
}

std::vector<unsigned int>& ofMesh::getIndices() {
    settleFaceNormals();
    markArray(indicesChanged, stamps.indices);
    return indices;
}

ofVec3f* ofMesh::getVerticesPointer() {
    settleFaceNormals();
    markArray(vertsChanged, stamps.vertices);
    return vertices.data();
}

ofFloatColor* ofMesh::getColorsPointer() {
    markArray(colorsChanged, stamps.colors);
    return colors.data();
}

ofVec3f* ofMesh::getNormalsPointer() {
    settleFaceNormals();
    markArray(normalsChanged, stamps.normals);
    return normals.data();
}

ofVec2f* ofMesh::getTexCoordsPointer() {
    markArray(texCoordsChanged, stamps.texCoords);
    return texCoords.data();
}

unsigned int* ofMesh::getIndexPointer() {
    settleFaceNormals();
    markArray(indicesChanged, stamps.indices);
    return indices.data();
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

bool ofMesh::hasEnoughForFaceNormals() const {
    // Four, not three: a mesh holding a single triangle gets no normals. Kept as the
    // established behaviour; the application's meshes are far larger.
    return vertices.size() >= 4 && indices.size() >= 4;
}

// Calls emit(normal) once per index, in index order: the face's normal at the first index of
// each triple and at the others too when perVertex, else zero vectors there. Emits nothing
// unless hasEnoughForFaceNormals().
template <class Emit>
void ofMesh::forEachFaceNormal(bool perVertex, Emit emit) const {
    if (!hasEnoughForFaceNormals()) return;
    const std::size_t numVerts = vertices.size();
    const std::size_t count = indices.size();
    std::size_t i = 0;
    for (; i + 2 < count; i += 3) {
        const unsigned int ia = indices[i], ib = indices[i + 1], ic = indices[i + 2];
        ofVec3f n;
        // An index past the vertices is the caller's fault; it leaves that face's normal zero
        // rather than reading outside the array.
        if (ia < numVerts && ib < numVerts && ic < numVerts) {
            const ofVec3f& a = vertices[ia];
            const ofVec3f e1 = vertices[ib] - a;
            const ofVec3f e2 = vertices[ic] - a;
            n = e1.getCrossed(e2);  // right-handed
            const float len = n.length();
            // A degenerate face keeps its zero vector: no division by zero.
            if (len > 0) {
                n /= len;
            }
        }
        emit(n);
        emit(perVertex ? n : ofVec3f());
        emit(perVertex ? n : ofVec3f());
    }
    for (; i < count; ++i) emit(ofVec3f());  // the indices after the last whole triple
}

std::vector<ofVec3f> ofMesh::getFaceNormals(bool perVertex) const {
    std::vector<ofVec3f> result;
    result.reserve(indices.size());
    forEachFaceNormal(perVertex, [&](const ofVec3f& n) { result.push_back(n); });
    return result;
}

void ofMesh::addFaceNormals(bool perVertex) {
    settleFaceNormals();
    faceNormalsDue = hasEnoughForFaceNormals();
    faceNormalsPerVertex = perVertex;
    markArray(normalsChanged, stamps.normals);
}

void ofMesh::settleFaceNormals() const {
    if (!faceNormalsDue) return;
    faceNormalsDue = false;
    reserveLarge(normals, normals.size() + indices.size());
    forEachFaceNormal(faceNormalsPerVertex, [&](const ofVec3f& n) { normals.push_back(n); });
}

const std::vector<ofVec3f>& ofMesh::getNormals() const {
    settleFaceNormals();
    return normals;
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
    mesh.markArray(mesh.vertsChanged, mesh.stamps.vertices);
    mesh.markArray(mesh.normalsChanged, mesh.stamps.normals);
    mesh.markArray(mesh.texCoordsChanged, mesh.stamps.texCoords);
    mesh.markArray(mesh.indicesChanged, mesh.stamps.indices);
    return mesh;
}
