#pragma once

#include <cstdint>
#include <memory>

#include "core/JexBase.h"
#include "net/NetAddress.h"

// One datagram waiting in the in-process localhost link: who sent it, where
// it goes and a copy of its bytes.
class EmulatedPacket : public JexBase {
public:
    EmulatedPacket(const NetAddress& from, const NetAddress& to, const uint8_t* bytes,
                   int32_t length);

    NetAddress from;
    NetAddress to;
    std::unique_ptr<uint8_t[]> data;
    int32_t length;
};
