#pragma once

#include <cstdint>

// How many of the nodes that one node owns stand at each number of levels
// above their deepest owned node, so that the node knows its own levels as
// they rise and fall (see BasicLink::levelsBelow). The counts are taken with
// the first owned node and handed on to the next node that owns something
// when this one goes: nodes come and go every frame.
class LevelCounts {
public:
    // Past this many levels below a node, the count says only "at least as
    // many": enough for every bound that a tree's height is checked against.
    static constexpr int MOST_LEVELS_COUNTED = 33;

    LevelCounts() = default;
    ~LevelCounts();
    LevelCounts(const LevelCounts&) = delete;
    LevelCounts& operator=(const LevelCounts&) = delete;

    // An owned node's levels went from one number to another (-1: not owned
    // before, or no longer); the owner stood at `levels`. The owner's levels
    // after the move.
    int move(int from, int to, int levels);

private:
    uint32_t& countAt(int levels);
    uint32_t countOf(int levels) const;

    // Most owned nodes are leaves: their count needs nothing more. The
    // counts of the others are taken with the first of them.
    uint32_t _leaves = 0;
    uint32_t* _counts = nullptr;
};
