#pragma once

#include <cstdint>

class Packet;

// Sees each value that a writing packet encodes, before it is encoded, and
// may encode another in its place: the fuzz tools write a state again with
// one of its values changed this way, whichever class writes it. The caller's
// variable keeps its own value either way.
class PacketValueWatcher {
public:
    // The encodings of the values that states and calls are made of.
    enum Encoding : uint8_t {
        BITS,    // uint8_t, width bits of it (a flag, a command code)
        INT,     // int32_t, variable length and signed
        UINT,    // uint32_t, variable length
        WORD,    // uint32_t, four bytes
        HALF,    // float, as 16 bits
        FLOAT,   // float, as its 32 bits
        TEXT,    // UString
        BYTES,   // width bytes as they stand
        OBJECT,  // uint32_t, the UID of a reference (0 for null)
        CLASS    // RuntimeClass*, a class by its place in the registry
    };

    virtual ~PacketValueWatcher() = default;

    // The value about to be encoded; true when the watcher has written what
    // stands in its place into the packet itself, which then writes nothing
    // more for it. While the watcher writes, the packet has no watcher.
    virtual bool replaces(Packet& packet, Encoding encoding, const void* value, int width) = 0;
};
