/*
 * Reads the end of a file into memory, resetting the members first and filling them only once the
 * whole read has succeeded.
 */
#include "files/DiskFileTail.h"

#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};

}  // namespace

bool DiskFileTail::read(const UString& path, int64_t maxBytes) {
    bytes.clear();
    fileSize = 0;
    bCut = false;
    std::unique_ptr<FILE, FileCloser> file(fopen(path.c_str(), "rb"));
    if (!file || maxBytes < 0 || fseeko(file.get(), 0, SEEK_END) != 0) return false;
    const int64_t size = ftello(file.get());
    if (size < 0) return false;
    // For a 1000-byte file and a limit of 300, this keeps 300, reads from offset 700 and sets
    // bCut.
    const int64_t kept = size < maxBytes ? size : maxBytes;
    if (fseeko(file.get(), off_t(size - kept), SEEK_SET) != 0) return false;
    std::string data(size_t(kept), '\0');
    if (kept > 0 && fread(&data[0], 1, size_t(kept), file.get()) != size_t(kept)) return false;
    bytes.swap(data);
    fileSize = size;
    bCut = size > kept;
    return true;
}
