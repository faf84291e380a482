/*
 * Indexes archive directories by entry name and opens single entries on demand. mount reads a
 * directory through readDirectory and, once all of it has passed, adds it to _directory; a caller
 * then looks up an entry with find and hands it to openEntry. No archive stays open in between:
 * openEntry opens the file anew and repeats the range check. The inner steps put only the detail
 * into error, and mount and openEntry wrap it in a message that names the archive.
 */
#include "files/WadReader.h"

#include <cstring>

#include "core/ByteOrder.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "files/FileStream.h"
#include "files/MemoryStream.h"
#include "files/WadFormat.h"
#include "files/ZlibCodec.h"

namespace {

// Offsets, sizes and counts are stored as signed 32-bit values.
int32_t readSigned32(const uint8_t* p) {
    return int32_t(readLittle32(p));
}

// Without an engine this counts as locked, so archives mounted before JEX exists log no contents.
bool isDebugLocked() {
    return !JEX || JEX->bDebugLocked;
}

// Checks one directory record against the archive's length.
bool checkRecord(const WadEntry& entry, int64_t fileLength, UString& error) {
    if (entry.offset < 0 || entry.uncompressedSize < 0 || entry.storedSize < 0) {
        error = formatString("entry '%s' has a negative offset or size", entry.name.c_str());
        return false;
    }
    // Added in 64 bits: an offset of 2147483000 with 1000 stored bytes makes 2147484000, which a
    // signed 32-bit sum cannot hold.
    if (int64_t(entry.offset) + entry.storedSize > fileLength) {
        error = formatString("entry '%s' (%d bytes at %d) lies beyond the end of the file",
                             entry.name.c_str(), entry.storedSize, entry.offset);
        return false;
    }
    // Rejects an impossible size from the directory alone, before openEntry would allocate a
    // buffer of that size.
    if (entry.isCompressed() && !canInflateTo(entry.storedSize, entry.uncompressedSize)) {
        error = formatString("entry '%s' cannot inflate from %d to %d bytes", entry.name.c_str(),
                             entry.storedSize, entry.uncompressedSize);
        return false;
    }
    return true;
}

bool readRecord(const uint8_t* record, int index, const UString& archivePath, WadEntry& entry,
                UString& error) {
    uint8_t field[WadFormat::NAME_SIZE];
    // Works on a copy, so unscrambling leaves the caller's record as it was read.
    memcpy(field, record, sizeof field);
    // A set top bit marks a scrambled name: 'a' (0x61) is stored as 0x61 ^ 0x9B = 0xFA in the
    // first byte, and the same XOR restores it.
    if (field[0] & 0x80) WadFormat::scrambleName(field);
    // Searched only after unscrambling, since the NUL is scrambled too. Finding it within the 80
    // bytes guarantees that building the string below stops inside the field, so a name has at
    // most 79 bytes.
    const void* end = memchr(field, 0, sizeof field);
    if (!end) {
        error = formatString("the name of entry %d does not end within %d bytes", index,
                             WadFormat::NAME_SIZE);
        return false;
    }
    entry = WadEntry(UString(reinterpret_cast<const char*>(field)), archivePath);
    entry.offset = readSigned32(record + WadFormat::OFFSET_FIELD);
    entry.uncompressedSize = readSigned32(record + WadFormat::UNCOMPRESSED_FIELD);
    entry.storedSize = readSigned32(record + WadFormat::STORED_FIELD);
    return true;
}

void logContents(const UString& path, const WadEntry& entry) {
    if (isDebugLocked()) return;
    logComponent("useWad",
                 formatString("%s WAD contents: %s @ %d (%d/%d bytes) %s", path.c_str(),
                              entry.name.c_str(), entry.offset, entry.storedSize,
                              entry.uncompressedSize, entry.isCompressed() ? "COMPRESSED" : "OK"));
}

}  // namespace

bool WadReader::mount(const UString& path, UString& error) {
    if (contains(path)) return true;
    FileStream file(path, FileStream::MODE_READ);
    if (!file.bOk) {
        error = WadFormat::missing(path);
        return false;
    }
    // Collected in a local list first, so that a record found damaged late leaves _directory
    // unchanged.
    std::vector<WadEntry> entries;
    if (!readDirectory(file, file.size, path, entries, error)) {
        error = WadFormat::damaged(path, error);
        return false;
    }
    // The archive's own entry keeps offset and sizes of 0; its presence is what makes
    // contains(path) true at the next mount.
    _directory.emplace(path, WadEntry(path, path));
    for (const WadEntry& entry : entries) {
        // emplace leaves an existing entry of the same name alone. The log line below is written
        // even for an entry that was not added.
        _directory.emplace(entry.name, entry);
        logContents(path, entry);
    }
    return true;
}

