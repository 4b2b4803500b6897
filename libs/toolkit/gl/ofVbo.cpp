/*
 * Keeps mesh arrays in OpenGL buffers and draws them through a vertex array made at the first
 * bind. Data enters through the set and update methods, directly or by way of setMesh and
 * syncMesh, and reaches the driver in allocate or update, which share one running byte count.
 * Beside each buffer stand its allocated size, the stamp of the mesh array it holds and, for the
 * optional arrays, a flag saying whether to use it. Drawing reads those flags again in bind, so
 * switching an array on or off takes effect at the next draw. A context has to be current for
 * everything that uploads, binds or draws.
 */
#include "ofVbo.h"

#include "ofGLPlatform.h"
#include "ofGLProgrammableRenderer.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofShader.h"

#include <GL/glew.h>

#include <algorithm>

// Needs the context still current if any buffer or the vertex array was ever made; an object that
// was never filled or bound makes no OpenGL call here.
ofVbo::~ofVbo() {
    clear();
}

namespace {

// Points one attribute at its buffer, or switches it off when the buffer holds no data.
// `first`: the vertex the attribute starts at.
void pointAttribute(bool used, GLuint buffer, GLuint location, GLint size, GLboolean normalized, GLsizei stride,
                    int first = 0) {
    // The enabled switch and the pointer both belong to the vertex array bound at the moment, so
    // that array must be bound before this is called.
    if (!used) {
        glDisableVertexAttribArray(location);
        return;
    }
    // glVertexAttribPointer records whichever buffer is bound to GL_ARRAY_BUFFER, so this bind has
    // to come first. The last argument is a byte offset into that buffer: first = 10 with a stride
    // of 12 starts at byte 120.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, normalized, stride,
                          reinterpret_cast<const void*>(std::size_t(first) * std::size_t(stride)));
}

std::uint64_t bytesUploaded = 0;  // the frame loop's thread is the only one that draws

}  // namespace

// Summed over all ofVbo objects and not lowered by clear(), so the difference of two readings is
// what was uploaded between them.
std::uint64_t ofVbo::getBytesUploaded() {
    return bytesUploaded;
}

void ofVbo::allocate(unsigned int& id, long bytes, const void* data, int usage, unsigned int target) {
    // A name is generated only once; allocating again gives the same buffer new storage.
    if (id == 0) glGenBuffers(1, &id);
    // The platform chooses the target to upload through. On the web an index upload also unbinds
    // the current vertex array, so uploads belong before bind(), not between bind() and unbind().
    const unsigned int uploadTarget = ofBeginBufferUpload(id, target);
    glBufferData(uploadTarget, bytes, data, usage);
    // Null data only reserves room, so it does not count as uploaded.
    if (data && bytes > 0) bytesUploaded += std::uint64_t(bytes);
    ofEndBufferUpload(uploadTarget);
}

void ofVbo::update(unsigned int id, long offset, long bytes, const void* data, unsigned int target) {
    // The callers have already checked the range against the allocation; what is left to skip is a
    // buffer never made or an empty range.
    if (id == 0 || bytes <= 0) return;
    const unsigned int uploadTarget = ofBeginBufferUpload(id, target);
    glBufferSubData(uploadTarget, offset, bytes, data);
    bytesUploaded += std::uint64_t(bytes);
    ofEndBufferUpload(uploadTarget);
}

void ofVbo::setMesh(const ofMesh& mesh, int usage) {
    setMesh(mesh, usage, true, true, true);
}

