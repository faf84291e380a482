/*
 * Builds a curve from points with tangents and finds the position and heading at a distance along
 * it. Each new point adds a segment that begins with the end point and tangent of the one before,
 * which keeps the curve joined. The segment list and the total length must change together, so
 * segments are added through appendSegment. On the wire the shared joints are sent once, and the
 * reader rebuilds the segments from them.
 */
#include "world/BezierPath.h"

#include <cmath>

#include "core/ErrorManager.h"
#include "core/Packet.h"
#include "world/BezierSegment.h"
#include "world/MotionDebugDraw.h"

namespace {

// A segment on the wire is its end point and tangent, four 16-bit floats;
// the first one carries its start point and tangent too.
constexpr int kSegmentBytes = 8;

}  // namespace

void BezierPath::addPoint(const Vec3& point, const Vec3& tangent) {
    // Points A, B and C take the three cases in turn: A is only remembered, B makes the segment A
    // to B, and C continues from the end of the last segment.
    if (bHasStart) {
        bHasStart = false;
        appendSegment(new BezierSegment(startPoint, startTangent, point, tangent));
    } else if (!hasSegments()) {
        startPoint = point;
        startTangent = tangent;
        bHasStart = true;
    } else {
        const BezierSegment* last = lastSegment();
        appendSegment(new BezierSegment(last->p1, last->m1, point, tangent));
    }
}

void BezierPath::closeLoop() {
    JEX_ASSERT(hasSegments());
    const BezierSegment* first = firstSegment();
    const BezierSegment* last = lastSegment();
    // The closing segment ends with the first segment's start point and tangent, so the loop joins
    // without a corner.
    appendSegment(new BezierSegment(last->p1, last->m1, first->p0, first->m0));
    bLooped = true;
}

Vec3 BezierPath::evaluate(float distance, float* heading) const {
    JEX_ASSERT(hasSegments());
    float t = 0.0f;
    const BezierSegment* segment = findSegment(distance, t);
    if (heading) *heading = segment->headingAt(t);
    return segment->pointAt(t);
}

Vec3 BezierPath::evaluateNormalized(float u, float* heading) const {
    return evaluate(u * length, heading);
}

// Within a segment the parameter grows linearly with the distance. A loop
// keeps the sign of the remainder, so a negative distance clamps to the
// start of the first segment.
const BezierSegment* BezierPath::findSegment(float distance, float& t) const {
    if (bLooped) {
        // On a loop of length 10, distance 23 becomes 3. The test for a positive length avoids a
        // remainder by 0, which would be NaN.
        distance = length > 0.0f ? std::fmod(distance, length) : 0.0f;
    } else {
        distance = std::fmax(0.0f, std::fmin(distance, length));
    }
    float end = 0.0f;
    for (BasicLink* node = segments._firstChild; node; node = node->_next) {
        const auto* segment = static_cast<const BezierSegment*>(node);
        end += segment->length;
        if (end > distance) {
            // With segments of length 4 and 6, distance 7 falls in the second, whose end is 10: t
            // = 1 - 3 / 6 = 0.5. The strict comparison above puts distance 4 at the start of the
            // second segment.
            t = 1.0f - (end - distance) / segment->length;
            return segment;
        }
    }
    // Reached at the very end of an open path, or when the summed lengths fall short of the stored
    // total through rounding.
    t = 1.0f;
    return lastSegment();
}

void BezierPath::draw() {
    segments.draw();
    if (!hasSegments()) return;
    float heading = 0.0f;
    // On an open path the distance is clamped, so the marker stops at the end; on a loop it keeps
    // going round.
    const Vec3 point = evaluate(float(MotionDebugDraw::clock() * 64.0), &heading);
    MotionDebugDraw::marker(point, heading, MotionDebugDraw::DARK_CYAN, MotionDebugDraw::CYAN);
}

void BezierPath::serializeState(Packet& packet) {
    packet.doBool(bLooped);
    packet.doHalf(length);
    int count = segments.countChildren();
    // The reader expects exactly this many segments, so the count has to match what writeSegments
    // puts out.
    packet.doInt(count);
    if (packet.isWriting()) {
        writeSegments(packet);
    } else {
        readSegments(packet, count);
    }
}

void BezierPath::writeSegments(Packet& packet) {
    bool first = true;
    for (BasicLink* node = segments._firstChild; node; node = node->_next) {
        if (node->isSkipped()) continue;
        auto* segment = static_cast<BezierSegment*>(node);
        // Later segments start where the previous one ended, so only the first sends its start.
        if (first) {
            packet.doVector2Half(segment->p0);
            packet.doVector2Half(segment->m0);
            first = false;
        }
        packet.doVector2Half(segment->p1);
        packet.doVector2Half(segment->m1);
    }
}

void BezierPath::readSegments(Packet& packet, int count) {
    const bool fits =
        count == 0 || (count > 0 && count <= (packet.remaining() - kSegmentBytes) / kSegmentBytes);
    if (packet.failed() || length < 0.0f || !fits) {
        packet.setReadError();
        clear();
        return;
    }
    // clear resets both values and appendSegment sums the length anew, so the received ones are
    // kept aside and put back. Segments rebuilt from rounded points may add up to a slightly
    // different length than the sender's.
    const float readLength = length;
    const bool readLooped = bLooped;
    clear();
    Vec3 p0, m0, p1, m1;
    for (int i = 0; i < count; ++i) {
        if (i == 0) {
            packet.doVector2Half(p0);
            packet.doVector2Half(m0);
        }
        packet.doVector2Half(p1);
        packet.doVector2Half(m1);
        appendSegment(new BezierSegment(p0, m0, p1, m1));
        p0 = p1;
        m0 = m1;
    }
    length = readLength;
    bLooped = readLooped;
}

void BezierPath::clear() {
    segments.releaseAllChildren();
    length = 0.0f;
    bLooped = false;
    // A remembered first point is dropped as well, so the next point added starts a new path.
    bHasStart = false;
}

void BezierPath::appendSegment(BezierSegment* segment) {
    segments.addLast(segment);
    length += segment->length;
}

BezierSegment* BezierPath::firstSegment() const {
    // The cast relies on the list holding nothing but Bezier segments; an empty list gives null.
    return static_cast<BezierSegment*>(segments._firstChild);
}

BezierSegment* BezierPath::lastSegment() const {
    return static_cast<BezierSegment*>(segments._lastChild);
}
