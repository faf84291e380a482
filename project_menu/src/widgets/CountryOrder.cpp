/*
 * Maps display positions to country table rows through a permutation that is sorted once, on first
 * use, and then kept.
 */
#include "widgets/CountryOrder.h"

#include <algorithm>
#include <cstring>
#include <numeric>

const CountryOrder::Rows& CountryOrder::rows() {
    static const Rows order = sorted();
    return order;
}

// Codes are unique, so any sort gives the same order.
CountryOrder::Rows CountryOrder::sorted() {
    Rows order;
    std::iota(order.begin(), order.end(), 0);
    // Sorting starts at the second element, so row 0 keeps position 0.
    std::sort(order.begin() + 1, order.end(), [](int32_t a, int32_t b) {
        return std::strcmp(CountryTable::row(a).code, CountryTable::row(b).code) < 0;
    });
    return order;
}

int32_t CountryOrder::rowAt(int32_t position) {
    return rows()[size_t(std::clamp(position, 0, CountryTable::COUNT - 1))];
}
