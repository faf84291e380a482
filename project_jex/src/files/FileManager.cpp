#include "files/FileManager.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/ByteOrder.h"
#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "files/Digest16.h"
#include "files/FileStream.h"
#include "files/FileSystem.h"
#include "files/MemoryStream.h"
#include "files/SafeFileWriter.h"
#include "files/SealedData.h"
#include "files/ZlibCodec.h"

JEX_REGISTER_CLASS_BY_NAME(FileManager, "FileManager", FileManager, nullptr);

namespace {

// Offsets, sizes and counts are stored as signed 32-bit values.
int32_t readSigned32(const uint8_t* p) {
    return int32_t(readLittle32(p));
}

// XORed over the name field of every record written, as twenty little-endian
// words. Its lowest byte has the top bit set, so a scrambled 7-bit name starts
// with a byte above 127 and the reader can tell it from a plain one.
constexpr uint32_t kNameScramble = 0x5EC3A79Bu;

// Compressed entries must save more than this share of their size.
constexpr double kWorthwhileRatio = 0.95;

void scrambleName(uint8_t* field) {
    for (int i = 0; i < FileManager::WAD_NAME_SIZE; ++i)
        field[i] ^= uint8_t(kNameScramble >> (8 * (i % 4)));
}

// The record's name field: random filler, the name with its NUL over the start,
// all scrambled.
void writeNameField(uint8_t* field, const UString& name) {
    for (int i = 0; i < FileManager::WAD_NAME_SIZE; ++i) field[i] = uint8_t(rand() % 255);
    memcpy(field, name.c_str(), name.length() + 1);
    scrambleName(field);
}

bool isDebugLocked() {
    return !JEX || JEX->bDebugLocked;
}

UString damaged(const UString& archive, const UString& detail) {
    return "Archive '" + archive + "' is damaged: " + detail + ".";
}

UString missing(const UString& path) {
    return "File '" + path + "' does not exist.";
}

// Checks one directory record against the archive's length.
bool checkRecord(const WadEntry& entry, int64_t fileLength, UString& error) {
    if (entry.offset < 0 || entry.uncompressedSize < 0 || entry.storedSize < 0) {
        error = formatString("entry '%s' has a negative offset or size", entry.name.c_str());
        return false;
    }
    if (int64_t(entry.offset) + entry.storedSize > fileLength) {
        error = formatString("entry '%s' (%d bytes at %d) lies beyond the end of the file",
                             entry.name.c_str(), entry.storedSize, entry.offset);
        return false;
    }
    if (entry.isCompressed() && !canInflateTo(entry.storedSize, entry.uncompressedSize)) {
        error = formatString("entry '%s' cannot inflate from %d to %d bytes", entry.name.c_str(),
                             entry.storedSize, entry.uncompressedSize);
        return false;
    }
    return true;
}

bool readRecord(const uint8_t* record, int index, const UString& archivePath, WadEntry& entry,
                UString& error) {
    uint8_t field[FileManager::WAD_NAME_SIZE];
    memcpy(field, record, sizeof field);
    if (field[0] & 0x80) scrambleName(field);
    const void* end = memchr(field, 0, sizeof field);
    if (!end) {
        error = formatString("the name of entry %d does not end within %d bytes", index,
                             FileManager::WAD_NAME_SIZE);
        return false;
    }
    entry = WadEntry(UString(reinterpret_cast<const char*>(field)), archivePath);
    entry.offset = readSigned32(record + 80);
    entry.uncompressedSize = readSigned32(record + 84);
    entry.storedSize = readSigned32(record + 88);
    return true;
}

}  // namespace

FileManager::FileManager(bool bUseWad, bool bCreateWad) : bCreateWad(bCreateWad), bUseWad(bUseWad) {
    logComponent("FileManager", "Starting...");
    if (bCreateWad) JEX_ASSERT(!bUseWad);
}

FileManager::~FileManager() {
    if (bCreateWad) saveAllWads();
}

bool FileManager::exists(const UString& name) {
    return takesDisk() ? fileExists(name) : existsInWad(name);
}

bool FileManager::existsOnDisk(const UString& path) {
    return fileExists(path);
}

bool FileManager::existsInWad(const UString& name) const {
    return _directory.count(name) != 0;
}

WadEntry* FileManager::findWadEntry(const UString& name) {
    auto found = _directory.find(name);
    return found == _directory.end() ? nullptr : &found->second;
}

void FileManager::verifyFile(const UString& name) {
    if (takesDisk())
        verifyFileDisk(name);
    else
        verifyFileWad(name);
}

void FileManager::verifyFileDisk(const UString& path) {
    if (!fileExists(path)) JEX_ERROR(missing(path));
}

void FileManager::verifyFileWad(const UString& name) const {
    if (!existsInWad(name)) JEX_ERROR(missing(name));
}

std::unique_ptr<InputStream> FileManager::open(const UString& name, int32_t* size) {
    return takesDisk() ? openDisk(name, size) : openWad(name, size);
}

