#pragma once

#include "core/Vec3.h"

// Sixteen floats in column order, exactly as glLoadMatrixf and glMultMatrixf
// take them: row r of column c is at index 4c + r, so the translation sits
// at 12, 13 and 14. A new matrix is the identity.
class Matrix4 {
public:
    float m[16];

    Matrix4();

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
    const float* data() const { return m; }
};

// The product a × b: b is applied first, as glMultMatrixf(b) does onto a.
Matrix4 operator*(const Matrix4& a, const Matrix4& b);

void identityMatrix(Matrix4& m);
void setIdentity(Matrix4& m);

// out := the inverse of in; false when in is singular, and out is then left
// unchanged. out may be in itself.
bool invertMatrix(Matrix4& out, const Matrix4& in);

// The viewing transform from eye towards target with the given up direction,
// computed in software.
Matrix4 lookAtMatrix(Vec3 eye, Vec3 target, Vec3 up);
// Multiplies the current OpenGL matrix by lookAtMatrix(eye, target, up).
void lookAt(Vec3 eye, Vec3 target, Vec3 up);
