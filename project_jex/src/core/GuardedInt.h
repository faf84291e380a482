#pragma once

#include <cstdint>

class Packet;

// A signed 32-bit value that players care about (scores, lives, career
// counters), kept out of plain sight so that a memory editor cannot find and
// change it. The value sits masked by a key in one of many slots; key and slot
// are drawn anew from the process-wide random generator, never from the
// network's shared one, whenever the value changes.
//
// Saved records hold counters as plain 264-byte images, so the object has
// exactly that size, holds no pointers, copies byte for byte, and an image of
// zero bytes holds the value 0.
class GuardedInt {
public:
    GuardedInt(int value = 0);

    int get() const;
    void set(int value);
    // Adds with 32-bit wrap-around; returns this holder for chaining.
    GuardedInt& add(int delta);
    // Travels as a signed variable-length integer.
    void serialize(Packet& packet);

private:
    static constexpr uint32_t SLOT_COUNT = 64;

    // The slot index is reduced on every use: an image loaded from a file may
    // hold any number there.
    uint32_t& slot() { return _slots[_slot % SLOT_COUNT]; }
    uint32_t slot() const { return _slots[_slot % SLOT_COUNT]; }

    uint32_t _key;
    uint32_t _slot;
    uint32_t _slots[SLOT_COUNT];
};