void ofVbo::setMesh(const ofMesh& mesh, int usage, bool useColors, bool useTextures, bool useNormals) {
    // Returning here leaves the earlier buffers and flags untouched, so a later draw still shows
    // the previous mesh.
    if (mesh.getNumVertices() == 0) {
        ofLogWarning("ofVbo") << "setMesh(): ignoring mesh with no vertices";
        return;
    }
    setVertexData(mesh.getVerticesPointer(), mesh.getNumVertices(), usage);
    if (mesh.hasColors() && useColors) {
        setColorData(mesh.getColorsPointer(), mesh.getNumColors(), usage);
    } else {
        disableColors();
    }
    // All normals, even more than there are vertices: the attribute only reads one per vertex.
    if (mesh.hasNormals() && useNormals) {
        setNormalData(mesh.getNormalsPointer(), mesh.getNumNormals(), usage);
    } else {
        disableNormals();
    }
    if (mesh.hasTexCoords() && useTextures) {
        setTexCoordData(mesh.getTexCoordsPointer(), mesh.getNumTexCoords(), usage);
    } else {
        disableTexCoords();
    }
    if (mesh.hasIndices()) {
        setIndexData(mesh.getIndexPointer(), mesh.getNumIndices(), usage);
    } else {
        disableIndices();
    }
}

namespace {

// Brings one optional array up to date: switched off when unwanted, uploaded when the buffer
// holds other contents, else just switched on again.
template <class T>
void syncArray(ofVbo& vbo, bool wanted, std::uint64_t stamp, std::uint64_t& held, const T* data, int count,
               int usage, void (ofVbo::*set)(const T*, int, int), void (ofVbo::*enable)(),
               void (ofVbo::*disable)()) {
    // An unwanted array keeps its buffer and its stamp, so wanting it again with the same contents
    // costs no upload.
    if (!wanted) {
        (vbo.*disable)();
    } else if (held != stamp) {
        (vbo.*set)(data, count, usage);
        // Must follow the set call, which resets this same stamp to unknown; stored earlier it
        // would be lost and the array uploaded on each sync.
        held = stamp;
    } else {
        (vbo.*enable)();
    }
}

}  // namespace

void ofVbo::syncMesh(const ofMesh& mesh, int usage, bool useColors, bool useTextures, bool useNormals) {
    if (mesh.getNumVertices() == 0) {
        ofLogWarning("ofVbo") << "syncMesh(): ignoring mesh with no vertices";
        return;
    }
    const ofMesh::Stamps& stamps = mesh.getStamps();
    // Positions have no flag to switch, so only the stamp decides. As in syncArray, the stamp is
    // stored after setVertexData has reset it.
    if (heldVertices != stamps.vertices) {
        setVertexData(mesh.getVerticesPointer(), mesh.getNumVertices(), usage);
        heldVertices = stamps.vertices;
    }
    syncArray(*this, mesh.hasColors() && useColors, stamps.colors, heldColors, mesh.getColorsPointer(),
              mesh.getNumColors(), usage, &ofVbo::setColorData, &ofVbo::enableColors, &ofVbo::disableColors);
    syncArray(*this, mesh.hasNormals() && useNormals, stamps.normals, heldNormals, mesh.getNormalsPointer(),
              mesh.getNumNormals(), usage, &ofVbo::setNormalData, &ofVbo::enableNormals, &ofVbo::disableNormals);
    syncArray(*this, mesh.hasTexCoords() && useTextures, stamps.texCoords, heldTexCoords,
              mesh.getTexCoordsPointer(), mesh.getNumTexCoords(), usage, &ofVbo::setTexCoordData,
              &ofVbo::enableTexCoords, &ofVbo::disableTexCoords);
    syncArray(*this, mesh.hasIndices(), stamps.indices, heldIndices, mesh.getIndexPointer(), mesh.getNumIndices(),
              usage, &ofVbo::setIndexData, &ofVbo::enableIndices, &ofVbo::disableIndices);
}

void ofVbo::setVertexData(const ofVec3f* verts, int total, int usage) {
    // Data set directly matches no mesh stamp, so the next syncMesh uploads again. The other set
    // and update methods do the same for their arrays.
    heldVertices = unknownStamp;
    vertBytes = long(total) * long(sizeof(ofVec3f));
    allocate(vertId, vertBytes, verts, usage, GL_ARRAY_BUFFER);
    totalVerts = total;
}

