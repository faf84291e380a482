/*
 * Each tick() opens at most one sender, sends its registration, then lets every sender whose time
 * has come send one datagram through sendNext(). The number already sent picks the phase: reports,
 * a registration as a player, then waiting heartbeats. Once sendNext() returns false, the endpoint
 * is closed and the sender dropped.
 */
#include "support/IntervalSweep.h"

#include <utility>

namespace {

// After its sweep it registers as a player, and then waits with heartbeats
// this far apart, within the server's forget time.
constexpr double REGISTERS_AFTER = 1.0;
constexpr double WAITING_GAP = 25.0;
constexpr size_t WAITING_HEARTBEATS = 3;

}  // namespace

const std::vector<double>& IntervalSweep::gaps() {
    static const std::vector<double> sweep = {4.0,  5.0,   6.0,  7.0,   8.0, 9.0,
                                              23.5, 24.75, 26.0, 27.25, 28.5};
    return sweep;
}

IntervalSweep::IntervalSweep(std::vector<uint32_t> networks, double period, double start,
                             bool bQuickOnly)
    : _networks(std::move(networks)),
      _period(period),
      _reports(bQuickOnly ? QUICK_GAPS : gaps().size()),
      _nextSender(start) {}

void IntervalSweep::tick(MatchCrowd& crowd, double now) {
    if (now >= _nextSender) {
        // Counted from the planned time, so late ticks don't shift the schedule; missed senders
        // follow one per tick.
        _nextSender += _period;
        const NetAddress endpoint =
            crowd.link().open(MatchCrowd::freshAddress(_networks, _count++));
        Packet& datagram = crowd.datagram();
        MasterServerMessage::writeHeartbeat(datagram,
                                            MatchCrowd::heartbeat(true, false, true, 0, 4));
        crowd.send(endpoint, datagram, true);
        _senders.push_back({endpoint, now + gaps().front(), 0});
    }
    for (auto sender = _senders.begin(); sender != _senders.end();) {
        if (now < sender->next || sendNext(crowd, *sender)) {
            ++sender;
            continue;
        }
        crowd.link().close(sender->endpoint);
        sender = _senders.erase(sender);
    }
}

bool IntervalSweep::sendNext(MatchCrowd& crowd, Sender& sender) {
    crowd.discardReplies(sender.endpoint);
    const size_t reports = _reports;
    const size_t step = sender.sent++;
    MasterServerMessage::Heartbeat heartbeat;
    if (step < reports) {
        heartbeat = MatchCrowd::heartbeat(false, true, true, 1, 4);
        // Added to the planned time too: a sender opened at 100 reports at 104, 109 and 115.
        sender.next += step + 1 < reports ? gaps()[step + 1] : REGISTERS_AFTER;
    } else if (step == reports) {
        heartbeat = MatchCrowd::heartbeat(true, false, false, 0, 4);
        sender.next += WAITING_GAP;
    } else {
        heartbeat = MatchCrowd::heartbeat(false, false, false, 0, 4);
        sender.next += WAITING_GAP;
    }
    Packet& datagram = crowd.datagram();
    MasterServerMessage::writeHeartbeat(datagram, heartbeat);
    crowd.send(sender.endpoint, datagram, true);
    // With 11 reports, steps 0 to 10 report, 11 registers and 12 to 14 wait; step 14 is still sent
    // before false ends the sender.
    return step < reports + WAITING_HEARTBEATS;
}
