#include "ReadingEvidence.h"

#include "MatchRules.h"

void ReadingEvidence::startsAt(double interval, double now) {
    _interval = interval;
    _lastHeard = now;
    _bAnchored = false;
    _kept = 0;
    _missed = 0;
}

void ReadingEvidence::heard(double now, bool bJudged) {
    if (bJudged) {
        const double gap = now - _lastHeard;
        if (MatchRules::keepsItsInterval(gap, _interval)) {
            count(_kept);
        } else if (_bAnchored || MatchRules::isEarlyAfterReply(gap, _interval)) {
            count(_missed);
        }
    }
    _bAnchored = true;
    _lastHeard = now;
}

void ReadingEvidence::count(int& what) {
    if (what < MOST_COUNTED) ++what;
}
