#pragma once

#include <ostream>

#include "core/UColor.h"
#include "core/Vec3.h"

// Exact comparisons and readable failure messages for the positions and
// colours that scene tests check.
inline bool operator==(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

inline void PrintTo(const Vec3& v, std::ostream* out) {
    *out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline bool operator==(const UColor& a, const UColor& b) {
    return a.toWord() == b.toWord();
}

inline void PrintTo(const UColor& c, std::ostream* out) {
    *out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
