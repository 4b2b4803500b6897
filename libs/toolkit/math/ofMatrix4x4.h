// ofMatrix4x4: the toolkit's 4x4 transform.
//
// CONVENTIONS (every transform in the toolkit follows them):
//  - Row vectors: a point p is transformed as p' = p * M. Transforms compose left to right:
//    p * A * B applies A first, then B.
//  - Storage: 16 floats, m[row][column]; element k of getPtr() is m[k / 4][k % 4]. The translation
//    lies in row 3. This order is exactly OpenGL's column-major layout for the same transform, so
//    getPtr() goes to glUniformMatrix4fv unchanged (transpose = GL_FALSE).
//  - Right-handed coordinates; a camera looks along its own -Z axis with +Y up.
//  - Projections map the visible depth range to clip depth -1 (near) .. +1 (far).
//  - Angles in the public operations are degrees; radians appear only inside.
//  - Single precision, except where a comment says a step is taken in double.
#pragma once

#include "ofVec3f.h"

class ofQuaternion;

class ofMatrix4x4 {
public:
    float m[4][4];  // m[row][column]

    // Identity.
    ofMatrix4x4() { makeIdentityMatrix(); }
    // 16 floats in storage order.
    explicit ofMatrix4x4(const float* ptr) { set(ptr); }
    ofMatrix4x4(float a00, float a01, float a02, float a03,
                float a10, float a11, float a12, float a13,
                float a20, float a21, float a22, float a23,
                float a30, float a31, float a32, float a33);
    explicit ofMatrix4x4(const ofQuaternion& q) { makeRotationMatrix(q); }

    void set(const float* ptr);
    float* getPtr() { return &m[0][0]; }
    const float* getPtr() const { return &m[0][0]; }

    float& operator()(int row, int col) { return m[row][col]; }
    float operator()(int row, int col) const { return m[row][col]; }

    // Exact, element by element.
    bool operator==(const ofMatrix4x4& b) const;
    bool operator!=(const ofMatrix4x4& b) const { return !(*this == b); }
    bool isIdentity() const;

    // --- builders (replace the whole matrix) ---
    void makeIdentityMatrix();
    // Diagonal s.x, s.y, s.z, 1.
    void makeScaleMatrix(const ofVec3f& s);
    void makeScaleMatrix(float sx, float sy, float sz) { makeScaleMatrix(ofVec3f(sx, sy, sz)); }
    // Identity with t in row 3.
    void makeTranslationMatrix(const ofVec3f& t);
    void makeTranslationMatrix(float tx, float ty, float tz) { makeTranslationMatrix(ofVec3f(tx, ty, tz)); }
    // Identity, then setRotate(q).
    void makeRotationMatrix(const ofQuaternion& q);
    // The single-axis rotation of ofQuaternion::makeRotate (axis shorter than 1e-7: identity).
    void makeRotationMatrix(float angleDegrees, const ofVec3f& axis);
    void makeRotationMatrix(float angleDegrees, float x, float y, float z);

    // The OpenGL perspective frustum (gluPerspective), computed in double, stored as float.
    void makePerspectiveMatrix(double fovyDegrees, double aspectRatio, double zNear, double zFar);
    // The OpenGL orthographic matrix (glOrtho), computed in double, stored as float.
    void makeOrthoMatrix(double left, double right, double bottom, double top, double zNear, double zFar);
    // The view matrix of a camera at eye looking at center (gluLookAt). The rows 0-2 hold the
    // camera's axes as columns; row 3 = (-x.eye, -y.eye, -z.eye, 1).
    void makeLookAtViewMatrix(const ofVec3f& eye, const ofVec3f& center, const ofVec3f& up);

    // this = a * b; result[i][j] = sum_k a[i][k] * b[k][j]. Safe when this is a or b.
    void makeFromMultiplicationOf(const ofMatrix4x4& a, const ofMatrix4x4& b);
    // this = the inverse of mat. When mat's last column is exactly (0, 0, 0, 1) the affine inverse
    // (3x3 block by cofactors, then the translation row), else the general 4x4 inverse.
    // Returns false, leaving this unchanged, when mat is singular.
    bool makeInvertOf(const ofMatrix4x4& mat);
    bool makeAffineInvertOf(const ofMatrix4x4& mat);
    bool makeGeneralInvertOf(const ofMatrix4x4& mat);
    ofMatrix4x4 getInverse() const;
    static ofMatrix4x4 getInverseOf(const ofMatrix4x4& mat) { return mat.getInverse(); }

    // --- partial setters ---
    // Row 3, columns 0-2 become t; nothing else changes.
    void setTranslation(const ofVec3f& t);
    void setTranslation(float tx, float ty, float tz) { setTranslation(ofVec3f(tx, ty, tz)); }
    ofVec3f getTranslation() const { return {m[3][0], m[3][1], m[3][2]}; }
    // Rows 0-2, columns 0-2 become the rotation of q (computed in double); nothing else changes.
    void setRotate(const ofQuaternion& q);
    ofVec3f getRowAsVec3f(int row) const { return {m[row][0], m[row][1], m[row][2]}; }

    // --- in-place products ---
    // this = this * b (b applies after this).
    void postMult(const ofMatrix4x4& b);
    // this = a * this (a applies before this).
    void preMult(const ofMatrix4x4& a);
    ofMatrix4x4 operator*(const ofMatrix4x4& b) const;  // this * b
    ofMatrix4x4& operator*=(const ofMatrix4x4& b) { postMult(b); return *this; }

    // --- transforming points ---
    // The row vector v * this, with perspective division by w = v.x*m[0][3] + v.y*m[1][3]
    // + v.z*m[2][3] + m[3][3]. This is how every point of the toolkit is transformed.
    ofVec3f preMult(const ofVec3f& v) const;

    // --- composing onto this (the new transform applies first, in the local frame) ---
    void glTranslate(float tx, float ty, float tz);    // this = T * this
    void glScale(float sx, float sy, float sz);        // this = S * this
    void glRotate(float angleDegrees, float x, float y, float z);  // this = R * this
    void glRotate(const ofQuaternion& q);             // this = R(q) * this
    // --- composing after this (the new transform applies last) ---
    void rotate(float angleDegrees, float x, float y, float z);    // this = this * R

    static ofMatrix4x4 newIdentityMatrix() { return {}; }
    static ofMatrix4x4 newScaleMatrix(const ofVec3f& s);
    static ofMatrix4x4 newTranslationMatrix(const ofVec3f& t);
    static ofMatrix4x4 newRotationMatrix(const ofQuaternion& q);
    static ofMatrix4x4 newRotationMatrix(float angleDegrees, const ofVec3f& axis);
    static ofMatrix4x4 newPerspectiveMatrix(double fovyDegrees, double aspectRatio, double zNear, double zFar);
    static ofMatrix4x4 newOrthoMatrix(double left, double right, double bottom, double top, double zNear,
                                      double zFar);
    static ofMatrix4x4 newLookAtViewMatrix(const ofVec3f& eye, const ofVec3f& center, const ofVec3f& up);
};

// Row-vector product v * mat with perspective division (same as mat.preMult(v)).
inline ofVec3f operator*(const ofVec3f& v, const ofMatrix4x4& mat) {
    return mat.preMult(v);
}
