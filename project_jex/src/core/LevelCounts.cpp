#include "core/LevelCounts.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace {

using Row = std::array<uint32_t, LevelCounts::MOST_LEVELS_COUNTED + 1>;

// The rows of the nodes that own nodes with levels, and those that went, for
// the nodes that come: once the table has grown to the most such nodes at
// one time, linking allocates nothing. Only the main thread links nodes. The
// table outlives every node, those that static storage keeps among them.
struct Table {
    std::vector<Row> rows;
    std::vector<uint32_t> spare;
};

Table& table() {
    static auto* shared = new Table;
    return *shared;
}

uint32_t takeRow(uint32_t leaves) {
    Table& t = table();
    uint32_t index;
    if (t.spare.empty()) {
        index = uint32_t(t.rows.size());
        t.rows.emplace_back();
    } else {
        index = t.spare.back();
        t.spare.pop_back();
    }
    Row& row = t.rows[index];
    row.fill(0u);
    row[0] = leaves;
    return index;
}

int above(int owned) {
    return std::min(owned + 1, LevelCounts::MOST_LEVELS_COUNTED);
}

}  // namespace

LevelCounts::~LevelCounts() {
    if (_word & kInTable) table().spare.push_back(_word & ~kInTable);
}

size_t LevelCounts::rowsMade() {
    return table().rows.size();
}

uint32_t& LevelCounts::countAt(int levels) {
    if (!(_word & kInTable)) {
        if (levels == 0) return _word;
        _word = kInTable | takeRow(_word);
    }
    return table().rows[_word & ~kInTable][size_t(levels)];
}

uint32_t LevelCounts::countOf(int levels) const {
    if (!(_word & kInTable)) return levels == 0 ? _word : 0;
    return table().rows[_word & ~kInTable][size_t(levels)];
}

// Only a node that takes the place of the deepest, or the last of the
// deepest leaving, moves the owner's levels; only the last leaving needs a
// look through the counts.
int LevelCounts::move(int from, int to, int levels) {
    if (from >= 0) --countAt(from);
    if (to >= 0) ++countAt(to);
    if (to >= 0 && above(to) >= levels) return above(to);
    if (from < 0 || countOf(from) != 0 || above(from) != levels) return levels;
    for (int owned = MOST_LEVELS_COUNTED; owned >= 0; --owned) {
        if (countOf(owned) != 0) return above(owned);
    }
    return 0;
}