std::unique_ptr<InputStream> FileManager::openDisk(const UString& path, int32_t* size) {
    verifyFileDisk(path);
    auto f = std::make_unique<FileStream>(path, FileStream::MODE_READ);
    JEX_ASSERT(f->bOk);
    if (size) *size = f->size;
    if (isRecording()) recordFile(path, f->size);
    return f;
}

std::unique_ptr<InputStream> FileManager::openWad(const UString& name, int32_t* size) {
    verifyFileWad(name);
    UString error;
    std::unique_ptr<InputStream> stream = tryOpenWadEntry(*findWadEntry(name), size, error);
    if (!stream) JEX_ERROR(error);
    return stream;
}

std::unique_ptr<InputStream> FileManager::tryOpenWadEntry(const WadEntry& entry, int32_t* size,
                                                          UString& error) {
    auto file = std::make_unique<FileStream>(entry.archivePath, FileStream::MODE_READ);
    if (!file->bOk) {
        error = missing(entry.archivePath);
        return nullptr;
    }
    // The archive may have changed since it was mounted.
    if (!checkRecord(entry, file->size, error)) {
        error = damaged(entry.archivePath, error);
        return nullptr;
    }
    file->seek(entry.offset);
    if (!entry.isCompressed()) {
        if (size) *size = entry.uncompressedSize;
        return file;
    }
    std::vector<uint8_t> packed(static_cast<size_t>(entry.storedSize));
    auto inflated = std::make_unique<MemoryStream>(entry.uncompressedSize);
    if (file->read(packed.data(), entry.storedSize) != entry.storedSize ||
        !uncompressExactly(packed.data(), packed.size(), inflated->data(),
                           size_t(entry.uncompressedSize))) {
        error =
            damaged(entry.archivePath, formatString("entry '%s' does not inflate to %d bytes",
                                                    entry.name.c_str(), entry.uncompressedSize));
        return nullptr;
    }
    if (size) *size = entry.uncompressedSize;
    return inflated;
}

void FileManager::useWad(const UString& name) {
    UString error;
    if (!tryUseWad(name, error)) JEX_ERROR(error);
}

bool FileManager::tryUseWad(const UString& name, UString& error) {
    _currentWad = name;
    if (bCreateWad || !bUseWad || existsInWad(name)) return true;

    FileStream file(name, FileStream::MODE_READ);
    if (!file.bOk) {
        error = missing(name);
        return false;
    }
    std::vector<WadEntry> entries;
    if (!readWadDirectory(file, file.size, name, entries, error)) {
        error = damaged(name, error);
        return false;
    }
    _directory.emplace(name, WadEntry(name, name));
    for (const WadEntry& entry : entries) {
        _directory.emplace(entry.name, entry);
        if (isDebugLocked()) continue;
        logComponent("useWad", formatString("%s WAD contents: %s @ %d (%d/%d bytes) %s",
                                            name.c_str(), entry.name.c_str(), entry.offset,
                                            entry.storedSize, entry.uncompressedSize,
                                            entry.isCompressed() ? "COMPRESSED" : "OK"));
    }
    return true;
}

bool FileManager::readWadDirectory(InputStream& stream, int64_t fileLength,
                                   const UString& archivePath, std::vector<WadEntry>& entries,
                                   UString& error) {
    entries.clear();
    uint8_t header[WAD_HEADER_SIZE];
    if (stream.read(header, WAD_HEADER_SIZE) != WAD_HEADER_SIZE) {
        error = "it ends within its header";
        return false;
    }
    const int32_t wadVersion = readSigned32(header);
    if (wadVersion != WAD_VERSION) {
        error = formatString("its version is %d, not %d", wadVersion, WAD_VERSION);
        return false;
    }
    const int32_t count = readSigned32(header + 4);
    if (count <= 0) return true;
    if (count > (fileLength - WAD_HEADER_SIZE) / WAD_RECORD_SIZE) {
        error = formatString("its directory of %d entries is longer than the file", count);
        return false;
    }
    const int32_t directorySize = count * WAD_RECORD_SIZE;
    std::vector<uint8_t> records(size_t(directorySize), 0);
    if (stream.read(records.data(), directorySize) != directorySize) {
        error = "its directory could not be read";
        return false;
    }
    entries.resize(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        if (!readRecord(records.data() + i * WAD_RECORD_SIZE, i, archivePath, entries[i], error) ||
            !checkRecord(entries[i], fileLength, error)) {
            entries.clear();
            return false;
        }
    }
    return true;
}

void FileManager::recordFile(const UString& path, int32_t size) {
    if (existsInWad(path)) {
        logComponent(
            "openDisk",
            formatString("Skipping already existing file '%s' in wad creation.", path.c_str()));
        return;
    }
    if (!isStorableName(path))
        JEX_ERROR("File name '" + path + "' cannot be stored in an archive: names are 1 to " +
                  formatString("%d", WAD_NAME_SIZE - 1) + " bytes of 7-bit text.");
    WadEntry entry(path, _currentWad);
    entry.uncompressedSize = size;
    entry.storedSize = size;
    _directory.emplace(path, entry);
}

