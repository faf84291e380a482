#pragma once

// What one registration's heartbeats show of whether its sender reads the
// server's replies, as a sender whose source address is forged cannot: each
// registration is told an interval of its own, and the session sends its
// heartbeats that interval apart.
//
// The first heartbeat after a registration is timed from the reply and
// carries the round trip: on a short one it keeps the interval as any other
// does; later, it may be a long round trip, and shows nothing; but it is
// never early. Where the address's last try showed its round trip, that
// is taken off the gap: the window is as narrow as any other heartbeat's,
// and a miss there shows nothing, as the link may have changed. Once a
// heartbeat keeps the interval from the one before, the first one's gap
// shows the sender's round trip. Each heartbeat after is judged by its gap
// from the one before (MatchRules::keepsItsInterval), which carries no
// round trip, only the difference of two datagrams' ways; a heartbeat that
// cannot be judged (MatchRules::isTimedByItsInterval), or that comes after
// more than two intervals (MatchRules::isLostBetween), moves the reckoning
// on and proves nothing. The sender reads while the judged heartbeats that kept its
// interval outnumber those that missed it: one late or lost heartbeat costs
// what the next one that keeps the interval gives back, and a guess that
// misses costs as much, in line or in game.
class ReadingEvidence {
public:
    // What one heartbeat showed of the interval.
    enum class Heard { KEPT, MISSED, NOTHING };

    // A registration answered with the interval at now: what was shown
    // before counts no more.
    void startsAt(double interval, double now);
    // The round trip its address showed in its last try, taken off the
    // first heartbeat's gap from now on.
    void expectsRoundTrip(double roundTrip);
    // A heartbeat at now; bJudged when it is one the session sends an
    // interval after the one before.
    Heard heard(double now, bool bJudged);
    // Its sender failed a match it was paired for as one that reads: what it
    // showed counts no more, and it shows it anew from its next heartbeat.
    void forgetWhatItShowed();

    bool reads() const { return _kept > _missed; }
    // It misses more often than it keeps: it guesses, as no session does.
    bool guesses() const { return _missed > _kept; }
    double interval() const { return _interval; }
    // When its last datagram came, and whether a heartbeat came since the
    // registration (its next one is then timed from it, not from the reply).
    double lastHeard() const { return _lastHeard; }
    bool isAnchored() const { return _bAnchored; }
    // The round trip its heartbeats showed since its registration; negative
    // while they showed none.
    double shownRoundTrip() const { return _shownRoundTrip; }

private:
    static void count(int& what);

    // The counts stop here: far more heartbeats than any wait takes.
    static constexpr int MOST_COUNTED = 1 << 20;

    double _interval = 0.0;
    double _lastHeard = 0.0;
    bool _bAnchored = false;
    double _expectedRoundTrip = 0.0;
    // The first heartbeat's gap from the reply, negative until it came.
    double _firstGap = -1.0;
    double _shownRoundTrip = -1.0;
    int _kept = 0;
    int _missed = 0;
};
