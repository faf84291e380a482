#include "files/SafeFileWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

SafeFileWriter::SafeFileWriter(const UString& path) : _path(path) {
    UString pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.data(), pattern.data() + pattern.length() + 1);
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        fail();
        return;
    }
    _tempPath = UString(name.data());
    // mkstemp makes the file private; the program's files have always been
    // readable by others, as a plain create under the usual umask leaves them.
    fchmod(fd, 0644);
    _file = fdopen(fd, "wb");
    if (!_file) {
        fail();
        close(fd);
        unlink(_tempPath.c_str());
        _tempPath.clear();
    }
}

SafeFileWriter::~SafeFileWriter() {
    discard();
}

void SafeFileWriter::write(const void* data, size_t length) {
    if (!_file || _bFailed || length == 0) return;
    if (fwrite(data, 1, length, _file) != length) fail();
}

void SafeFileWriter::writeAt(int64_t offset, const void* data, size_t length) {
    if (!_file || _bFailed) return;
    if (fseeko(_file, off_t(offset), SEEK_SET) != 0) fail();
    write(data, length);
    if (fseeko(_file, 0, SEEK_END) != 0) fail();
}

void SafeFileWriter::writeLine(const UString& text) {
    write(text.data(), text.length());
    write("\n", 1);
}

bool SafeFileWriter::commit() {
    if (!_file) {
        if (_error == 0) _error = EBADF;
        return false;
    }
    bool bOk = !_bFailed && fflush(_file) == 0 && fsync(fileno(_file)) == 0;
    if (!bOk) fail();
    if (fclose(_file) != 0) {
        fail();
        bOk = false;
    }
    _file = nullptr;
    if (bOk && rename(_tempPath.c_str(), _path.c_str()) == 0) {
        _tempPath.clear();
        return true;
    }
    fail();
    discard();
    return false;
}

void SafeFileWriter::fail() {
    _bFailed = true;
    if (_error == 0) _error = errno ? errno : EIO;
}

void SafeFileWriter::discard() {
    if (_file) fclose(_file);
    _file = nullptr;
    if (!_tempPath.isEmpty()) unlink(_tempPath.c_str());
    _tempPath.clear();
}
