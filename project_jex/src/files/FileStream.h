#pragma once

#include <cstddef>
#include <cstdio>

#include "core/UString.h"
#include "files/InputStream.h"

// A file opened once, for reading or for writing, through a buffered stream in
// binary mode. Opening never reports anything: the caller tests bOk.
class FileStream : public InputStream {
public:
    enum OpenMode { MODE_READ = 1, MODE_WRITE = 2 };

    // Read wins when both bits are set; with neither the stream stays closed.
    // Reading needs a regular file of less than 2 GB, whose length becomes size.
    // Writing creates the file or empties it.
    FileStream(const UString& path, int mode);
    ~FileStream() override;

    int32_t read(void* buffer, int32_t length) override;
    void write(const void* data, size_t length);
    void writeLine(const UString& text);
    void flush();
    void seek(int32_t position);

    bool bOk = false;
    // Why the file did not open: an errno value, 0 when it did.
    int openError = 0;

private:
    void openForReading(const UString& path);

    FILE* _file = nullptr;
};
