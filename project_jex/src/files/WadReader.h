#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/UString.h"
#include "files/InputStream.h"
#include "files/WadEntry.h"

// The mounted resource archives: their checked directories and the bytes of
// their entries. Archives are local resources, but their contents are still
// checked before they are used: every record must lie within the file and
// every compressed entry must inflate to exactly its size. Nothing here stops
// the program; a failure comes back with its report.
class WadReader {
public:
    // Reads the archive's directory and adds its entries; the archive's own
    // name becomes an entry too, so a second mount reads nothing. False, with
    // the report in error and nothing added, when the archive is missing or
    // damaged. Of two entries of one name, the first mounted wins.
    bool mount(const UString& path, UString& error);

    bool contains(const UString& name) const;
    WadEntry* find(const UString& name);

    // Reads and checks an archive's directory from a stream at its start:
    // every record must lie within fileLength bytes and every name must end
    // within its field. False, with what is wrong in error, otherwise.
    static bool readDirectory(InputStream& stream, int64_t fileLength, const UString& archivePath,
                              std::vector<WadEntry>& entries, UString& error);
    // The entry's bytes as a stream, or null with the report in error when
    // the archive is missing or the entry's bytes are damaged.
    static std::unique_ptr<InputStream> openEntry(const WadEntry& entry, int32_t* size,
                                                  UString& error);

private:
    struct NameHash {
        size_t operator()(const UString& name) const { return name.hash(); }
    };

    std::unordered_map<UString, WadEntry, NameHash> _directory;
};
