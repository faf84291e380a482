#pragma once

#include <cstdint>
#include <memory>

#include "core/JexBase.h"
#include "core/UString.h"

// A file read whole into memory, from wherever the file manager finds it (the
// mounted archives or the disk). Images, sounds, music, ini files and archive
// entries are loaded this way. A missing file is a fatal error: callers ask
// the file manager first when a file is optional.
class MemoryFile : public JexBase {
public:
    // An empty path gives an empty file (null data, size 0) and touches no file.
    explicit MemoryFile(const UString& path);
    ~MemoryFile() override;

    const uint8_t* data() const { return _data.get(); }
    uint8_t* data() { return _data.get(); }
    int32_t size() const { return _size; }

private:
    std::unique_ptr<uint8_t[]> _data;
    int32_t _size = 0;
};
