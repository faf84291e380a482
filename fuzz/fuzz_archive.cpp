// Feeds arbitrary bytes to the archive directory reader through its checked
// path: a damaged archive must be refused cleanly, never crash, read out of
// bounds or allocate more than the file could describe. An accepted directory
// has every entry's bytes inside the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/MemoryStream.h"
#include "files/WadReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > INT32_MAX) return 0;
    MemoryStream stream(static_cast<int32_t>(size));
    if (size > 0) memcpy(stream.data(), data, size);
    std::vector<WadEntry> entries;
    UString error;
    if (!WadReader::readDirectory(stream, int64_t(size), "fuzz.dat", entries, error)) return 0;
    for (const WadEntry& entry : entries) {
        if (entry.offset < 0 || int64_t(entry.offset) + entry.storedSize > int64_t(size)) abort();
    }
    return 0;
}
