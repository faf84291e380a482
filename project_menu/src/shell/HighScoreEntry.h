#pragma once

#include <cstddef>
#include <cstdint>

// One row of the local high-score table, stored byte for byte inside the
// settings record: 56 bytes, little-endian, every offset fixed.
struct HighScoreEntry {
    static constexpr int32_t NAME_SIZE = 16;

    // All zero for a default row, the keyed digest of the row for a sealed
    // one, 1 followed by zeros for an unsealed one.
    uint8_t seal[16];
    // The profile name, zero-terminated.
    char name[NAME_SIZE];
    int32_t score;
    // 121 marks a won campaign.
    int32_t wave;
    int32_t difficulty;
    uint8_t reserved44[4];
    // Seconds since 1970-01-01 (UTC).
    int64_t time;
};

static_assert(offsetof(HighScoreEntry, seal) == 0, "entry layout");
static_assert(offsetof(HighScoreEntry, name) == 16, "entry layout");
static_assert(offsetof(HighScoreEntry, score) == 32, "entry layout");
static_assert(offsetof(HighScoreEntry, wave) == 36, "entry layout");
static_assert(offsetof(HighScoreEntry, difficulty) == 40, "entry layout");
static_assert(offsetof(HighScoreEntry, reserved44) == 44, "entry layout");
static_assert(offsetof(HighScoreEntry, time) == 48, "entry layout");
static_assert(sizeof(HighScoreEntry) == 56, "a high-score entry is 56 bytes");
