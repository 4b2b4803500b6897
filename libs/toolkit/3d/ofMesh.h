// ofMesh: an indexed polygon mesh as parallel arrays (positions, colours, normals, texture
// coordinates) plus an index list into the positions and a primitive mode.
//
// The arrays are independent: nothing ties the number of normals, colours or texture
// coordinates to the number of vertices. Each array is one contiguous vector so that the
// renderer can upload it in one copy through the pointer accessors. The mesh never touches
// OpenGL itself; draw() hands the whole mesh to the current renderer.
#pragma once

#include "ofColor.h"
#include "ofVec2f.h"
#include "ofVec3f.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// How the index list (or, without one, the vertex list) forms primitives. The values are fixed:
// the renderer maps them to GL primitives in this order.
enum ofPrimitiveMode {
    OF_PRIMITIVE_TRIANGLES = 0,
    OF_PRIMITIVE_TRIANGLE_STRIP = 1,
    OF_PRIMITIVE_TRIANGLE_FAN = 2,
    OF_PRIMITIVE_LINES = 3,
    OF_PRIMITIVE_LINE_STRIP = 4,
    OF_PRIMITIVE_LINE_LOOP = 5,
    OF_PRIMITIVE_POINTS = 6
};

// The polygon mode a mesh is drawn with (GL_POINT, GL_LINE, GL_FILL).
enum ofPolyRenderMode {
    OF_MESH_POINTS = 0,
    OF_MESH_WIREFRAME = 1,
    OF_MESH_FILL = 2
};

class ofMesh {
public:
    ofMesh() = default;
    virtual ~ofMesh() = default;
    ofMesh(const ofMesh&) = default;
    ofMesh& operator=(const ofMesh&) = default;
    ofMesh(ofMesh&&) = default;
    ofMesh& operator=(ofMesh&&) = default;

    // A UV sphere centred on the origin: res + 1 rings of 2·res + 1 vertices each (the first
    // position of a ring is repeated at its end), with normals and texture coordinates.
    // OF_PRIMITIVE_TRIANGLES gives a triangle list; every other mode a single triangle strip.
    static ofMesh sphere(float radius, int res = 12, ofPrimitiveMode mode = OF_PRIMITIVE_TRIANGLE_STRIP);

    // Stores the mode; counts as an index change (the primitives change) but leaves the face
    // cache alone.
    void setMode(ofPrimitiveMode mode);
    ofPrimitiveMode getMode() const { return mode; }

    void addVertex(const ofVec3f& v);
    void addVertices(const ofVec3f* verts, int amt);
    // Appends verts[i] * scale + offset for each i: the product rounded to float first, then the
    // sum, exactly as a scaled copy appended with an offset would give.
    void addVertices(const ofVec3f* verts, int amt, float scale, const ofVec3f& offset);
    void addNormals(const std::vector<ofVec3f>& norms);
    void addTexCoord(const ofVec2f& t);
    void addIndex(unsigned int i);
    void addIndices(const unsigned int* inds, int amt);
    // Appends inds[i] + offset for each i (unsigned wrap-around).
    void addIndices(const unsigned int* inds, int amt, unsigned int offset);

    // Make room for this many elements in all (not in addition), so that appending up to there
    // never moves the array. Large arrays are backed by transparent huge pages where the kernel
    // allows it, which spares most of the page faults of their first touch. Contents unchanged.
    void reserveVertices(std::size_t total);
    void reserveIndices(std::size_t total);

    // Empties all five arrays; the mode and the use flags stay.
    void clear();

    // The caller keeps i below getNumVertices(): picking calls this for every vertex on every
    // press, so it copies one position and checks nothing.
    ofVec3f getVertex(unsigned int i) const { return vertices[i]; }

    int getNumVertices() const { return int(vertices.size()); }
    int getNumNormals() const { return int(normals.size() + (faceNormalsDue ? indices.size() : 0)); }
    int getNumColors() const { return int(colors.size()); }
    int getNumTexCoords() const { return int(texCoords.size()); }
    int getNumIndices() const { return int(indices.size()); }

    // The non-const forms mark the array as changed: the caller may write through them. Write
    // before the next draw: a reference kept and written later goes unnoticed.
    std::vector<ofVec3f>& getVertices();
    const std::vector<ofVec3f>& getVertices() const { return vertices; }
    std::vector<unsigned int>& getIndices();
    const std::vector<unsigned int>& getIndices() const { return indices; }
    const std::vector<ofVec3f>& getNormals() const;
    const std::vector<ofVec2f>& getTexCoords() const { return texCoords; }
    const std::vector<ofFloatColor>& getColors() const { return colors; }

    bool hasColors() const { return !colors.empty(); }
    bool hasNormals() const { return getNumNormals() > 0; }
    bool hasTexCoords() const { return !texCoords.empty(); }
    bool hasIndices() const { return !indices.empty(); }