std::vector<uint8_t> FileManager::storedBytes(const WadEntry& entry, int32_t& uncompressedSize,
                                              bool bLogChoice) {
    const bool bWasForced = bForceDisk;
    bForceDisk = true;
    std::unique_ptr<InputStream> file = openDisk(entry.name, &uncompressedSize);
    bForceDisk = bWasForced;
    std::vector<uint8_t> stored(static_cast<size_t>(uncompressedSize));
    if (file->read(stored.data(), uncompressedSize) != uncompressedSize)
        JEX_ERROR("File '" + entry.name + "' could not be read.");
    if (!bCompressWad) return stored;
    std::vector<uint8_t> packed;
    JEX_ASSERT(compressBytes(stored.data(), stored.size(), packed));
    if (uncompressedSize * kWorthwhileRatio > double(packed.size())) return packed;
    if (bLogChoice)
        logComponent("saveSubWad",
                     formatString("Compression NOT worth it for file %s", entry.name.c_str()));
    return stored;
}

bool FileManager::saveSubWad(const UString& name) {
    std::vector<WadEntry> entries;
    for (const auto& [entryName, entry] : _directory)
        if (entry.archivePath == name) entries.push_back(entry);
    std::sort(entries.begin(), entries.end(),
              [](const WadEntry& a, const WadEntry& b) { return a.name < b.name; });
    for (const WadEntry& entry : entries) _directory.erase(entry.name);

    const int32_t count = int32_t(entries.size());
    SafeFileWriter writer(name);
    uint8_t header[WAD_HEADER_SIZE];
    writeLittle32(header, WAD_VERSION);
    writeLittle32(header + 4, count);
    writer.write(header, sizeof header);
    logComponent("saveSubWad", formatString("Writing: WAD %s (%d entries).", name.c_str(), count));

    int64_t nextOffset = WAD_HEADER_SIZE + int64_t(WAD_RECORD_SIZE) * count;
    for (const WadEntry& entry : entries) {
        int32_t uncompressedSize = 0;
        const int32_t storedSize = int32_t(storedBytes(entry, uncompressedSize, true).size());
        if (nextOffset + storedSize > INT32_MAX)
            JEX_ERROR("Archive '" + name + "' would grow beyond 2 GB.");
        uint8_t record[WAD_RECORD_SIZE];
        writeNameField(record, entry.name);
        writeLittle32(record + 80, int32_t(nextOffset));
        writeLittle32(record + 84, uncompressedSize);
        writeLittle32(record + 88, storedSize);
        writer.write(record, sizeof record);
        nextOffset += storedSize;
    }
    for (const WadEntry& entry : entries) {
        int32_t uncompressedSize = 0;
        const std::vector<uint8_t> stored = storedBytes(entry, uncompressedSize, false);
        logComponent("saveSubWad",
                     formatString("Writing: %s (%d bytes).", entry.name.c_str(), uncompressedSize));
        writer.write(stored.data(), stored.size());
    }
    return writer.commit();
}

bool FileManager::isStorableName(const UString& name) {
    if (name.isEmpty() || name.length() >= size_t(WAD_NAME_SIZE)) return false;
    return std::none_of(name.str().begin(), name.str().end(),
                        [](char c) { return (uint8_t(c) & 0x80) != 0; });
}

bool FileManager::saveAllWads() {
    bool bAllWritten = true;
    while (!_directory.empty()) {
        const UString name = _directory.begin()->second.archivePath;
        bAllWritten = saveSubWad(name) && bAllWritten;
    }
    return bAllWritten;
}

int32_t FileManager::sealedKey(const UString& name, const UString& suffix) {
    return int32_t(RuntimeClass::nameHash((name + suffix).c_str()));
}

bool FileManager::saveSealed(const UString& dir, const UString& name, const UString& suffix,
                             const void* record, int32_t length) {
    if (length == 0) return true;
    SealedData sealed;
    return sealed.seal(record, length, sealedKey(name, suffix)) && sealed.save(dir + "/" + name);
}

bool FileManager::loadSealed(const UString& dir, const UString& name, const UString& suffix,
                             void* buffer, int32_t length) {
    if (length == 0) return true;
    SealedData sealed;
    if (!sealed.load(dir + "/" + name, sealedKey(name, suffix), length)) return false;
    memcpy(buffer, sealed.data(), size_t(length));
    return true;
}

bool FileManager::loadSealedFixed(const UString& dir, const UString& name, const UString& suffix,
                                  void* buffer, int32_t length) {
    return readSealedFixed(dir + "/" + name, sealedKey(name, suffix), buffer, length);
}

bool FileManager::readSealedFixed(const UString& path, int32_t key, void* buffer, int32_t length) {
    if (length == 0) return true;
    if (length < 0) return false;
    FileStream file(path, FileStream::MODE_READ);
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
    computeKeyedDigest(computed, key, packed.data(), packedSize);
    if (!Digest16::equals(stored, computed)) return false;
    std::vector<uint8_t> record(static_cast<size_t>(length));
    if (!uncompressExactly(packed.data(), packed.size(), record.data(), record.size()))
        return false;
    memcpy(buffer, record.data(), record.size());
    return true;
}
