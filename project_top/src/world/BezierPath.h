#pragma once

#include "core/JexBase.h"
#include "core/MemberContainer.h"
#include "core/Vec3.h"

class BezierSegment;

// A smooth curve through points, each given with a tangent, made of one
// cubic segment between each pair of neighbouring points and measured by
// its length along the curve: a caller moves an object along it at a chosen
// speed by asking for the point and the heading at a distance from the
// start. Not registered: a path travels inside its owner's state.
class BezierPath : public JexBase {
public:
    // The first point only waits for the second; each later one appends a
    // segment from the end of the path to it.
    void addPoint(const Vec3& point, const Vec3& tangent);
    // Appends a segment from the end back to the start, with the start's
    // tangent, and makes distances wrap round. Needs a segment.
    void closeLoop();
    // The point at that distance along the path (clamped to the path, or
    // wrapped on a loop) and, when asked for, the heading there. The path
    // must have a segment.
    Vec3 evaluate(float distance, float* heading) const;
    // evaluate at u times the length: 0 is the start, 1 the end.
    Vec3 evaluateNormalized(float u, float* heading) const;
    // The segments, then a cyan marker that runs along the path at 64
    // units per second.
    void draw() override;
    bool hasSegments() const { return segments._firstChild != nullptr; }
    // The looped flag, the length, the segment count, the first start point
    // and tangent, then each segment's end point and tangent; z does not
    // travel. Reading replaces what the path held; a count or a length that
    // the packet cannot hold fails the read and leaves the path empty.
    void serializeState(Packet& packet) override;

    // The sum of the segment lengths, or the length read from a packet.
    float length = 0.0f;
    MemberContainer segments{this};
    bool bLooped = false;
    bool bHasStart = false;
    Vec3 startPoint;
    Vec3 startTangent;

private:
    BezierSegment* firstSegment() const;
    BezierSegment* lastSegment() const;
    void appendSegment(BezierSegment* segment);
    // The segment that holds the distance and the parameter there.
    const BezierSegment* findSegment(float distance, float& t) const;
    void clear();
    void writeSegments(Packet& packet);
    void readSegments(Packet& packet, int count);
};
