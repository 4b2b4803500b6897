/*
 * Builds, combines, inverts and applies 4x4 transforms for row vectors, with translation in row 3.
 * The builders overwrite all 16 elements, while setTranslation and setRotate change just their own
 * block and leave the rest as they find it. Full products go through makeFromMultiplicationOf,
 * whose temporary lets the in-place forms name this matrix as an operand; glTranslate and glScale
 * update the affected rows directly instead. Inversion picks a 3x3 route in float or a full 4x4
 * route in double from the last column, and writes its result after the determinant has passed.
 * The matrix carries no state beyond its elements, so no setup call is needed before any
 * operation.
 */
#include "ofMatrix4x4.h"

#include "ofQuaternion.h"

#include <cmath>
#include <limits>

ofMatrix4x4::ofMatrix4x4(float a00, float a01, float a02, float a03, float a10, float a11, float a12,
                         float a13, float a20, float a21, float a22, float a23, float a30, float a31,
                         float a32, float a33) {
    const float v[16] = {a00, a01, a02, a03, a10, a11, a12, a13, a20, a21, a22, a23, a30, a31, a32, a33};
    set(v);
}

// Needs 16 readable floats at ptr. Passing this matrix's own storage is harmless, since each
// element is then copied onto itself.
void ofMatrix4x4::set(const float* ptr) {
    for (int k = 0; k < 16; ++k) m[k / 4][k % 4] = ptr[k];
}

// There is no tolerance: 0 and -0 compare equal, but a matrix holding a NaN is unequal even to
// itself.
bool ofMatrix4x4::operator==(const ofMatrix4x4& b) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != b.m[i][j]) return false;
    return true;
}

// Rounding counts: a rotation followed by its inverse may leave an element near 1e-8 and then
// fails this test.
bool ofMatrix4x4::isIdentity() const {
    return *this == ofMatrix4x4();
}

// Writes all 16 elements because the constructors run it on uninitialised storage.
void ofMatrix4x4::makeIdentityMatrix() {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
}

void ofMatrix4x4::makeScaleMatrix(const ofVec3f& s) {
    makeIdentityMatrix();
    m[0][0] = s.x;
    m[1][1] = s.y;
    m[2][2] = s.z;
}

void ofMatrix4x4::makeTranslationMatrix(const ofVec3f& t) {
    makeIdentityMatrix();
    setTranslation(t);
}

// The identity must come first: setRotate leaves row 3 and column 3 untouched, and those would
// otherwise keep old or uninitialised values.
void ofMatrix4x4::makeRotationMatrix(const ofQuaternion& q) {
    makeIdentityMatrix();
    setRotate(q);
}

void ofMatrix4x4::makeRotationMatrix(float angleDegrees, const ofVec3f& axis) {
    makeRotationMatrix(ofQuaternion(angleDegrees, axis));
}

void ofMatrix4x4::makeRotationMatrix(float angleDegrees, float x, float y, float z) {
    makeRotationMatrix(ofQuaternion(angleDegrees, ofVec3f(x, y, z)));
}

// Needs zNear and zFar nonzero and different, and a nonzero aspect ratio and angle. For 90
// degrees, aspect 2, near 1 and far 3, t is 1, the x and y scales are 0.5 and 1, m[2][2] is -2 and
// m[3][2] is -3. A point at z = -1 gets depth (2 - 3) / 1 = -1, and one at z = -3 gets (6 - 3) / 3
// = 1.
void ofMatrix4x4::makePerspectiveMatrix(double fovyDegrees, double aspectRatio, double zNear, double zFar) {
    const double t = std::tan(fovyDegrees * 0.008726646259971648);  // half the fov, in radians
    for (auto& row : m)
        for (float& v : row) v = 0;
    // zNear cancels out of this quotient and the next, leaving 1 / (aspectRatio * t) and 1 / t.
    m[0][0] = float(2 * zNear / (aspectRatio * t * 2 * zNear));
    m[1][1] = float(2 * zNear / (t * 2 * zNear));
    m[2][2] = float(-(zFar + zNear) / (zFar - zNear));
    // Makes w equal to -z, the distance in front of the camera, so the division in preMult shrinks
    // distant points. m[3][3] has to stay 0 for this.
    m[2][3] = -1;
    m[3][2] = float(-2 * zFar * zNear / (zFar - zNear));
}

// Each pair of bounds must differ, as their difference is a divisor. With left 0 and right 200,
// the x scale is 0.01 and the offset -1, so x = 0 maps to -1 and x = 200 to 1.
void ofMatrix4x4::makeOrthoMatrix(double left, double right, double bottom, double top, double zNear,
                                  double zFar) {
    for (auto& row : m)
        for (float& v : row) v = 0;
    m[0][0] = float(2 / (right - left));
    m[1][1] = float(2 / (top - bottom));
    m[2][2] = float(-2 / (zFar - zNear));
    m[3][0] = float(-(left + right) / (right - left));
    m[3][1] = float(-(bottom + top) / (top - bottom));
    m[3][2] = float(-(zNear + zFar) / (zFar - zNear));
    // Completes a last column of (0, 0, 0, 1): w stays 1, and makeInvertOf can take the affine
    // route.
    m[3][3] = 1;
}

