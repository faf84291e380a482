#pragma once

#include <cstdint>
#include <vector>

#include "net/NetAddress.h"

// Datagrams waiting in order of arrival, each with its sender, its
// destination and a time. They sit in slots that are kept and reused, bytes
// and all: once the queue has held as many datagrams, as long, as it holds at
// once, queueing and taking allocate nothing.
class DatagramQueue {
public:
    struct Datagram {
        NetAddress from;
        NetAddress to;
        double time = 0.0;
        std::vector<uint8_t> bytes;
    };

    // Queues a copy of the bytes after every queued datagram.
    void push(const NetAddress& from, const NetAddress& to, double time, const uint8_t* bytes,
              int32_t length);
    // The oldest datagram that wanted(datagram) accepts, or -1.
    template <class Wanted>
    int findOldest(Wanted wanted) const {
        for (int slot = _first; slot >= 0; slot = _slots[slot].next) {
            if (wanted(_slots[slot].datagram)) return slot;
        }
        return -1;
    }
    // A queued datagram, until the next push or remove.
    const Datagram& at(int slot) const { return _slots[slot].datagram; }
    // Takes the datagram out of the order; its slot waits for the next push.
    void remove(int slot);
    // Removes every datagram that doomed(datagram) picks.
    template <class Doomed>
    void removeIf(Doomed doomed) {
        int slot = _first;
        while (slot >= 0) {
            const int next = _slots[slot].next;
            if (doomed(_slots[slot].datagram)) remove(slot);
            slot = next;
        }
    }
    int count() const { return _count; }

private:
    struct Slot {
        Datagram datagram;
        int previous = -1;
        int next = -1;
    };

    std::vector<Slot> _slots;
    int _first = -1;
    int _last = -1;
    // The slots out of the order, linked through next.
    int _free = -1;
    int _count = 0;
};
