/*
 * Vector arithmetic in which rotations are built as matrices and applied by transform. Matrices
 * are read column by column, with the translation in elements 12 to 14.
 */
#include "core/Vec3.h"

#include <cmath>

#include "core/Matrix4.h"

Vec3 Vec3::cross(float ox, float oy, float oz) const {
    return Vec3(y * oz - z * oy, z * ox - x * oz, x * oy - y * ox);
}

Vec3 Vec3::transform(const Matrix4& m) const {
    return Vec3(m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                m[2] * x + m[6] * y + m[10] * z + m[14]);
}

Vec3 Vec3::normalized() const {
    float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0f) return Vec3();
    float inverse = 1.0f / length;
    return Vec3(x * inverse, y * inverse, z * inverse);
}

bool Vec3::isWithinRadius(float ox, float oy, float oz, float r) const {
    float dx = x - ox;
    float dy = y - oy;
    float dz = z - oz;
    // Comparing squares saves the root; a radius of 0 contains nothing.
    return dx * dx + dy * dy + dz * dz < r * r;
}

Vec3 Vec3::rotatedZ(float angle) const {
    float c = std::cos(angle);
    float s = std::sin(angle);
    // Only the four turning elements are set, so this relies on a new Matrix4 being the identity.
    // A quarter turn takes (1, 0, 0) to (0, 1, 0).
    Matrix4 m;
    m[0] = c;
    m[4] = -s;
    m[1] = s;
    m[5] = c;
    return transform(m);
}

Vec3 Vec3::rotatedYX(float yaw, float pitch) const {
    float cp = std::cos(pitch);
    float sp = std::sin(pitch);
    Matrix4 aboutX;
    aboutX[5] = cp;
    aboutX[9] = -sp;
    aboutX[6] = sp;
    aboutX[10] = cp;

    float cw = std::cos(yaw);
    float sw = std::sin(yaw);
    Matrix4 aboutY;
    aboutY[0] = cw;
    aboutY[8] = sw;
    aboutY[2] = -sw;
    aboutY[10] = cw;

    // The order matters: swapping the two would pitch about the x axis after the yaw and give
    // another direction.
    return transform(aboutX).transform(aboutY);
}
