#pragma once

#include <cstdint>

#include "core/UString.h"
#include "shell/ContextMenuScreen.h"

// "Career Statistics": eleven figures of the current profile's career, read
// once when the screen is built: the score, the flight time, four counters
// and five ratios as percentages. Back and Escape close it.
class ContextCareerStatistics : public ContextMenuScreen {
public:
    ContextCareerStatistics();
    ~ContextCareerStatistics() override;

    // One row: the grey label ending 5 units left of x, the white value
    // starting 5 units right of it, both centred on y.
    void addRow(float x, float y, float z, const UString& label, const UString& value);

    // Hours, minutes and seconds of the whole seconds, "%02d:%02d:%02d";
    // hours grow past 99.
    static UString formatTime(double seconds);
    // The whole score, billions and the rest, with the language's separators.
    static UString formatScore(int32_t score, int32_t billions);
    // part / total as "%.2lf%%"; 0.00% when the total is 0 or less.
    static UString formatPercentage(int32_t part, int32_t total);
};
