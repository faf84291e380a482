#pragma once

class Matrix4;

// Three floats: positions, directions, scales and rotations alike.
class Vec3 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vec3() = default;
    Vec3(float x, float y, float z) : x(x), y(y), z(z) {}

    // This vector crossed with (x, y, z).
    Vec3 cross(float x, float y, float z) const;
    // The point taken through m with w = 1 and no division.
    Vec3 transform(const Matrix4& m) const;
    // Unit length; the zero vector stays zero.
    Vec3 normalized() const;
    // Strictly inside: a point at exactly distance r is outside.
    bool isWithinRadius(float x, float y, float z, float r) const;
    // Rotated about z by angle radians.
    Vec3 rotatedZ(float angle) const;
    // Rotated about x by pitch, then about y by yaw (radians).
    Vec3 rotatedYX(float yaw, float pitch) const;
};
