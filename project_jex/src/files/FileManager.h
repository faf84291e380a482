#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/RuntimeClass.h"
#include "core/UString.h"
#include "files/InputStream.h"
#include "files/WadEntry.h"
#include "files/WadReader.h"
#include "files/WadWriter.h"

// Finds the files the program loads whole: in the mounted resource archives
// or on the disk, never both. In archive mode (the engine's mode) every name
// is looked up in the archive directory; in disk mode every name is a path.
// bForceDisk sends every operation to the disk for as long as it is set.
//
// The creation mode records every file opened from the disk under the name
// last given to useWad and writes one archive per such name when the file
// manager goes (or on saveAllWads).
//
// Archives are local resources: a missing or damaged one stops the program
// with a report naming the file. The tryUseWad path checks the same way but
// returns the report instead. Reading archives is the WadReader's job, writing
// them the WadWriter's.
class FileManager {
public:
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
    // WadReader::readDirectory: an archive's checked directory.
    static bool readWadDirectory(InputStream& stream, int64_t fileLength,
                                 const UString& archivePath, std::vector<WadEntry>& entries,
                                 UString& error);

    // Creation mode: writes the archive of every file recorded under the name
    // through a safe write and forgets those files. False when the archive
    // could not be written; an earlier file of that name is then left alone.
    bool saveSubWad(const UString& name);
    // saveSubWad for every archive name recorded; false when any failed.
    bool saveAllWads();

    bool bForceDisk = false;
    bool bCreateWad;
    bool bUseWad;
    bool bCompressWad = false;

private:
    bool takesDisk() const { return bForceDisk || !bUseWad; }
    bool isRecording() const { return bCreateWad && !bForceDisk; }
    void recordFile(const UString& path);

    WadReader _reader;
    WadWriter _writer;
    UString _currentWad;
};
