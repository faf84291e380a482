#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "support/MatchCrowd.h"

// Forged senders that keep the interval the server told them without reading
// it: every period a fresh address, of the /16s given in turn, registers to
// host at once and reports a game of one player of four after each gap of a
// sweep whose windows together hold every interval the server tells (the
// short gaps those of registrants that must show soon that they read, the
// long ones the others); then it registers again as a player and waits with
// heartbeats, never joining or hosting whom it is matched with, and falls
// silent. It reads no reply.
class IntervalSweep : public CrowdMember {
public:
    // A sweep of the quick intervals alone, for the registrants that must
    // show soon that they read, ends after the first QUICK_GAPS gaps.
    IntervalSweep(std::vector<uint32_t> networks, double period, double start,
                  bool bQuickOnly = false);
    void tick(MatchCrowd& crowd, double now) override;

    // The gaps between its reports, in seconds: the windows of a report one
    // interval after the registered reply or the last report hold the
    // intervals of 3 to 9.25 s and of 22.5 to 28.75 s.
    static const std::vector<double>& gaps();
    static constexpr size_t QUICK_GAPS = 6;

private:
    struct Sender {
        NetAddress endpoint;
        double next;
        // Of its datagrams after its registration.
        size_t sent;
    };

    // Sends the sender's next datagram; false once it has sent its last.
    bool sendNext(MatchCrowd& crowd, Sender& sender);

    const std::vector<uint32_t> _networks;
    const double _period;
    const size_t _reports;
    double _nextSender;
    uint32_t _count = 0;
    std::deque<Sender> _senders;
};
