/*
 * Collects one counter from the linked buckets, finds the largest value, then maps each value to a
 * point and adds the three texts.
 */
#include "net/NetGraph.h"

NetGraph::NetGraph(const JexBase& history, NetStatsBucket::Counter counter, float x1, float y1,
                   float x2, float y2, const UString& label) {
    std::vector<int32_t> values;
    for (const BasicLink* link = history._firstChild; link; link = link->_next) {
        values.push_back(static_cast<const NetStatsBucket*>(link)->getCounter(counter));
    }
    const int n = static_cast<int>(values.size());
    // A single value would make the divisor n - 1 zero and leave no points[n - 2].
    if (n < 2) return;
    for (int32_t v : values) {
        if (static_cast<float>(v) > maxValue) maxValue = static_cast<float>(v);
    }
    float scale = maxValue * 1.25f;
    // When the largest count is 0, these small values avoid dividing 0 by 0 and leave the line on
    // the bottom edge.
    if (maxValue < 0.001f) {
        maxValue = 0.001f;
        scale = 0.00125f;
    }
    for (int i = 0; i < n; ++i) {
        float x = x1 + (x2 - x1) * i / (n - 1);
        float y = y2 + (values[i] / scale) * (y1 - y2);
        points.push_back({x, y});
    }
    const Point& lastComplete = points[n - 2];
    texts.push_back(
        {lastComplete.x, lastComplete.y, VALUE_FLAGS, formatString("%d", values[n - 2])});
    texts.push_back({x1, y1, MAX_FLAGS, formatString("%d", static_cast<int>(maxValue))});
    texts.push_back({x1, y2, LABEL_FLAGS, label});
}
