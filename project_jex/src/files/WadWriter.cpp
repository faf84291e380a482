/*
 * Turns lists of names into archives laid out as a header, a directory of fixed-size records and
 * the contents back to back. Adding only notes what belongs where; no file is read until write
 * takes an archive's names out of the shared map. It then keeps the directory in memory, fills in
 * one record as each entry's contents go out, and puts the directory in place just before the
 * commit. writeAll repeats this until no names are left.
 */
#include "files/WadWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/ByteOrder.h"
#include "core/ErrorManager.h"
#include "core/Logger.h"
#include "files/FileStream.h"
#include "files/SafeFileWriter.h"
#include "files/WadFormat.h"
#include "files/ZlibCodec.h"

namespace {

// Compressed entries must save more than this share of their size.
constexpr double kWorthwhileRatio = 0.95;

// The record's name field: random filler, the name with its NUL over the start,
// all scrambled.
void writeNameField(uint8_t* field, const UString& name) {
    for (int i = 0; i < WadFormat::NAME_SIZE; ++i) field[i] = uint8_t(rand() % 255);
    // The caller must see to it that the name and its NUL fit in NAME_SIZE bytes, the limit that
    // isStorableName tests.
    memcpy(field, name.c_str(), name.length() + 1);
    WadFormat::scrambleName(field);
}

std::vector<uint8_t> readWhole(const UString& name) {
    FileStream file(name, FileStream::MODE_READ);
    if (!file.bOk) JEX_ERROR(WadFormat::missing(name));
    std::vector<uint8_t> bytes(static_cast<size_t>(file.size));
    if (file.read(bytes.data(), file.size) != file.size)
        JEX_ERROR("File '" + name + "' could not be read.");
    return bytes;
}

// The bytes the file occupies in the archive: the file as it is, or
// compressed when that saves enough.
std::vector<uint8_t> storedBytes(const UString& name, std::vector<uint8_t> stored, bool bCompress,
                                 int32_t& uncompressedSize) {
    if (stored.size() > size_t(INT32_MAX)) JEX_ERROR("File '" + name + "' is too large.");
    uncompressedSize = int32_t(stored.size());
    if (!bCompress) return stored;
    std::vector<uint8_t> packed;
    JEX_ASSERT(compressBytes(stored.data(), stored.size(), packed));
    // A file of 1000 bytes is stored packed at 940 bytes but plain at 960. An empty file stays
    // plain, as packing cannot make it smaller. The two sizes in a record are therefore equal
    // exactly when the entry is plain.
    if (uncompressedSize * kWorthwhileRatio > double(packed.size())) return packed;
    logComponent("saveSubWad", formatString("Compression NOT worth it for file %s", name.c_str()));
    return stored;
}

}  // namespace

void WadWriter::add(const UString& name, const UString& archive) {
    JEX_ASSERT(_archiveOf.emplace(name, archive).second);
}

void WadWriter::addBytes(const UString& name, const UString& archive, std::vector<uint8_t> bytes) {
    add(name, archive);
    _bytesOf.emplace(name, std::move(bytes));
}

bool WadWriter::has(const UString& name) const {
    return _archiveOf.count(name) != 0;
}

bool WadWriter::write(const UString& archive, bool bCompress) {
    std::vector<UString> names;
    for (auto it = _archiveOf.begin(); it != _archiveOf.end();) {
        if (it->second == archive) {
            names.push_back(it->first);
            // Names leave the map before anything is written, so they are forgotten even when the
            // write fails, and the loop in writeAll comes to an end.
            it = _archiveOf.erase(it);
        } else {
            ++it;
        }
    }
    const int32_t count = int32_t(names.size());
    SafeFileWriter writer(archive);
    uint8_t header[WadFormat::HEADER_SIZE];
    writeLittle32(header, WadFormat::VERSION);
    writeLittle32(header + 4, count);
    writer.write(header, sizeof header);
    logComponent("saveSubWad",
                 formatString("Writing: WAD %s (%d entries).", archive.c_str(), count));

    std::vector<uint8_t> directory(size_t(count) * WadFormat::RECORD_SIZE);
    writer.write(directory.data(), directory.size());
    // Kept in 64 bits so that the check against INT32_MAX below can add a size without
    // overflowing.
    int64_t nextOffset = WadFormat::HEADER_SIZE + int64_t(directory.size());
    for (int32_t i = 0; i < count; ++i) {
        int32_t uncompressedSize = 0;
        const auto held = _bytesOf.find(names[i]);
        std::vector<uint8_t> contents;
        if (held == _bytesOf.end()) {
            contents = readWhole(names[i]);
        } else {
            // The bytes are moved out and their map entry dropped, so contents made in memory are
            // given up one by one as the archive grows.
            contents = std::move(held->second);
            _bytesOf.erase(held);
        }
        const std::vector<uint8_t> stored =
            storedBytes(names[i], std::move(contents), bCompress, uncompressedSize);
        const int32_t storedSize = int32_t(stored.size());
        if (nextOffset + storedSize > INT32_MAX)
            JEX_ERROR("Archive '" + archive + "' would grow beyond 2 GB.");
        uint8_t* record = directory.data() + size_t(i) * WadFormat::RECORD_SIZE;
        writeNameField(record, names[i]);
        writeLittle32(record + WadFormat::OFFSET_FIELD, uint32_t(nextOffset));
        writeLittle32(record + WadFormat::UNCOMPRESSED_FIELD, uint32_t(uncompressedSize));
        writeLittle32(record + WadFormat::STORED_FIELD, uint32_t(storedSize));
        logComponent("saveSubWad",
                     formatString("Writing: %s (%d bytes).", names[i].c_str(), uncompressedSize));
        writer.write(stored.data(), stored.size());
        nextOffset += storedSize;
    }
    writer.writeAt(WadFormat::HEADER_SIZE, directory.data(), directory.size());
    return writer.commit();
}

bool WadWriter::writeAll(bool bCompress) {
    bool bAllWritten = true;
    while (!_archiveOf.empty()) {
        // This has to be a copy: write erases the map entry that a reference would point into.
        const UString archive = _archiveOf.begin()->second;
        // write stands before the && so that the remaining archives are still written after one
        // has failed.
        bAllWritten = write(archive, bCompress) && bAllWritten;
    }
    return bAllWritten;
}

bool WadWriter::isStorableName(const UString& name) {
    if (name.isEmpty() || name.length() >= size_t(WadFormat::NAME_SIZE)) return false;
    return std::none_of(name.str().begin(), name.str().end(),
                        [](char c) { return (uint8_t(c) & 0x80) != 0; });
}
