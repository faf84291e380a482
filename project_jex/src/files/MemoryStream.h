#pragma once

#include <cstdint>
#include <memory>

#include "files/InputStream.h"

// A byte source over a buffer it owns. The buffer is left uninitialised: the
// creator fills it through data() (an archive entry is inflated straight into it).
class MemoryStream : public InputStream {
public:
    explicit MemoryStream(int32_t length);

    int32_t read(void* buffer, int32_t length) override;
    uint8_t* data() { return _data.get(); }

private:
    std::unique_ptr<uint8_t[]> _data;
    int32_t _position = 0;
};
