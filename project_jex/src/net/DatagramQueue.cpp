/*
 * Keeps the datagrams in a doubly linked list threaded by index through one vector. Removed slots
 * go onto a singly linked free list, which push uses up before it grows the vector.
 */
#include "net/DatagramQueue.h"

void DatagramQueue::push(const NetAddress& from, const NetAddress& to, double time,
                         const uint8_t* bytes, int32_t length) {
    int slot = _free;
    if (slot >= 0) {
        _free = _slots[slot].next;
    } else {
        slot = static_cast<int>(_slots.size());
        // Growing may move the slots, so the reference below is taken only after this.
        _slots.emplace_back();
    }
    Slot& entry = _slots[slot];
    entry.datagram.from = from;
    entry.datagram.to = to;
    entry.datagram.time = time;
    entry.datagram.bytes.assign(bytes, bytes + (length > 0 ? length : 0));
    entry.previous = _last;
    entry.next = -1;
    if (_last >= 0) {
        _slots[_last].next = slot;
    } else {
        _first = slot;
    }
    _last = slot;
    ++_count;
}

void DatagramQueue::remove(int slot) {
    Slot& entry = _slots[slot];
    if (entry.previous >= 0) {
        _slots[entry.previous].next = entry.next;
    } else {
        _first = entry.next;
    }
    if (entry.next >= 0) {
        _slots[entry.next].previous = entry.previous;
    } else {
        _last = entry.previous;
    }
    entry.previous = -1;
    // The free list reuses next, so the neighbours had to be joined first.
    entry.next = _free;
    _free = slot;
    --_count;
}
