#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/RuntimeClass.h"
#include "core/UString.h"
#include "files/InputStream.h"
#include "files/WadEntry.h"

// Finds the files the program loads whole: in the mounted resource archives
// or on the disk, never both. In archive mode (the engine's mode) every name
// is looked up in the archive directory; in disk mode every name is a path.
// bForceDisk sends every operation to the disk for as long as it is set.
//
// The creation mode records every file opened from the disk under the name
// last given to useWad and writes one archive per such name when the file
// manager goes (or on saveAllWads).
//
// An archive starts with the version 2 and the entry count, then one 92-byte
// record per entry (an 80-byte scrambled name ending in a NUL, then the
// offset, uncompressed and stored size as 32-bit little-endian numbers), then
// the entries' bytes. Archives are local resources: a missing or damaged one
// stops the program with a report naming the file. The tryUseWad and
// tryOpenWadEntry paths check the same way but return the report instead.
//
// Sealed user files (compressed behind a keyed digest) are saved and loaded
// with the static operations at the end; they always use the disk and never
// stop the program.
class FileManager {
public:
    static constexpr int32_t WAD_VERSION = 2;
    static constexpr int32_t WAD_HEADER_SIZE = 8;
    static constexpr int32_t WAD_RECORD_SIZE = 92;
    static constexpr int32_t WAD_NAME_SIZE = 80;

    // Creation mode and archive mode together are a programming fault.
    explicit FileManager(bool bUseWad = true, bool bCreateWad = false);
    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;
    static RuntimeClass classInfo;
    virtual RuntimeClass* getClass() const { return &classInfo; }
    // In creation mode, writes the recorded archives.
    virtual ~FileManager();

    bool exists(const UString& name);
    static bool existsOnDisk(const UString& path);
    bool existsInWad(const UString& name) const;
    WadEntry* findWadEntry(const UString& name);

    // Each returns only when the file exists.
    void verifyFile(const UString& name);
    static void verifyFileDisk(const UString& path);
    void verifyFileWad(const UString& name) const;

    // A stream positioned at the file's first byte; size receives the number
    // of bytes to read. A missing file or a damaged archive entry is fatal.
    std::unique_ptr<InputStream> open(const UString& name, int32_t* size = nullptr);
    std::unique_ptr<InputStream> openDisk(const UString& path, int32_t* size = nullptr);
    std::unique_ptr<InputStream> openWad(const UString& name, int32_t* size = nullptr);

    // Mounts an archive (fatal when it is missing or damaged); in creation
    // or disk mode only names the archive that following files belong to.
    void useWad(const UString& name);
    // useWad of a mounted archive, with the report returned instead: false
    // and nothing mounted when the archive is missing or damaged.
    bool tryUseWad(const UString& name, UString& error);
    // The entry's bytes as a stream, or null with the report in error when
    // the archive is missing or the entry's bytes are damaged.
    static std::unique_ptr<InputStream> tryOpenWadEntry(const WadEntry& entry, int32_t* size,
                                                        UString& error);
    // Reads and checks an archive's directory from a stream at its start:
    // every record must lie within fileLength bytes and every name must end
    // within its field. False, with what is wrong in error, otherwise.
    static bool readWadDirectory(InputStream& stream, int64_t fileLength,
                                 const UString& archivePath, std::vector<WadEntry>& entries,
                                 UString& error);

    // Creation mode: writes the archive of every file recorded under the name
    // through a safe write and forgets those files. False when the archive
    // could not be written; an earlier file of that name is then left alone.
    bool saveSubWad(const UString& name);
    // saveSubWad for every archive name recorded; false when any failed.
    bool saveAllWads();
    // Archive names are 1 to 79 bytes of 7-bit text: the reader tells a
    // scrambled name from a plain one by the top bit of its first byte.
    static bool isStorableName(const UString& name);

    // The record sealed to dir + "/" + name under the key made from name and
    // suffix. Nothing for a length of 0. False when the file could not be
    // written; the earlier file is then left as it was.
    static bool saveSealed(const UString& dir, const UString& name, const UString& suffix,
                           const void* record, int32_t length);
    // True when the sealed file opens under its key and holds exactly length
    // bytes, which are copied to buffer; otherwise false and the buffer is
    // untouched. True at once for a length of 0.
    static bool loadSealed(const UString& dir, const UString& name, const UString& suffix,
                           void* buffer, int32_t length);
    // loadSealed for files of the older sealed form, without a length field.
    static bool loadSealedFixed(const UString& dir, const UString& name, const UString& suffix,
                                void* buffer, int32_t length);
    static bool readSealedFixed(const UString& path, int32_t key, void* buffer, int32_t length);
    // The key of a sealed file: the class-name hash of name followed by suffix.
    static int32_t sealedKey(const UString& name, const UString& suffix);

    bool bForceDisk = false;
    bool bCreateWad;
    bool bUseWad;
    bool bCompressWad = false;

private:
    struct NameHash {
        size_t operator()(const UString& name) const { return name.hash(); }
    };

    bool takesDisk() const { return bForceDisk || !bUseWad; }
    bool isRecording() const { return bCreateWad && !bForceDisk; }
    void recordFile(const UString& path, int32_t size);
    // The bytes an entry occupies in the archive being written, read from the
    // disk now: the file as it is, or compressed when that saves more than 5 %.
    std::vector<uint8_t> storedBytes(const WadEntry& entry, int32_t& uncompressedSize,
                                     bool bLogChoice);

    std::unordered_map<UString, WadEntry, NameHash> _directory;
    UString _currentWad;
};
