// ofVbo: one vertex-array object with its vertex buffers (positions, colours, normals, texture
// coordinates, indices). Attribute locations follow ofShader: 0 positions (3 floats), 1 colours
// (4 floats), 2 normals (3 floats, normalised), 3 texture coordinates (2 floats).
// Binding for drawing tells the programmable renderer which attributes are present, and the
// renderer picks its program from that.
#pragma once

#include "ofColor.h"
#include "ofMesh.h"
#include "ofVec2f.h"
#include "ofVec3f.h"

#include <cstdint>
#include <vector>

class ofVbo {
public:
    ofVbo() = default;
    ~ofVbo();
    ofVbo(const ofVbo&) = delete;
    ofVbo& operator=(const ofVbo&) = delete;

    // Uploads every array of the mesh (indices whenever it has any); arrays the mesh lacks are
    // switched off. A mesh without vertices is ignored with a warning. usage: GL_STATIC_DRAW, ...
    void setMesh(const ofMesh& mesh, int usage);
    // Same, with each optional array only when its flag allows it.
    void setMesh(const ofMesh& mesh, int usage, bool useColors, bool useTextures, bool useNormals);
    // Same result as setMesh, but uploads only the arrays whose contents differ from what this
    // buffer last took from a mesh (any mesh: stamps name contents, see ofMesh::getStamps).
    void syncMesh(const ofMesh& mesh, int usage, bool useColors, bool useTextures, bool useNormals);

    // Bytes handed to the driver by every vertex buffer since the program started.
    static std::uint64_t getBytesUploaded();

    // (Re)allocate a buffer and upload into it. Null data makes room only: its contents are
    // undefined until updated, and a software driver keeps no memory for what was never written.
    void setVertexData(const ofVec3f* verts, int total, int usage);
    void setColorData(const ofFloatColor* colors, int total, int usage);
    void setNormalData(const ofVec3f* normals, int total, int usage);
    void setTexCoordData(const ofVec2f* texCoords, int total, int usage);
    void setIndexData(const unsigned int* indices, int total, int usage);
    // Overwrite the start of an allocated buffer in place (total must not exceed the allocation).
    void updateVertexData(const ofVec3f* verts, int total);
    void updateColorData(const ofFloatColor* colors, int total);
    void updateNormalData(const ofVec3f* normals, int total);
    void updateTexCoordData(const ofVec2f* texCoords, int total);
    void updateIndexData(const unsigned int* indices, int total);
    // Overwrite vertices [first, first + total) of the buffer with verts[0, total) (nothing when
    // that range is not inside the allocation).
    void updateVertexData(const ofVec3f* verts, int first, int total);

    void enableColors() { bUsingColors = colorId != 0; }
    void enableNormals() { bUsingNormals = normalId != 0; }
    void enableTexCoords() { bUsingTexCoords = texCoordId != 0; }
    void enableIndices() { bUsingIndices = indexId != 0; }
    void disableColors() { bUsingColors = false; }
    void disableNormals() { bUsingNormals = false; }
    void disableTexCoords() { bUsingTexCoords = false; }
    void disableIndices() { bUsingIndices = false; }
    bool getUsingColors() const { return bUsingColors; }
    bool getUsingNormals() const { return bUsingNormals; }
    bool getUsingTexCoords() const { return bUsingTexCoords; }
    bool getUsingIndices() const { return bUsingIndices; }

    bool getIsAllocated() const { return vertId != 0; }
    int getNumVertices() const { return totalVerts; }
    int getNumIndices() const { return totalIndices; }
    unsigned int getVaoId() const { return vaoId; }
    unsigned int getVertId() const { return vertId; }
    unsigned int getColorId() const { return colorId; }
    unsigned int getNormalId() const { return normalId; }
    unsigned int getTexCoordId() const { return texCoordId; }
    unsigned int getIndexId() const { return indexId; }

    // Binds the vertex array with its enabled attributes and lets the renderer choose its program.
    void bind();
    void unbind();
    // glDrawArrays(drawMode, first, total) between bind and unbind.
    void draw(int drawMode, int first, int total);
    // glDrawElements over `amt` unsigned-int indices between bind and unbind.
    void drawElements(int drawMode, int amt);
    // The whole index list drawn once per entry of `baseVertices`, each time offset by that
    // entry (glMultiDrawElementsBaseVertex), between bind and unbind: many copies of one shape
    // kept in one vertex buffer, with a single copy of its indices.
    void drawElementsPerBaseVertex(int drawMode, const int* baseVertices, int drawCount);

    // Deletes every buffer and the vertex array.
    void clear();

private:
    // Points the bound vertex array's attributes at their buffers from vertex `first` on.
    void pointAttributes(int first);
    void allocate(unsigned int& id, long bytes, const void* data, int usage, unsigned int target);
    void update(unsigned int id, long offset, long bytes, const void* data, unsigned int target);

    unsigned int vaoId = 0;
    unsigned int vertId = 0, colorId = 0, normalId = 0, texCoordId = 0, indexId = 0;
    long vertBytes = 0, colorBytes = 0, normalBytes = 0, texCoordBytes = 0, indexBytes = 0;  // allocations
    // What each buffer holds, as the stamp of the mesh array it came from; unknown (nothing or
    // data set directly) is a stamp no array ever has.
    static constexpr std::uint64_t unknownStamp = ~std::uint64_t(0);
    std::uint64_t heldVertices = unknownStamp, heldColors = unknownStamp, heldNormals = unknownStamp,
                  heldTexCoords = unknownStamp, heldIndices = unknownStamp;
    int totalVerts = 0;
    int totalIndices = 0;
    // The counts and offsets of a multi-draw, kept to spare an allocation per draw.
    std::vector<int> drawCounts;
    std::vector<const void*> drawOffsets;
    bool bUsingColors = false, bUsingNormals = false, bUsingTexCoords = false, bUsingIndices = false;
};
