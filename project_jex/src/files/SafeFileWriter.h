#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/UString.h"

// Writes a file so that it is either replaced whole or left as it was: the
// bytes go to a temporary file in the same folder, which is flushed, synced and
// closed with every result checked, then renamed over the target. Every file
// the program writes goes through this.
//
// The temporary file is named target + "." + six letters or digits + ".tmp"
// and stays locked (flock) while its writer has it open, so that a file of
// that name which nobody holds was left by a write that never finished.
class SafeFileWriter {
public:
    explicit SafeFileWriter(const UString& path);
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;
    // Without a successful commit the temporary file is removed and the
    // target is untouched.
    ~SafeFileWriter();

    // A failed write is remembered and makes commit fail.
    void write(const void* data, size_t length);
    void writeLine(const UString& text);
    // Overwrites bytes already written, from offset on; later writes go on at
    // the end.
    void writeAt(int64_t offset, const void* data, size_t length);

    // Replaces the target with what was written. False when anything failed;
    // the old target is then still in place. Only the first call can succeed.
    bool commit();
    // Why the write failed: the errno value of the first failure, 0 while
    // nothing has failed.
    int error() const { return _error; }

    // Whether the file name (without a folder) is that of a temporary file
    // made for a target whose name starts with one of the prefixes.
    static bool isTemporaryName(const UString& fileName, const std::vector<UString>& prefixes);
    // Removes from the folder the temporary files of targets whose names
    // start with one of the prefixes, left by writes that never finished
    // (the program was stopped before the rename): regular files of this
    // user that no writer holds. Logs each; returns how many went.
    static int removeStale(const UString& folder, const std::vector<UString>& prefixes);

private:
    void discard();
    // Remembers the errno value of the first failure.
    void fail();

    UString _path;
    UString _tempPath;
    FILE* _file = nullptr;
    bool _bFailed = false;
    int _error = 0;
};
