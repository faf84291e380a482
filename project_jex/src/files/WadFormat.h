#pragma once

#include <cstdint>

#include "core/UString.h"

// The layout of a resource archive, shared by its reader and its writer. An
// archive starts with the version 2 and the entry count, then one 92-byte
// record per entry (an 80-byte scrambled name ending in a NUL, then the
// offset, uncompressed and stored size as 32-bit little-endian numbers), then
// the entries' bytes.
struct WadFormat {
    static constexpr int32_t VERSION = 2;
    static constexpr int32_t HEADER_SIZE = 8;
    static constexpr int32_t RECORD_SIZE = 92;
    static constexpr int32_t NAME_SIZE = 80;
    static constexpr int32_t OFFSET_FIELD = 80;
    static constexpr int32_t UNCOMPRESSED_FIELD = 84;
    static constexpr int32_t STORED_FIELD = 88;

    // XORed over the name field of every record written, as twenty
    // little-endian words. Its lowest byte has the top bit set, so a scrambled
    // 7-bit name starts with a byte above 127 and the reader can tell it from a
    // plain one.
    static constexpr uint32_t NAME_SCRAMBLE = 0x5EC3A79Bu;

    // Scrambles a plain name field and unscrambles a scrambled one.
    static void scrambleName(uint8_t* field) {
        for (int i = 0; i < NAME_SIZE; ++i) field[i] ^= uint8_t(NAME_SCRAMBLE >> (8 * (i % 4)));
    }

    static UString damaged(const UString& archive, const UString& detail) {
        return "Archive '" + archive + "' is damaged: " + detail + ".";
    }

    static UString missing(const UString& path) { return "File '" + path + "' does not exist."; }
};
