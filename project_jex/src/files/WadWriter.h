#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/UString.h"

// Makes resource archives from files on the disk or bytes made in memory.
// Files are added by the name they are read under, which becomes their name in
// the archive, each to the archive named with it. Writing an archive reads and, when asked,
// compresses each of its files once: the directory is written last, over the place kept for it
// after the header.
class WadWriter {
public:
    // The file is written into the archive at the next write of it. A name
    // already added (to any archive) is a programming fault of the caller.
    void add(const UString& name, const UString& archive);
    // As add, but the entry holds the given bytes instead of a file's: the
    // resource generator makes its files in memory.
    void addBytes(const UString& name, const UString& archive, std::vector<uint8_t> bytes);
    bool has(const UString& name) const;

    // Writes the archive of every file added for it, in name order, through a
    // safe write, and forgets those files. With bCompress a file is stored
    // compressed when that saves more than 5 %. A file that cannot be read is
    // fatal; false when the archive could not be written, an earlier file of
    // that name is then left alone.
    bool write(const UString& archive, bool bCompress);
    // write for every archive with files added; false when any failed.
    bool writeAll(bool bCompress);

    // Archive names are 1 to 79 bytes of 7-bit text: the reader tells a
    // scrambled name from a plain one by the top bit of its first byte.
    static bool isStorableName(const UString& name);

private:
    // Name to archive, in the order the archives list their entries.
    std::map<UString, UString> _archiveOf;
    // The contents of the entries added with addBytes.
    std::map<UString, std::vector<uint8_t>> _bytesOf;
};
