#pragma once

#include <cstdint>

#include "language/TextIds.h"

// One row of the country table: a two-letter code, and a place in degrees,
// north and east positive.
struct CountryRow {
    char code[3];
    float latitude;
    float longitude;
};

// The built-in table of countries and territories by their two-letter codes.
// Row 0 is "--" at latitude 0, longitude 0 and means no country. The display
// name of row i is the language text 199 + i: COUNTRYNONE for row 0, else
// "COUNTRY" followed by the code.
class CountryTable {
public:
    static constexpr int32_t COUNT = 241;

    // The row; an index outside the table reads the nearer end.
    static const CountryRow& row(int32_t index);
    static TextId nameText(int32_t index);

private:
    static const CountryRow kRows[COUNT];
};
