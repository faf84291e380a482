#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "net/NetAddress.h"

// Holds what a host logs about the senders of datagrams to a bounded rate, so
// that a flood from outside cannot grow the console and the log for as long
// as it lasts. Each sender (address and port) may have LINES_PER_WINDOW lines
// logged in each window of WINDOW_SECONDS; later ones are only counted, and
// the count is handed over once the window is over. The table of senders has
// a fixed size, given when it is made: a sender looks for its slot, or a free
// one, among PROBE_SLOTS slots from the one its endpoint picks, and while
// those are busy it shares one more slot with every other such sender, so
// that many senders, spoofed or not, grow neither the table nor the log.
// Nothing allocates once it is made.
class SenderLogLimiter {
public:
    // A game's host talks with a handful of peers; a server with many
    // clients gives a larger table.
    static constexpr size_t SENDER_SLOTS = 16;
    static constexpr size_t PROBE_SLOTS = 16;
    static constexpr uint32_t LINES_PER_WINDOW = 5;
    static constexpr double WINDOW_SECONDS = 10.0;

    // Lines that were not logged, about one sender or, with bOthers, about
    // the senders that found no slot of their own.
    struct Suppressed {
        NetAddress sender;
        uint32_t count = 0;
        bool bOthers = false;
    };

    explicit SenderLogLimiter(size_t senderSlots = SENDER_SLOTS);

    // True when a line about sender, at now, may be logged; false counts it
    // as suppressed.
    bool admit(const NetAddress& sender, double now);
    // Hands over one count of a window that is over, and forgets it; false
    // when there is none. Callers take every count before admitting more, so
    // that the slots of ended windows are free again.
    bool takeSuppressed(double now, Suppressed& out);

private:
    struct Slot {
        NetAddress sender;
        double windowStart = 0.0;
        uint32_t logged = 0;
        uint32_t suppressed = 0;
        bool bUsed = false;
    };

    Slot& slotFor(const NetAddress& sender, double now);
    static bool isOver(const Slot& slot, double now);

    std::vector<Slot> _slots;
    Slot _others;
    // No count can be handed over before this time.
    double _nextHandOver;
};
