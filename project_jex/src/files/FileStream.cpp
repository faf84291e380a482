/*
 * Wraps a C FILE handle that the constructor opens and the destructor closes; every operation in
 * between tests _file first, so a stream that did not open can still be called.
 */
#include "files/FileStream.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>

FileStream::FileStream(const UString& path, int mode) {
    if (mode & MODE_READ)
        openForReading(path);
    else if (mode & MODE_WRITE)
        _file = fopen(path.c_str(), "wb");
    bOk = _file != nullptr;
    // openForReading may have stored EINVAL already, and that reason must survive. ENOENT stands
    // in when errno is 0, so that a closed stream has a nonzero reason.
    if (!bOk && openError == 0) openError = errno ? errno : ENOENT;
}

void FileStream::openForReading(const UString& path) {
    _file = fopen(path.c_str(), "rb");
    if (!_file) return;
    // A directory or a device opens too but has no length to read up to.
    struct stat info;
    // size is an int32_t, so a longer file is refused here rather than have its length cut by the
    // cast below.
    if (fstat(fileno(_file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > INT32_MAX) {
        openError = EINVAL;
        fclose(_file);
        _file = nullptr;
        return;
    }
    size = static_cast<int32_t>(info.st_size);
}

FileStream::~FileStream() {
    if (_file) fclose(_file);
}

int32_t FileStream::read(void* buffer, int32_t length) {
    if (!_file) return -1;
    if (length <= 0) return 0;
    return static_cast<int32_t>(fread(buffer, 1, static_cast<size_t>(length), _file));
}

void FileStream::write(const void* data, size_t length) {
    if (_file) fwrite(data, 1, length, _file);
}

void FileStream::writeLine(const UString& text) {
    if (!_file) return;
    fwrite(text.data(), 1, text.length(), _file);
    fputc('\n', _file);
}

void FileStream::flush() {
    if (_file) fflush(_file);
}

void FileStream::seek(int32_t position) {
    if (_file) fseek(_file, position, SEEK_SET);
}
