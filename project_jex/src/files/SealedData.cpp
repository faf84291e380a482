/*
 * Turns a record into a sealed buffer and back. seal compresses the record, puts its length in
 * front and then computes the digest over both; open goes the other way and checks the digest
 * before it interprets anything. save and load move the bytes between the object and a file, load
 * passing what it read to open. _data and _size hold the sealed bytes after seal but the plain
 * record after open, and save writes whichever is there, so it belongs after seal.
 */
#include "files/SealedData.h"

#include <zlib.h>

#include <cstring>
#include <vector>

#include "core/ByteOrder.h"
#include "core/GameInfo.h"
#include "files/Digest16.h"
#include "files/FileStream.h"
#include "files/SafeFileWriter.h"
#include "files/ZlibCodec.h"

namespace {

// The two text fields take 32 + 16 = 48 bytes, which is DIGEST_OFFSET; the digest has the
// remaining 16 bytes of the header.
constexpr int32_t kNameFieldSize = 32;
constexpr int32_t kVersionFieldSize = 16;
constexpr int32_t kLengthFieldSize = 4;

// A text NUL-ended and zero-filled in a field of the header.
void writeTextField(uint8_t* field, int32_t fieldSize, const char* text) {
    memset(field, 0, size_t(fieldSize));
    // At most fieldSize - 1 characters are copied, so a longer text is cut and the last byte stays
    // zero.
    strncpy(reinterpret_cast<char*>(field), text, size_t(fieldSize) - 1);
}

}  // namespace

void SealedData::reset() {
    _data.reset();
    _size = 0;
}

bool SealedData::seal(const void* record, int32_t length, int32_t key) {
    reset();
    if (length <= 0) return false;
    std::vector<uint8_t> packed;
    if (!compressBytes(static_cast<const uint8_t*>(record), size_t(length), packed)) return false;

    // A record that packs to 60 bytes gives a payload of 4 + 60 = 64 and a buffer of 128 bytes.
    const int32_t payloadSize = kLengthFieldSize + int32_t(packed.size());
    _data.reset(new uint8_t[size_t(HEADER_SIZE + payloadSize)]);
    uint8_t* header = _data.get();
    uint8_t* payload = header + HEADER_SIZE;
    writeLittle32(payload, uint32_t(length));
    memcpy(payload + kLengthFieldSize, packed.data(), packed.size());

    writeTextField(header, kNameFieldSize, GAME_NAME);
    writeTextField(header + kNameFieldSize, kVersionFieldSize, GAME_VERSION);
    Digest16 digest;
    // The digest covers the length field and the packed bytes but not the two header texts, which
    // open does not look at either.
    computeKeyedDigest(digest, key, payload, payloadSize);
    memcpy(header + DIGEST_OFFSET, digest.bytes, sizeof digest.bytes);
    _size = HEADER_SIZE + payloadSize;
    return true;
}

bool SealedData::open(const void* sealed, int32_t length, int32_t key, int32_t expectedLength) {
    // This frees the held data first, so sealed must not point into this object's own buffer.
    reset();
    const uint8_t* bytes = static_cast<const uint8_t*>(sealed);
    const int32_t payloadSize = length - HEADER_SIZE;
    // Refuses input of 64 bytes or fewer, before the digest is read from the header.
    if (payloadSize <= 0) return false;
    Digest16 stored;
    memcpy(stored.bytes, bytes + DIGEST_OFFSET, sizeof stored.bytes);
    Digest16 computed;
    computeKeyedDigest(computed, key, bytes + HEADER_SIZE, payloadSize);
    if (!Digest16::equals(stored, computed)) return false;
    // A payload of 1 to 3 bytes can carry a matching digest and still be too short for the length
    // field.
    if (payloadSize < kLengthFieldSize) return false;

    const uint32_t recordLength = readLittle32(bytes + HEADER_SIZE);
    const int32_t packedSize = payloadSize - kLengthFieldSize;
    if (expectedLength != ANY_LENGTH && recordLength != uint32_t(expectedLength)) return false;
    // The length must fit the signed _size and be reachable from the packed bytes before it sizes
    // the allocation below.
    if (recordLength > INT32_MAX || !canInflateTo(packedSize, recordLength)) return false;

    std::unique_ptr<uint8_t[]> record(new uint8_t[recordLength]);
    if (!uncompressExactly(bytes + HEADER_SIZE + kLengthFieldSize, size_t(packedSize), record.get(),
                           recordLength))
        return false;
    // Taken over only after the whole record has inflated; every earlier return leaves the object
    // empty.
    _data = std::move(record);
    _size = int32_t(recordLength);
    return true;
}

bool SealedData::save(const UString& path) const {
    if (!_data) return false;
    SafeFileWriter writer(path);
    writer.write(_data.get(), size_t(_size));
    return writer.commit();
}

bool SealedData::load(const UString& path, int32_t key, int32_t expectedLength) {
    reset();
    FileStream file(path, FileStream::MODE_READ);
    if (!file.bOk) return false;
    if (expectedLength != ANY_LENGTH &&
        int64_t(file.size) >
            int64_t(HEADER_SIZE + kLengthFieldSize) + int64_t(compressBound(uLong(expectedLength))))
        return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(file.size));
    if (file.read(bytes.data(), file.size) != file.size) return false;
    return open(bytes.data(), file.size, key, expectedLength);
}
