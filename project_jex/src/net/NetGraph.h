#pragma once

#include <cstdint>
#include <vector>

#include "core/JexBase.h"
#include "core/UString.h"
#include "net/NetStatsBucket.h"

// The layout of the debug graph of one statistics counter over a
// connection's kept seconds: a yellow line through one point per bucket,
// oldest at the left edge and the current second at the right, scaled so that
// the largest value reaches four fifths of the height; and three white texts,
// the last complete second's value at its point, the largest value at the
// top-left corner and the label at the bottom-left corner. It is worked out
// without a graphics device; the connection draws it.
class NetGraph {
public:
    static constexpr uint32_t LINE_COLOUR = 0xFF00FFFFu;
    // Font flags of the three texts: right-aligned below the point; at the
    // point; below the point.
    static constexpr int VALUE_FLAGS = 40;
    static constexpr int MAX_FLAGS = 3;
    static constexpr int LABEL_FLAGS = 34;

    struct Point {
        float x;
        float y;
    };
    struct Text {
        float x;
        float y;
        int flags;
        UString text;
    };

    // A history of fewer than two buckets gives no points and no texts. The
    // rectangle runs from (x1, y1) at the top to (x2, y2) at the bottom.
    NetGraph(const JexBase& history, NetStatsBucket::Counter counter, float x1, float y1, float x2,
             float y2, const UString& label);

    std::vector<Point> points;
    std::vector<Text> texts;
    float maxValue = 0.0f;
};