void ofVbo::setColorData(const ofFloatColor* colors, int total, int usage) {
    heldColors = unknownStamp;
    colorBytes = long(total) * long(sizeof(ofFloatColor));
    allocate(colorId, colorBytes, colors, usage, GL_ARRAY_BUFFER);
    bUsingColors = true;
}

void ofVbo::setNormalData(const ofVec3f* normals, int total, int usage) {
    heldNormals = unknownStamp;
    normalBytes = long(total) * long(sizeof(ofVec3f));
    allocate(normalId, normalBytes, normals, usage, GL_ARRAY_BUFFER);
    bUsingNormals = true;
}

void ofVbo::setTexCoordData(const ofVec2f* texCoords, int total, int usage) {
    heldTexCoords = unknownStamp;
    texCoordBytes = long(total) * long(sizeof(ofVec2f));
    allocate(texCoordId, texCoordBytes, texCoords, usage, GL_ARRAY_BUFFER);
    bUsingTexCoords = true;
}

void ofVbo::setIndexData(const unsigned int* indices, int total, int usage) {
    heldIndices = unknownStamp;
    indexBytes = long(total) * long(sizeof(unsigned int));
    allocate(indexId, indexBytes, indices, usage, GL_ELEMENT_ARRAY_BUFFER);
    // The count drawElementsPerBaseVertex uses for each copy; drawElements takes its count from
    // the caller.
    totalIndices = total;
    bUsingIndices = true;
}

void ofVbo::updateVertexData(const ofVec3f* verts, int total) {
    updateVertexData(verts, 0, total);
    totalVerts = total;
}

// Leaves totalVerts alone, unlike the overload without `first`. With 12-byte vertices and 1200
// bytes allocated, first = 90 and total = 10 end exactly at 1200 and are written; total = 11 would
// end at 1212 and is skipped.
void ofVbo::updateVertexData(const ofVec3f* verts, int first, int total) {
    heldVertices = unknownStamp;
    const long offset = long(first) * long(sizeof(ofVec3f));
    const long bytes = long(total) * long(sizeof(ofVec3f));
    if (first >= 0 && total >= 0 && offset + bytes <= vertBytes) update(vertId, offset, bytes, verts, GL_ARRAY_BUFFER);
}

void ofVbo::updateColorData(const ofFloatColor* colors, int total) {
    heldColors = unknownStamp;
    const long bytes = long(total) * long(sizeof(ofFloatColor));
    // Does not touch bUsingColors: an array that was switched off stays off after the update.
    if (bytes <= colorBytes) update(colorId, 0, bytes, colors, GL_ARRAY_BUFFER);
}

void ofVbo::updateNormalData(const ofVec3f* normals, int total) {
    heldNormals = unknownStamp;
    const long bytes = long(total) * long(sizeof(ofVec3f));
    if (bytes <= normalBytes) update(normalId, 0, bytes, normals, GL_ARRAY_BUFFER);
}

void ofVbo::updateTexCoordData(const ofVec2f* texCoords, int total) {
    heldTexCoords = unknownStamp;
    const long bytes = long(total) * long(sizeof(ofVec2f));
    if (bytes <= texCoordBytes) update(texCoordId, 0, bytes, texCoords, GL_ARRAY_BUFFER);
}

void ofVbo::updateIndexData(const unsigned int* indices, int total) {
    heldIndices = unknownStamp;
    const long bytes = long(total) * long(sizeof(unsigned int));
    if (bytes <= indexBytes) update(indexId, 0, bytes, indices, GL_ELEMENT_ARRAY_BUFFER);
    totalIndices = total;
}

