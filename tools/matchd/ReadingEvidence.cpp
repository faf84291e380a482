#include "ReadingEvidence.h"

#include "MatchRules.h"

void ReadingEvidence::startsAt(double interval, double now) {
    _interval = interval;
    _lastHeard = now;
    _bAnchored = false;
    _kept = 0;
    _missed = 0;
}

bool ReadingEvidence::heard(double now, bool bJudged) {
    const double gap = now - _lastHeard;
    const bool bKept = bJudged && MatchRules::keepsItsInterval(gap, _interval);
    if (bKept) {
        count(_kept);
    } else if (bJudged && (_bAnchored || MatchRules::isEarlyAfterReply(gap, _interval))) {
        count(_missed);
    }
    _bAnchored = true;
    _lastHeard = now;
    return bKept;
}

void ReadingEvidence::count(int& what) {
    if (what < MOST_COUNTED) ++what;
}
