/*
 * Serves reads by copying out of the owned buffer and moving _position forward until size is
 * reached.
 */
#include "files/MemoryStream.h"

#include <algorithm>
#include <cstring>

MemoryStream::MemoryStream(int32_t length) {
    size = std::max<int32_t>(length, 0);
    _data.reset(new uint8_t[static_cast<size_t>(size)]);
}

int32_t MemoryStream::read(void* buffer, int32_t length) {
    // At position 90 of 100 a request for 64 gives 10; a spent stream or a negative length gives
    // 0.
    const int32_t count = std::min(length, size - _position);
    if (count <= 0) return 0;
    memcpy(buffer, _data.get() + _position, static_cast<size_t>(count));
    _position += count;
    return count;
}
