#pragma once

#include <cstdint>

// A source of bytes: a file on disk or a buffer in memory. Whoever receives a
// stream owns it and deletes it through this base.
class InputStream {
public:
    InputStream() = default;
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;
    virtual ~InputStream() = default;

    // Reads up to length bytes into buffer; returns how many were read, 0 at
    // the end, -1 when the source is not readable.
    virtual int32_t read(void* buffer, int32_t length) = 0;

    // Total length in bytes, 0 where the source does not know it.
    int32_t size = 0;
};
