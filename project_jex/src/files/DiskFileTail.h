#pragma once

#include <cstdint>
#include <string>

#include "core/UString.h"

// A file of the disk read for sending elsewhere: at most a given number of
// bytes, taken from its end, so that a long log keeps its last lines. A file
// that is missing or cannot be read is no error here: the caller decides.
class DiskFileTail {
public:
    // False when the file does not open or a read fails; the members are then
    // empty.
    bool read(const UString& path, int64_t maxBytes);

    // The bytes kept: the whole file, or its last maxBytes.
    std::string bytes;
    // The file's size on disk when it was read.
    int64_t fileSize = 0;
    // True when the file was longer than maxBytes.
    bool bCut = false;
};
