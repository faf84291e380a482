#include "ReadingEvidence.h"

#include "MatchRules.h"

void ReadingEvidence::startsAt(double interval, double now) {
    _interval = interval;
    _lastHeard = now;
    _bAnchored = false;
    _kept = 0;
    _missed = 0;
}

ReadingEvidence::Heard ReadingEvidence::heard(double now, bool bJudged) {
    const double gap = now - _lastHeard;
    Heard shown = Heard::NOTHING;
    if (bJudged && MatchRules::keepsItsInterval(gap, _interval)) {
        count(_kept);
        shown = Heard::KEPT;
    } else if (bJudged && !MatchRules::isLostBetween(gap, _interval) &&
               (_bAnchored || MatchRules::isEarlyAfterReply(gap, _interval))) {
        count(_missed);
        shown = Heard::MISSED;
    }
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
