/*
 * Routes each file request either to the disk or to the mounted archive, and can collect the files
 * opened from disk into new archives. The choice is made afresh on each call from bForceDisk and
 * bUseWad, so the flags may change between calls. Opening checks that the file exists before
 * making a stream, and the reader and writer objects do the archive work. In creation mode useWad
 * names the archive for the files opened after it.
 */
#include "files/FileManager.h"

#include "core/ErrorManager.h"
#include "core/Logger.h"
#include "files/FileStream.h"
#include "files/FileSystem.h"
#include "files/WadFormat.h"

JEX_REGISTER_CLASS_BY_NAME(FileManager, "FileManager", FileManager, Creation::NONE);

FileManager::FileManager(bool bUseWad, bool bCreateWad) : bCreateWad(bCreateWad), bUseWad(bUseWad) {
    logComponent("FileManager", "Starting...");
    // Recording happens only in openDisk, which open() would bypass in archive mode.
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
    return _reader.contains(name);
}

WadEntry* FileManager::findWadEntry(const UString& name) {
    return _reader.find(name);
}

void FileManager::verifyFile(const UString& name) {
    if (takesDisk())
        verifyFileDisk(name);
    else
        verifyFileWad(name);
}

void FileManager::verifyFileDisk(const UString& path) {
    if (!fileExists(path)) JEX_ERROR(WadFormat::missing(path));
}

void FileManager::verifyFileWad(const UString& name) const {
    if (!existsInWad(name)) JEX_ERROR(WadFormat::missing(name));
}

std::unique_ptr<InputStream> FileManager::open(const UString& name, int32_t* size) {
    return takesDisk() ? openDisk(name, size) : openWad(name, size);
}

std::unique_ptr<InputStream> FileManager::openDisk(const UString& path, int32_t* size) {
    verifyFileDisk(path);
    auto f = std::make_unique<FileStream>(path, FileStream::MODE_READ);
    JEX_ASSERT(f->bOk);
    if (size) *size = f->size;
    // Reached only after the file has opened, so a missing file is never recorded. Calling
    // openDisk directly records too.
    if (isRecording()) recordFile(path);
    return f;
}

std::unique_ptr<InputStream> FileManager::openWad(const UString& name, int32_t* size) {
    verifyFileWad(name);
    UString error;
    // The check above is what allows the result of findWadEntry to be dereferenced here.
    std::unique_ptr<InputStream> stream = WadReader::openEntry(*findWadEntry(name), size, error);
    if (!stream) JEX_ERROR(error);
    return stream;
}

void FileManager::useWad(const UString& name) {
    UString error;
    if (!tryUseWad(name, error)) JEX_ERROR(error);
}

bool FileManager::tryUseWad(const UString& name, UString& error) {
    // Set before the early return because recordFile needs the name in creation mode, where
    // nothing is mounted. bForceDisk is not consulted, so in archive mode the mount still takes
    // place while it is set.
    _currentWad = name;
    if (bCreateWad || !bUseWad) return true;
    return _reader.mount(name, error);
}

bool FileManager::readWadDirectory(InputStream& stream, int64_t fileLength,
                                   const UString& archivePath, std::vector<WadEntry>& entries,
                                   UString& error) {
    return WadReader::readDirectory(stream, fileLength, archivePath, entries, error);
}

void FileManager::recordFile(const UString& path) {
    // A file opened again is kept once, under the archive name current when it was first recorded,
    // even if useWad has named another since.
    if (_writer.has(path)) {
        logComponent(
            "openDisk",
            formatString("Skipping already existing file '%s' in wad creation.", path.c_str()));
        return;
    }
    if (!WadWriter::isStorableName(path))
        JEX_ERROR("File name '" + path + "' cannot be stored in an archive: names are 1 to " +
                  formatString("%d", WadFormat::NAME_SIZE - 1) + " bytes of 7-bit text.");
    _writer.add(path, _currentWad);
}

bool FileManager::saveSubWad(const UString& name) {
    return _writer.write(name, bCompressWad);
}

bool FileManager::saveAllWads() {
    return _writer.writeAll(bCompressWad);
}
