/*
 * Keeps records in files whose key comes from the file's name and a suffix, so loading needs the
 * same pair that was used for saving. save and load leave the layout to SealedData, while
 * loadFixed passes a path and key to readFixed, which takes the older layout apart itself.
 * setAside is a separate step for the caller after a failed load; the loaders here do not call it.
 */
#include "files/SealedFiles.h"

#include <zlib.h>

#include <cstring>
#include <vector>

#include "core/Logger.h"
#include "core/RuntimeClass.h"
#include "files/Digest16.h"
#include "files/FileStream.h"
#include "files/FileSystem.h"
#include "files/SealedData.h"
#include "files/ZlibCodec.h"

// Only the joined text counts: "ab" with "c" and "a" with "bc" give the same key. The folder is
// not part of it, so a file still opens after a move to another folder under the same name.
int32_t SealedFiles::key(const UString& name, const UString& suffix) {
    return int32_t(RuntimeClass::nameHash((name + suffix).c_str()));
}

bool SealedFiles::save(const UString& dir, const UString& name, const UString& suffix,
                       const void* record, int32_t length) {
    // seal refuses an empty record, so this case succeeds here without creating or touching a
    // file.
    if (length == 0) return true;
    SealedData sealed;
    return sealed.seal(record, length, key(name, suffix)) && sealed.save(dir + "/" + name);
}

bool SealedFiles::load(const UString& dir, const UString& name, const UString& suffix, void* buffer,
                       int32_t length) {
    if (length == 0) return true;
    SealedData sealed;
    // Passing length as the expected length makes a record of another size fail here, so the copy
    // below reads no more than the record holds.
    if (!sealed.load(dir + "/" + name, key(name, suffix), length)) return false;
    memcpy(buffer, sealed.data(), size_t(length));
    return true;
}

bool SealedFiles::setAside(const UString& dir, const UString& name) {
    const UString path = dir + "/" + name;
    // A file that does not exist yet is an ordinary case: false, and no log line.
    if (!fileExists(path)) return false;
    const UString kept = keepDamagedCopy(path, true);
    if (kept.isEmpty()) {
        logComponent("SealedFiles::setAside", "Could not read " + path + " nor set it aside.");
        return false;
    }
    logComponent("SealedFiles::setAside",
                 "Could not read " + path + "; kept it as " + kept + " and started afresh.");
    return true;
}

bool SealedFiles::loadFixed(const UString& dir, const UString& name, const UString& suffix,
                            void* buffer, int32_t length) {
    return readFixed(dir + "/" + name, key(name, suffix), buffer, length);
}

bool SealedFiles::readFixed(const UString& path, int32_t key, void* buffer, int32_t length) {
    if (length == 0) return true;
    if (length < 0) return false;
    FileStream file(path, FileStream::MODE_READ);
    // Everything after the header is the zlib stream, so a 200-byte file has 136 packed bytes. The
    // value is used only after bOk has been checked.
    const int32_t packedSize = file.size - SealedData::HEADER_SIZE;
    // A file longer than any compressed form of the record is refused unread.
    if (!file.bOk || packedSize <= 0 || uint64_t(packedSize) > compressBound(uLong(length)))
        return false;
    uint8_t header[SealedData::HEADER_SIZE];
    std::vector<uint8_t> packed(static_cast<size_t>(packedSize));
    if (file.read(header, SealedData::HEADER_SIZE) != SealedData::HEADER_SIZE ||
        file.read(packed.data(), packedSize) != packedSize)
        return false;
    Digest16 stored;
    memcpy(stored.bytes, header + SealedData::DIGEST_OFFSET, sizeof stored.bytes);
    Digest16 computed;
    // The digest covers just the compressed stream. No record length is stored, so the caller's
    // length is what the stream must inflate to exactly.
    computeKeyedDigest(computed, key, packed.data(), packedSize);
    if (!Digest16::equals(stored, computed)) return false;
    // Inflating into a separate record keeps the caller's buffer unchanged when the stream turns
    // out to be damaged partway.
    std::vector<uint8_t> record(static_cast<size_t>(length));
    if (!uncompressExactly(packed.data(), packed.size(), record.data(), record.size()))
        return false;
    memcpy(buffer, record.data(), record.size());
    return true;
}
