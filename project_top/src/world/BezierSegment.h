#pragma once

#include <array>

#include "core/JexBase.h"
#include "core/Vec3.h"

// One cubic piece of a path: from p0 leaving along m0 to p1 arriving along
// m1, the curve with the control points p0, p0 + m0, p1 - m1 and p1. It
// measures itself once when built: its length along the curve and a table
// of its heading at eight samples, so that a caller can move along it at a
// steady speed and face the way it goes.
class BezierSegment : public JexBase {
public:
    static constexpr int kSampleCount = 8;

    BezierSegment(const Vec3& p0, const Vec3& m0, const Vec3& p1, const Vec3& m1);

    // The point at parameter t, clamped to [0, 1].
    Vec3 pointAt(float t) const;
    // The heading at parameter t, interpolated between the two neighbouring
    // samples the shorter way round; it may lie outside [0, 2π).
    float headingAt(float t) const;
    // The curve as red points, the tangents in green and a green marker
    // that runs along the curve once every eight seconds.
    void draw() override;

    float length = 0.0f;
    Vec3 p0;
    Vec3 m0;
    Vec3 p1;
    Vec3 m1;
    std::array<float, kSampleCount> headings{};

private:
    void build();
};
