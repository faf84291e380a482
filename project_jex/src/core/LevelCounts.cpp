#include "core/LevelCounts.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

constexpr size_t kCountsLength = LevelCounts::MOST_LEVELS_COUNTED + 1;
// As many spare counts as the nodes that come and go in a busy frame.
constexpr size_t kMostSpareCounts = 4096;

// The counts of nodes that went, for the nodes that come; only the main
// thread links nodes. The list outlives every node, those that static
// storage keeps among them.
std::vector<uint32_t*>& spareCounts() {
    static auto* spare = [] {
        auto* list = new std::vector<uint32_t*>;
        list->reserve(kMostSpareCounts);
        return list;
    }();
    return *spare;
}

uint32_t* takeCounts() {
    std::vector<uint32_t*>& spare = spareCounts();
    if (spare.empty()) return new uint32_t[kCountsLength]();
    uint32_t* counts = spare.back();
    spare.pop_back();
    std::fill(counts, counts + kCountsLength, 0u);
    return counts;
}

int above(int owned) {
    return std::min(owned + 1, LevelCounts::MOST_LEVELS_COUNTED);
}

}  // namespace

LevelCounts::~LevelCounts() {
    if (!_counts) return;
    std::vector<uint32_t*>& spare = spareCounts();
    if (spare.size() < kMostSpareCounts) {
        spare.push_back(_counts);
    } else {
        delete[] _counts;
    }
}

uint32_t& LevelCounts::countAt(int levels) {
    if (levels == 0) return _leaves;
    if (!_counts) _counts = takeCounts();
    return _counts[levels];
}

uint32_t LevelCounts::countOf(int levels) const {
    if (levels == 0) return _leaves;
    return _counts ? _counts[levels] : 0;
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
