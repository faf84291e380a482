#pragma once

#include <cstdint>

#include "core/UString.h"

// One entry of the file manager's archive directory: where the bytes of a
// file lie in which archive file. Equal sizes mean the bytes are stored as
// they are; otherwise they are one zlib stream.
struct WadEntry {
    WadEntry() = default;
    WadEntry(const UString& name, const UString& archivePath)
        : name(name), archivePath(archivePath) {}

    bool isCompressed() const { return storedSize != uncompressedSize; }

    UString name;
    UString archivePath;
    int32_t offset = 0;
    int32_t uncompressedSize = 0;
    int32_t storedSize = 0;
};
