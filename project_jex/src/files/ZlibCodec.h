#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The zlib calls shared by the resource archive and the sealed files.

// zlib's compress at its default level; false when zlib fails.
bool compressBytes(const uint8_t* data, size_t length, std::vector<uint8_t>& out);

// Inflates one zlib stream into exactly destLength bytes; false when the
// stream is damaged or inflates to another length.
bool uncompressExactly(const uint8_t* source, size_t sourceLength, uint8_t* dest,
                       size_t destLength);

// Whether a zlib stream of storedLength bytes can inflate to inflatedLength
// bytes at all: deflate never packs more than 1032 bytes into one, so a larger
// claim in a file is refused before anything is allocated for it.
bool canInflateTo(int64_t storedLength, int64_t inflatedLength);
