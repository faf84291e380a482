#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <unordered_map>
#include <vector>

#include "support/ForgerPattern.h"
#include "support/MatchCrowd.h"

// A forger that plays a pattern (ForgerPattern) in a crowd, over a perfect
// link: from its start on it starts an endpoint every 1/rate seconds and
// sends each step from it at its time. It never acts on a reply.
//
// The replies to its endpoints are read apart, for the pattern's score: the
// interval the server told each registration, and which of its heartbeats
// came so near one or two of those intervals after the datagram before that
// the server could take it for a session that read its reply: a lucky guess.
class PatternForger : public CrowdMember {
public:
    // A heartbeat this near one or two intervals after the datagram before
    // keeps the interval by luck: a session's heartbeat on the slowest link
    // comes within it (two datagrams' ways, each late by up to 0.2 s more or
    // less than the other's, and a frame or two of the session's).
    static constexpr double LUCKY_WINDOW = 0.5;

    // Its addresses lie in the /16s (127.a.0.0) of its own, or in the
    // players', whose own /24 is 127.a.1.
    PatternForger(const ForgerPattern& pattern, std::vector<uint32_t> ownSixteens,
                  std::vector<uint32_t> playerSixteens, double start);

    void tick(MatchCrowd& crowd, double now) override;
    // Reads its endpoints' last replies and closes them.
    void finish(MatchCrowd& crowd);

    // The address its endpoint of the number takes.
    uint32_t addressOf(long endpoint) const;

    long endpointsStarted() const { return _started; }
    long heartbeats() const { return _heartbeats; }
    long luckyGuesses() const { return _lucky; }
    // Matches the server sent its endpoints, and registrations it refused.
    long matches() const { return _matches; }
    long refusals() const { return _refusals; }
    // The share of the intervals the server told its endpoints that some gap
    // of its heartbeats would have kept: 0 for a pattern that guesses no
    // interval.
    double guessOdds() const;

private:
    // An endpoint it sends from, and what its replies told it.
    struct Sender {
        NetAddress endpoint;
        double lastSent = -1.0;
        double interval = 0.0;
        // Endpoints of the pattern's steps now using it.
        int users = 0;
    };

    Sender& senderFor(MatchCrowd& crowd, long endpoint);
    void release(MatchCrowd& crowd, long endpoint);
    void sendStep(MatchCrowd& crowd, const ForgerStep& step, Sender& sender, double now);
    void readReplies(MatchCrowd& crowd, Sender& sender);
    uint32_t addressIndex(long endpoint) const;

    const ForgerPattern _pattern;
    const std::vector<uint32_t> _sixteens;
    const double _start;
    // When each step comes after its endpoint's start.
    std::vector<double> _offsets;
    long _started = 0;
    // The next endpoint each step is sent from.
    std::vector<long> _nextOfStep;
    // The senders, by address index (one endpoint for each address) or by
    // endpoint number (an endpoint of its own for each).
    std::unordered_map<long, Sender> _senders;
    long _heartbeats = 0;
    long _lucky = 0;
    long _matches = 0;
    long _refusals = 0;
    // The intervals told, and the gaps of its heartbeats in hundredths of a
    // second.
    std::vector<double> _told;
    std::set<long> _gaps;
};