void ofVbo::pointAttributes(int first) {
    pointAttribute(true, vertId, ofShader::POSITION_ATTRIBUTE, 3, GL_FALSE, sizeof(ofVec3f), first);
    pointAttribute(bUsingColors, colorId, ofShader::COLOR_ATTRIBUTE, 4, GL_FALSE, sizeof(ofFloatColor), first);
    pointAttribute(bUsingNormals, normalId, ofShader::NORMAL_ATTRIBUTE, 3, GL_TRUE, sizeof(ofVec3f), first);
    pointAttribute(bUsingTexCoords, texCoordId, ofShader::TEXCOORD_ATTRIBUTE, 2, GL_FALSE, sizeof(ofVec2f), first);
    // Each attribute has already recorded its own buffer, so releasing this binding does not
    // disturb them.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ofVbo::bind() {
    if (vaoId == 0) glGenVertexArrays(1, &vaoId);
    glBindVertexArray(vaoId);
    // Done at each bind because the flags may have changed since, and a multi-draw may have left
    // the attributes starting at another vertex.
    pointAttributes(0);
    // Part of the vertex array's state.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, bUsingIndices ? indexId : 0);

    if (auto renderer = ofGetGLProgrammableRenderer()) {
        renderer->setAttributes(true, bUsingColors, bUsingTexCoords, bUsingNormals);
    }
}

void ofVbo::unbind() {
    glBindVertexArray(0);
}

void ofVbo::draw(int drawMode, int first, int total) {
    // `first` and `total` go to OpenGL as given, without a check against totalVerts.
    if (vertId == 0) return;
    bind();
    glDrawArrays(drawMode, first, total);
    unbind();
}

void ofVbo::drawElements(int drawMode, int amt) {
    if (vertId == 0 || indexId == 0) return;
    bind();
    // With an element buffer bound the null pointer means byte offset 0, the start of the index
    // list.
    glDrawElements(drawMode, amt, GL_UNSIGNED_INT, nullptr);
    unbind();
}

void ofVbo::drawElementsPerBaseVertex(int drawMode, const int* baseVertices, int drawCount) {
    if (vertId == 0 || indexId == 0 || drawCount <= 0) return;
    // Both lists only grow. The offsets stay null, so each copy starts at the first index, while
    // the counts are refilled below because totalIndices can change between draws. Base vertices
    // {0, 42, 84} make index 5 read vertices 5, 47 and 89.
    if (drawCounts.size() < std::size_t(drawCount)) {
        drawCounts.resize(std::size_t(drawCount), 0);
        drawOffsets.resize(std::size_t(drawCount), nullptr);
    }
    // Every draw reads the whole index list from its start.
    std::fill(drawCounts.begin(), drawCounts.begin() + drawCount, totalIndices);
    bind();
    // The callback lets a platform without base-vertex draws shift the attributes for each copy
    // instead; it works on the vertex array bound above. The web platform ignores it and draws one
    // merged index list.
    ofMultiDrawElementsBaseVertex(unsigned(drawMode), drawCounts.data(), drawOffsets.data(), drawCount, baseVertices,
                                  [this](int first) { pointAttributes(first); });
    unbind();
}

void ofVbo::clear() {
    // Ids are only non-zero once a context existed.
    for (unsigned int* id : {&vertId, &colorId, &normalId, &texCoordId, &indexId}) {
        if (*id != 0) {
            glDeleteBuffers(1, id);
            *id = 0;
        }
    }
    if (vaoId != 0) {
        glDeleteVertexArrays(1, &vaoId);
        vaoId = 0;
    }
    vertBytes = colorBytes = normalBytes = texCoordBytes = indexBytes = 0;
    // The stamps must go with the buffers: with an old stamp left, syncMesh would take the
    // contents as still held and skip the upload.
    heldVertices = heldColors = heldNormals = heldTexCoords = heldIndices = unknownStamp;
    totalVerts = totalIndices = 0;
    bUsingColors = bUsingNormals = bUsingTexCoords = bUsingIndices = false;
}
