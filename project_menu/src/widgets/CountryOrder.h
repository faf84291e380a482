#pragma once

#include <array>
#include <cstdint>

#include "widgets/CountryTable.h"

// The display order of the country table, one order shared by every country
// choice: position 0 holds row 0 ("--"), positions 1 to 240 the other rows
// sorted by their codes in ascending byte order. The settings record's
// country index is such a position.
class CountryOrder {
public:
    // The table row shown at the position; a position outside the order reads
    // the nearer end.
    static int32_t rowAt(int32_t position);

private:
    using Rows = std::array<int32_t, CountryTable::COUNT>;
    // Sorted at the first use, so the order holds whoever asks first.
    static const Rows& rows();
    static Rows sorted();
};
