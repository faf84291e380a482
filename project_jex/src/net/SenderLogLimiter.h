#pragma once

#include <array>
#include <cstdint>

#include "net/NetAddress.h"

// Holds what a host logs about the senders of datagrams to a bounded rate, so
// that a flood from outside cannot grow the console and the log for as long
// as it lasts. Each sender (address and port) may have the lines of
// LINES_PER_WINDOW datagrams logged in each window of WINDOW_SECONDS; later
// ones are only counted, and the count is handed over once the window is
// over. The table of senders has a fixed size: while every slot is busy, all
// other senders share one more slot, so that many senders, spoofed or not,
// grow neither the table nor the log. Nothing here allocates.
class SenderLogLimiter {
public:
    static constexpr int SENDER_SLOTS = 16;
    static constexpr uint32_t LINES_PER_WINDOW = 5;
    static constexpr double WINDOW_SECONDS = 10.0;

    // Datagrams whose lines were not logged, from one sender or, with
    // bOthers, from the senders that found no slot of their own.
    struct Suppressed {
        NetAddress sender;
        uint32_t count = 0;
        bool bOthers = false;
    };

    // True when the lines of this datagram from sender, received at now, may
    // be logged; false counts it as suppressed.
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

    std::array<Slot, SENDER_SLOTS> _slots;
    Slot _others;
};
