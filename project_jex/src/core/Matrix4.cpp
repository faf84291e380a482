#include "core/Matrix4.h"

#include <GL/gl.h>

#include <cmath>
#include <utility>

Matrix4::Matrix4() {
    identityMatrix(*this);
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 out;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            out[4 * c + r] = a[r] * b[4 * c] + a[4 + r] * b[4 * c + 1] + a[8 + r] * b[4 * c + 2] +
                             a[12 + r] * b[4 * c + 3];
        }
    }
    return out;
}

void identityMatrix(Matrix4& m) {
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void setIdentity(Matrix4& m) {
    identityMatrix(m);
}

// Gauss-Jordan elimination on the rows of in, with the identity beside it.
// Each column's pivot is the largest remaining entry in magnitude, so a
// rotation by a quarter turn, whose diagonal holds zeros, inverts like any
// other transform; only a singular matrix meets a zero pivot.
bool invertMatrix(Matrix4& out, const Matrix4& in) {
    double rows[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            rows[r][c] = in[4 * c + r];
            rows[r][4 + c] = (r == c) ? 1.0 : 0.0;
        }
    }
    for (int k = 0; k < 4; ++k) {
        int pivot = k;
        for (int r = k + 1; r < 4; ++r) {
            if (std::fabs(rows[r][k]) > std::fabs(rows[pivot][k])) pivot = r;
        }
        if (rows[pivot][k] == 0.0) return false;
        if (pivot != k) std::swap(rows[pivot], rows[k]);

        double scale = 1.0 / rows[k][k];
        for (int c = 0; c < 8; ++c) rows[k][c] *= scale;
        for (int r = 0; r < 4; ++r) {
            double factor = rows[r][k];
            if (r == k || factor == 0.0) continue;
            for (int c = 0; c < 8; ++c) rows[r][c] -= factor * rows[k][c];
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) out[4 * c + r] = static_cast<float>(rows[r][4 + c]);
    }
    return true;
}

Matrix4 lookAtMatrix(Vec3 eye, Vec3 target, Vec3 up) {
    Vec3 f = Vec3(target.x - eye.x, target.y - eye.y, target.z - eye.z).normalized();
    Vec3 s = f.cross(up.x, up.y, up.z).normalized();
    Vec3 u = s.cross(f.x, f.y, f.z);

    Matrix4 m;
    m[0] = s.x;
    m[4] = s.y;
    m[8] = s.z;
    m[1] = u.x;
    m[5] = u.y;
    m[9] = u.z;
    m[2] = -f.x;
    m[6] = -f.y;
    m[10] = -f.z;
    // The rotation followed by a translation by -eye: the translation column
    // is the rotation applied to -eye.
    Vec3 moved = Vec3(-eye.x, -eye.y, -eye.z).transform(m);
    m[12] = moved.x;
    m[13] = moved.y;
    m[14] = moved.z;
    return m;
}

void lookAt(Vec3 eye, Vec3 target, Vec3 up) {
    glMultMatrixf(lookAtMatrix(eye, target, up).data());
}
