#pragma once

#include <cstddef>
#include <cstdint>

// How many of the nodes that one node owns stand at each number of levels
// above their deepest owned node, so that the node knows its own levels as
// they rise and fall (see BasicLink::levelsBelow). It is one word in the
// node, so that the node's fields, read by every walk of every frame, take
// no more room than they did: while the node owns leaves alone (as most
// nodes do, when they own anything) the word counts them; from its first
// owned node with levels of its own, the counts move to a row of a table
// that all nodes share, which the word names until the node goes.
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
    // The rows the shared table has grown to: the most nodes at one time that
    // owned nodes with levels, since a node that goes gives its row back.
    static size_t rowsMade();

private:
    // Set in the word while it names a row of the shared table.
    static constexpr uint32_t kInTable = 0x80000000u;

    uint32_t& countAt(int levels);
    uint32_t countOf(int levels) const;

    uint32_t _word = 0;
};
