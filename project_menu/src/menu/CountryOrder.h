#pragma once

#include <cstdint>

#include "menu/CountryTable.h"

// The display order of the country table, one array shared by every country
// choice: position 0 holds row 0 ("--"), positions 1 to 240 the other rows
// sorted by their codes in ascending byte order. The settings record's
// country index is such a position.
class CountryOrder {
public:
    // Fills the order again; every country choice does so when it is built,
    // and the result is always the same.
    static void rebuild();
    // The table row shown at the position; a position outside the order reads
    // the nearer end.
    static int32_t rowAt(int32_t position);

private:
    static int32_t _rows[CountryTable::COUNT];
};
