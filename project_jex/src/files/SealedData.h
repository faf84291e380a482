#pragma once

#include <cstdint>
#include <memory>

#include "core/UString.h"

// The sealed container of the user files that hold progress: a 64-byte header
// (product id in 32 bytes, version in 16 bytes, then the keyed digest of
// everything after the header), the record's length as unsigned 32-bit
// little-endian and the record compressed by zlib. An edited or damaged file
// fails its digest and is refused.
//
// Sealed files come from the user's folder, so nothing here trusts them: every
// failure is a false result, and a length is checked before it sizes a buffer.
class SealedData {
public:
    static constexpr int32_t HEADER_SIZE = 64;
    static constexpr int32_t DIGEST_OFFSET = 48;
    // No expected length: the record may have any length its stream allows.
    static constexpr int32_t ANY_LENGTH = -1;

    SealedData() = default;
    SealedData(const SealedData&) = delete;
    SealedData& operator=(const SealedData&) = delete;
    virtual ~SealedData() = default;

    // Makes the sealed bytes of the record. False, with no data, for an empty
    // record or when compression fails.
    bool seal(const void* record, int32_t length, int32_t key);
    // Checks and unseals a sealed file's bytes. False, with no data, when the
    // digest does not match under the key, the stream is damaged, or the
    // record's length differs from expectedLength (unless ANY_LENGTH).
    bool open(const void* sealed, int32_t length, int32_t key, int32_t expectedLength = ANY_LENGTH);
    // Replaces the file with the data through a safe write. False when there
    // is no data or the write failed; an earlier file is then left as it was.
    bool save(const UString& path) const;
    // open of the file's bytes; a file larger than any seal of expectedLength
    // bytes could be is refused before it is read.
    bool load(const UString& path, int32_t key, int32_t expectedLength = ANY_LENGTH);

    const uint8_t* data() const { return _data.get(); }
    int32_t size() const { return _size; }

private:
    void reset();

    std::unique_ptr<uint8_t[]> _data;
    int32_t _size = 0;
};