    // First elements of the arrays, for the renderer's uploads (null when the array is empty).
    // The non-const forms mark the array as changed, as above.
    ofVec3f* getVerticesPointer();
    const ofVec3f* getVerticesPointer() const { return vertices.data(); }
    ofFloatColor* getColorsPointer();
    const ofFloatColor* getColorsPointer() const { return colors.data(); }
    ofVec3f* getNormalsPointer();
    const ofVec3f* getNormalsPointer() const { return getNormals().data(); }
    ofVec2f* getTexCoordsPointer();
    const ofVec2f* getTexCoordsPointer() const { return texCoords.data(); }
    unsigned int* getIndexPointer();
    const unsigned int* getIndexPointer() const { return indices.data(); }

    // One stamp per array, for uploads that skip what the driver already holds. Every change
    // gives the array a stamp that no contents of any mesh had before; copies keep the stamps
    // of what they copied. So two equal stamps mean equal contents, whichever meshes they
    // come from. 0 is an array that has never held anything.
    struct Stamps {
        std::uint64_t vertices = 0, colors = 0, normals = 0, texCoords = 0, indices = 0;
    };
    const Stamps& getStamps() const { return stamps; }

    // Each returns its flag and clears it.
    bool haveVertsChanged();
    bool haveColorsChanged();
    bool haveNormalsChanged();
    bool haveTexCoordsChanged();
    bool haveIndicesChanged();

    // Whether an append or clear has happened since construction. Nothing in the toolkit keeps
    // a face cache; the flag is kept so the bookkeeping stays observable.
    bool areFacesDirty() const { return facesDirty; }

    virtual void enableColors() { useColors = true; }
    virtual void enableTextures() { useTextures = true; }
    virtual void enableNormals() { useNormals = true; }
    virtual void enableIndices() { useIndices = true; }
    virtual void disableColors() { useColors = false; }
    virtual void disableTextures() { useTextures = false; }
    virtual void disableNormals() { useNormals = false; }
    virtual void disableIndices() { useIndices = false; }
    virtual bool usingColors() const { return useColors; }
    virtual bool usingTextures() const { return useTextures; }
    virtual bool usingNormals() const { return useNormals; }
    virtual bool usingIndices() const { return useIndices; }

    // One normal per index: entry 3k holds the unit normal of the k-th index triple (read as a
    // triangle list whatever the mode), entries 3k + 1 and 3k + 2 stay zero unless perVertex.
    // Empty when the mesh has fewer than four vertices or four indices.
    std::vector<ofVec3f> getFaceNormals(bool perVertex = false) const;
    // Appends what getFaceNormals(perVertex) returns to the normals. They are written when
    // something first reads the normals or changes the vertices or indices they come from, each
    // once into room made for all of them: a mesh whose normals nobody reads never holds them
    // (the scene's own mesh, drawn from positions alone, would spend half its memory on them).
    // Until then a const read of the normals writes them, so such a mesh is not for reading on
    // two threads at once.
    void addFaceNormals(bool perVertex = false);

    // Hands the mesh to the current renderer with the colour, texture and normal use flags
    // (the renderer uses the index list whenever there is one). Nothing happens for a mesh
    // without vertices or when no renderer is current.
    virtual void draw(ofPolyRenderMode renderType);
    void draw() { draw(OF_MESH_FILL); }
    void drawWireframe() { draw(OF_MESH_WIREFRAME); }
    void drawFaces() { draw(OF_MESH_FILL); }

private:
    // Record a change of one array: its flag, the face cache and a fresh stamp.
    void markArray(bool& changed, std::uint64_t& stamp);
    bool hasEnoughForFaceNormals() const;
    template <class Emit>
    void forEachFaceNormal(bool perVertex, Emit emit) const;
    // Writes the face normals addFaceNormals left due; called before anything reads the normals
    // or changes what they are computed from.
    void settleFaceNormals() const;

    std::vector<ofVec3f> vertices;
    std::vector<ofFloatColor> colors;
    mutable std::vector<ofVec3f> normals;
    std::vector<ofVec2f> texCoords;
    std::vector<unsigned int> indices;

    // addFaceNormals was called and its normals are not written yet: they are the face normals
    // of the vertices and indices as they are now, nothing having changed those since.
    mutable bool faceNormalsDue = false;
    mutable bool faceNormalsPerVertex = false;

    bool facesDirty = false;
    bool vertsChanged = false;
    bool colorsChanged = false;
    bool normalsChanged = false;
    bool texCoordsChanged = false;
    bool indicesChanged = false;

    Stamps stamps;

    ofPrimitiveMode mode = OF_PRIMITIVE_TRIANGLES;

    bool useColors = true;
    bool useTextures = true;
    bool useNormals = true;
    bool useIndices = true;
};
