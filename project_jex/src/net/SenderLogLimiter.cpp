#include "net/SenderLogLimiter.h"

#include <algorithm>

SenderLogLimiter::SenderLogLimiter(size_t senderSlots)
    : _slots(std::max<size_t>(senderSlots, 1)),
      _nextHandOver(std::numeric_limits<double>::infinity()) {}

bool SenderLogLimiter::isOver(const Slot& slot, double now) {
    return !slot.bUsed || now >= slot.windowStart + WINDOW_SECONDS;
}

// A sender keeps its slot while its window lasts; a new sender takes a slot
// whose window is over, or else shares the last one.
SenderLogLimiter::Slot& SenderLogLimiter::slotFor(const NetAddress& sender, double now) {
    const size_t count = _slots.size();
    const uint64_t key = uint64_t(sender.getIP()) << 16 | sender.getPort();
    // Fibonacci hashing spreads neighbouring addresses and ports apart.
    const size_t first = size_t((key * 0x9E3779B97F4A7C15ull) >> 32) % count;
    Slot* free = nullptr;
    for (size_t i = 0; i < std::min(count, PROBE_SLOTS); ++i) {
        Slot& slot = _slots[(first + i) % count];
        if (slot.bUsed && slot.sender.sameEndpoint(sender)) return slot;
        if (!free && isOver(slot, now) && slot.suppressed == 0) free = &slot;
    }
    if (!free) return _others;
    free->sender = sender;
    free->bUsed = false;
    return *free;
}

bool SenderLogLimiter::admit(const NetAddress& sender, double now) {
    Slot& slot = slotFor(sender, now);
    if (isOver(slot, now)) {
        slot.bUsed = true;
        slot.windowStart = now;
        slot.logged = 0;
    }
    if (slot.logged < LINES_PER_WINDOW) {
        ++slot.logged;
        return true;
    }
    ++slot.suppressed;
    _nextHandOver = std::min(_nextHandOver, slot.windowStart + WINDOW_SECONDS);
    return false;
}

// The table is looked through only once a count may be due; the last look
// that finds none learns when the next one is.
bool SenderLogLimiter::takeSuppressed(double now, Suppressed& out) {
    if (now < _nextHandOver) return false;
    auto take = [&](Slot& slot, bool bOthers) {
        if (slot.suppressed == 0 || !isOver(slot, now)) return false;
        out.sender = slot.sender;
        out.count = slot.suppressed;
        out.bOthers = bOthers;
        slot.suppressed = 0;
        return true;
    };
    for (Slot& slot : _slots) {
        if (take(slot, false)) return true;
    }
    if (take(_others, true)) return true;
    _nextHandOver = std::numeric_limits<double>::infinity();
    auto note = [this](const Slot& slot) {
        if (slot.suppressed > 0) {
            _nextHandOver = std::min(_nextHandOver, slot.windowStart + WINDOW_SECONDS);
        }
    };
    for (const Slot& slot : _slots) note(slot);
    note(_others);
    return false;
}
