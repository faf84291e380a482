#include "menu/CountryOrder.h"

#include <algorithm>
#include <cstring>
#include <utility>

int32_t CountryOrder::_rows[CountryTable::COUNT];

// A selection sort of positions 1 to 240; codes are unique, so the order is
// the same whatever sort makes it.
void CountryOrder::rebuild() {
    for (int32_t p = 0; p < CountryTable::COUNT; ++p) _rows[p] = p;
    auto codeOf = [](int32_t row) { return CountryTable::row(row).code; };
    for (int32_t m = 1; m < CountryTable::COUNT - 1; ++m) {
        int32_t smallest = m;
        for (int32_t p = m + 1; p < CountryTable::COUNT; ++p) {
            if (std::strcmp(codeOf(_rows[p]), codeOf(_rows[smallest])) < 0) smallest = p;
        }
        std::swap(_rows[m], _rows[smallest]);
    }
}

int32_t CountryOrder::rowAt(int32_t position) {
    return _rows[std::clamp(position, 0, CountryTable::COUNT - 1)];
}