// The z axis points from center back to eye because the camera looks along -z. The two points must
// differ and up must not be parallel to the line between them, or an axis has no direction. y
// needs no normalising, being the cross product of two perpendicular unit vectors.
void ofMatrix4x4::makeLookAtViewMatrix(const ofVec3f& eye, const ofVec3f& center, const ofVec3f& up) {
    const ofVec3f z = (eye - center).getNormalized();
    const ofVec3f x = up.getCrossed(z).getNormalized();
    const ofVec3f y = z.getCrossed(x);
    // The negated dot products in the last row bring eye to the origin. With eye (0, 0, 5), center
    // at the origin and up +y, the axes are the standard ones and row 3 is (0, 0, -5, 1), so
    // center lands at z = -5.
    const float v[16] = {x.x, y.x, z.x, 0,  //
                         x.y, y.y, z.y, 0,  //
                         x.z, y.z, z.z, 0,  //
                         -x.dot(eye), -y.dot(eye), -z.dot(eye), 1};
    set(v);
}

void ofMatrix4x4::makeFromMultiplicationOf(const ofMatrix4x4& a, const ofMatrix4x4& b) {
    // Into a temporary first: this may be a or b.
    float r[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    set(&r[0][0]);
}

bool ofMatrix4x4::makeInvertOf(const ofMatrix4x4& mat) {
    // The comparison is exact on purpose of correctness: the affine route ignores this column, so
    // even a slight deviation must go to the general route.
    const bool affine = mat.m[0][3] == 0 && mat.m[1][3] == 0 && mat.m[2][3] == 0 && mat.m[3][3] == 1;
    return affine ? makeAffineInvertOf(mat) : makeGeneralInvertOf(mat);
}

// Assumes the last column is (0, 0, 0, 1) without checking it, so direct callers must ensure that.
// For a uniform scale of 2 with translation (4, 0, 0), the block becomes 0.5 and the translation
// -(4 * 0.5) = -2, which undoes x * 2 + 4.
bool ofMatrix4x4::makeAffineInvertOf(const ofMatrix4x4& mat) {
    const float(&a)[4][4] = mat.m;
    // Cofactors of the 3x3 block; with row vectors the block acts on the left of the translation.
    const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    // Rejects only an exactly zero or non-finite determinant; a nearly singular block passes and
    // yields very large elements. Nothing has been written to this yet.
    if (det == 0 || !std::isfinite(det)) return false;
    const float inv = 1.0f / det;
    // Results collect here because a still refers to mat, which may be this matrix.
    float r[4][4];
    // Cofactors of row 0 go down column 0, since the inverse uses the transposed cofactor matrix.
    // The other two columns follow the same pattern.
    r[0][0] = c00 * inv;
    r[1][0] = c01 * inv;
    r[2][0] = c02 * inv;
    r[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
    r[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
    r[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
    r[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
    r[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
    r[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
    r[0][3] = r[1][3] = r[2][3] = 0;
    r[3][3] = 1;
    // Translation row: -t * inverse(block).
    for (int j = 0; j < 3; ++j) r[3][j] = -(a[3][0] * r[0][j] + a[3][1] * r[1][j] + a[3][2] * r[2][j]);
    set(&r[0][0]);
    return true;
}

bool ofMatrix4x4::makeGeneralInvertOf(const ofMatrix4x4& mat) {
    // Adjugate over determinant, in double: projection matrices mix magnitudes from 1e-4 to 1e4.
    double a[16];
    // Flat index k is row * 4 + column. The copy also allows mat to be this matrix.
    for (int k = 0; k < 16; ++k) a[k] = mat.getPtr()[k];
    double inv[16];
    // Each group of four fills one column of the inverse with the signed cofactors of one row of
    // a, here row 0. The signs alternate like a chessboard, so a sign or index changed in one term
    // corrupts a single element quietly.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along row 0, reusing the four cofactors that were computed first.
    const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (det == 0 || !std::isfinite(det)) return false;
    for (int k = 0; k < 16; ++k) getPtr()[k] = float(inv[k] / det);
    return true;
}

// The result of makeInvertOf is dropped, so a singular matrix yields the identity that r started
// as. Callers who must tell the difference should call makeInvertOf themselves.
ofMatrix4x4 ofMatrix4x4::getInverse() const {
    ofMatrix4x4 r;
    r.makeInvertOf(*this);
    return r;
}

void ofMatrix4x4::setTranslation(const ofVec3f& t) {
    m[3][0] = t.x;
    m[3][1] = t.y;
    m[3][2] = t.z;
}

void ofMatrix4x4::setRotate(const ofQuaternion& q) {
    // The squared length is summed in float, the rest in double so that a unit quaternion gives
    // the same matrix on every compiler.
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // Written as a negated comparison so that a NaN length takes this branch too, along with a
    // zero quaternion. The block then becomes no rotation.
    if (!(std::fabs(double(n)) > std::numeric_limits<double>::min())) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
        return;
    }
    // Dividing by the squared length normalises without a square root, so q may have any usable
    // length. For q = (0, 0, 2, 2), n is 8 and s is 0.25, giving m[0][0] = 1 - 0.25 * 4 = 0 and
    // m[0][1] = 0.25 * 4 = 1: a quarter turn taking +x to +y.
    const double s = n != 1.0f ? 2.0 / double(n) : 2.0;
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    m[0][0] = float(1 - s * (y * y + z * z));
    m[0][1] = float(s * (x * y + w * z));
    m[0][2] = float(s * (x * z - w * y));
    m[1][0] = float(s * (x * y - w * z));
    m[1][1] = float(1 - s * (x * x + z * z));
    m[1][2] = float(s * (y * z + w * x));
    m[2][0] = float(s * (x * z + w * y));
    m[2][1] = float(s * (y * z - w * x));
    m[2][2] = float(1 - s * (x * x + y * y));
}

void ofMatrix4x4::postMult(const ofMatrix4x4& b) {
    makeFromMultiplicationOf(*this, b);
}

void ofMatrix4x4::preMult(const ofMatrix4x4& a) {
    makeFromMultiplicationOf(a, *this);
}

ofMatrix4x4 ofMatrix4x4::operator*(const ofMatrix4x4& b) const {
    ofMatrix4x4 r;
    r.makeFromMultiplicationOf(*this, b);
    return r;
}

ofVec3f ofMatrix4x4::preMult(const ofVec3f& v) const {
    // w is not tested. It is 1 for affine matrices, but a point in the eye plane of a perspective
    // matrix has w = 0 and comes out non-finite.
    const float d = 1.0f / (v.x * m[0][3] + v.y * m[1][3] + v.z * m[2][3] + m[3][3]);
    return {(v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + m[3][0]) * d,
            (v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + m[3][1]) * d,
            (v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] + m[3][2]) * d};
}

// T differs from the identity only in row 3, so T * this changes only that row. On a matrix that
// scales x by 2, a tx of 5 adds 10 to m[3][0]. Column 3 is included so that projections compose
// correctly too.
void ofMatrix4x4::glTranslate(float tx, float ty, float tz) {
    for (int j = 0; j < 4; ++j) m[3][j] += tx * m[0][j] + ty * m[1][j] + tz * m[2][j];
}

// Row 3 is left alone, so the existing translation is not scaled.
void ofMatrix4x4::glScale(float sx, float sy, float sz) {
    for (int j = 0; j < 4; ++j) {
        m[0][j] *= sx;
        m[1][j] *= sy;
        m[2][j] *= sz;
    }
}

void ofMatrix4x4::glRotate(float angleDegrees, float x, float y, float z) {
    glRotate(ofQuaternion(angleDegrees, ofVec3f(x, y, z)));
}

// Row 3 survives this product, so the origin of the local frame stays where it is.
void ofMatrix4x4::glRotate(const ofQuaternion& q) {
    preMult(newRotationMatrix(q));
}

// Unlike glRotate, this turns the translation as well: a matrix that moves by (1, 0, 0), rotated
// 90 degrees about z, then moves by (0, 1, 0).
void ofMatrix4x4::rotate(float angleDegrees, float x, float y, float z) {
    postMult(newRotationMatrix(ofQuaternion(angleDegrees, ofVec3f(x, y, z))));
}

ofMatrix4x4 ofMatrix4x4::newScaleMatrix(const ofVec3f& s) {
    ofMatrix4x4 r;
    r.makeScaleMatrix(s);
    return r;
}

ofMatrix4x4 ofMatrix4x4::newTranslationMatrix(const ofVec3f& t) {
    ofMatrix4x4 r;
    r.makeTranslationMatrix(t);
    return r;
}

ofMatrix4x4 ofMatrix4x4::newRotationMatrix(const ofQuaternion& q) {
    ofMatrix4x4 r;
    r.makeRotationMatrix(q);
    return r;
}

ofMatrix4x4 ofMatrix4x4::newRotationMatrix(float angleDegrees, const ofVec3f& axis) {
    ofMatrix4x4 r;
    r.makeRotationMatrix(angleDegrees, axis);
    return r;
}

ofMatrix4x4 ofMatrix4x4::newPerspectiveMatrix(double fovyDegrees, double aspectRatio, double zNear,
                                              double zFar) {
    ofMatrix4x4 r;
    r.makePerspectiveMatrix(fovyDegrees, aspectRatio, zNear, zFar);
    return r;
}

ofMatrix4x4 ofMatrix4x4::newOrthoMatrix(double left, double right, double bottom, double top, double zNear,
                                        double zFar) {
    ofMatrix4x4 r;
    r.makeOrthoMatrix(left, right, bottom, top, zNear, zFar);
    return r;
}

ofMatrix4x4 ofMatrix4x4::newLookAtViewMatrix(const ofVec3f& eye, const ofVec3f& center, const ofVec3f& up) {
    ofMatrix4x4 r;
    r.makeLookAtViewMatrix(eye, center, up);
    return r;
}
