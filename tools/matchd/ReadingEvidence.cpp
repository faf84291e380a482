/*
 * Tallies heartbeats that kept the told interval against those that missed it, each timed from the
 * datagram before, so startsAt has to come first.
 */
#include "ReadingEvidence.h"

#include "MatchRules.h"

// Leaves the expected round trip as it was: an earlier value still applies unless expectsRoundTrip
// replaces it.
void ReadingEvidence::startsAt(double interval, double now) {
    _interval = interval;
    _lastHeard = now;
    _bAnchored = false;
    _firstGap = -1.0;
    _shownRoundTrip = -1.0;
    _kept = 0;
    _missed = 0;
}

void ReadingEvidence::expectsRoundTrip(double roundTrip) {
    _expectedRoundTrip = roundTrip;
}

ReadingEvidence::Heard ReadingEvidence::heard(double now, bool bJudged) {
    const double gap = now - _lastHeard;
    // With 2 s expected, a first gap of 9.5 s is judged as 7.5 s; the miss tests below take the
    // raw gap.
    const double judged = _bAnchored ? gap : gap - _expectedRoundTrip;
    Heard shown = Heard::NOTHING;
    if (bJudged && MatchRules::keepsItsInterval(judged, _interval)) {
        count(_kept);
        shown = Heard::KEPT;
        if (_bAnchored && _shownRoundTrip < 0.0 && _firstGap >= 0.0) {
            _shownRoundTrip = MatchRules::roundTripShown(_firstGap, _interval);
        }
    } else if (bJudged && !MatchRules::isLostBetween(gap, _interval) &&
               (_bAnchored || MatchRules::isEarlyAfterReply(gap, _interval))) {
        count(_missed);
        shown = Heard::MISSED;
    }
    // An unjudged first heartbeat leaves this negative, so no round trip is shown until the next
    // startsAt.
    if (!_bAnchored && bJudged) _firstGap = gap;
    _bAnchored = true;
    _lastHeard = now;
    return shown;
}

void ReadingEvidence::forgetWhatItShowed() {
    _kept = 0;
    _missed = 0;
}

void ReadingEvidence::count(int& what) {
    if (what < MOST_COUNTED) ++what;
}
