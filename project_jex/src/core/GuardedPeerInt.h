#pragma once

#include <cstdint>

#include "core/GuardedInt.h"
#include "core/PeerInt.h"

class Packet;

// A number that a peer drives and that players care about (a score, lives,
// missiles): kept out of plain sight as a GuardedInt, and held to the range
// of a PeerInt whatever is set, so that what the game computes from it holds.
class GuardedPeerInt {
public:
    explicit GuardedPeerInt(int64_t value = 0) : _value(PeerInt::hold(value)) {}

    int32_t get() const { return _value.get(); }
    void set(int64_t value) { _value.set(PeerInt::hold(value)); }
    // Travels as a signed variable-length integer; a value read is held to
    // the range.
    void serialize(Packet& packet);

private:
    GuardedInt _value;
};