bool WadReader::contains(const UString& name) const {
    return _directory.count(name) != 0;
}

// The pointer leads into the map itself, so changes through it alter the directory. Later mounts
// do not invalidate it, because inserting into an unordered_map leaves its elements where they
// are.
WadEntry* WadReader::find(const UString& name) {
    auto found = _directory.find(name);
    return found == _directory.end() ? nullptr : &found->second;
}

bool WadReader::readDirectory(InputStream& stream, int64_t fileLength, const UString& archivePath,
                              std::vector<WadEntry>& entries, UString& error) {
    entries.clear();
    uint8_t header[WadFormat::HEADER_SIZE];
    if (stream.read(header, WadFormat::HEADER_SIZE) != WadFormat::HEADER_SIZE) {
        error = "it ends within its header";
        return false;
    }
    const int32_t wadVersion = readSigned32(header);
    if (wadVersion != WadFormat::VERSION) {
        error = formatString("its version is %d, not %d", wadVersion, WadFormat::VERSION);
        return false;
    }
    const int32_t count = readSigned32(header + 4);
    // A count of zero or less is taken as an archive without entries, not as damage; mount then
    // records just the archive's own name.
    if (count <= 0) return true;
    // Dividing instead of multiplying avoids overflow with a huge count. A file of 1000 bytes has
    // room for (1000 - 8) / 92 = 10 records. For file lengths within 32 bits this also keeps the
    // product below in range.
    if (count > (fileLength - WadFormat::HEADER_SIZE) / WadFormat::RECORD_SIZE) {
        error = formatString("its directory of %d entries is longer than the file", count);
        return false;
    }
    const int32_t directorySize = count * WadFormat::RECORD_SIZE;
    std::vector<uint8_t> records(size_t(directorySize), 0);
    if (stream.read(records.data(), directorySize) != directorySize) {
        error = "its directory could not be read";
        return false;
    }
    entries.resize(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        // checkRecord runs only when readRecord succeeded, so it sees a filled entry and error
        // keeps the first problem found.
        if (!readRecord(records.data() + i * WadFormat::RECORD_SIZE, i, archivePath, entries[i],
                        error) ||
            !checkRecord(entries[i], fileLength, error)) {
            // Drops the records already read, so a failure does not hand the caller a partial
            // directory.
            entries.clear();
            return false;
        }
    }
    return true;
}

std::unique_ptr<InputStream> WadReader::openEntry(const WadEntry& entry, int32_t* size,
                                                  UString& error) {
    auto file = std::make_unique<FileStream>(entry.archivePath, FileStream::MODE_READ);
    if (!file->bOk) {
        error = WadFormat::missing(entry.archivePath);
        return nullptr;
    }
    // The archive may have changed since it was mounted.
    if (!checkRecord(entry, file->size, error)) {
        // error goes in as the bare detail from checkRecord and comes back as the full message
        // with the archive's name.
        error = WadFormat::damaged(entry.archivePath, error);
        return nullptr;
    }
    // A stored entry is served by the archive's own file stream, placed at the entry's first byte.
    // Nothing here ends that stream at the entry's end, so the reader must go by the size.
    file->seek(entry.offset);
    if (!entry.isCompressed()) {
        if (size) *size = entry.uncompressedSize;
        return file;
    }
    std::vector<uint8_t> packed(static_cast<size_t>(entry.storedSize));
    // A compressed entry is inflated whole into memory, and the stream returned has no further
    // need of the archive file.
    auto inflated = std::make_unique<MemoryStream>(entry.uncompressedSize);
    if (file->read(packed.data(), entry.storedSize) != entry.storedSize ||
        !uncompressExactly(packed.data(), packed.size(), inflated->data(),
                           size_t(entry.uncompressedSize))) {
        error = WadFormat::damaged(entry.archivePath,
                                   formatString("entry '%s' does not inflate to %d bytes",
                                                entry.name.c_str(), entry.uncompressedSize));
        return nullptr;
    }
    // size may be null, and it is written only on success; after a failure the caller's value is
    // unchanged.
    if (size) *size = entry.uncompressedSize;
    return inflated;
}
