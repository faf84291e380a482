#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "MatchRules.h"

// The rules that read a few facts and nothing else, each over the facts
// that decide it.
namespace {

namespace R = MatchRules;

// A waiting heartbeat is always one the session times by its interval; a
// running game's report only while it reports what it did before and no
// match was sent to it since.
TEST(MatchRules, isTimedByItsInterval) {
    struct TimedCase {
        bool bInGame, bChanged, bMatchSent, bTimed;
    };
    for (const TimedCase& c :
         {TimedCase{false, false, false, true}, TimedCase{false, true, true, true},
          TimedCase{true, false, false, true}, TimedCase{true, true, false, false},
          TimedCase{true, false, true, false}}) {
        EXPECT_EQ(c.bTimed, R::isTimedByItsInterval(c.bInGame, c.bChanged, c.bMatchSent))
            << c.bInGame << c.bChanged << c.bMatchSent;
    }
}

// A side's next heartbeat is overdue after its interval and, after a
// registration, the reply's round trip on the slowest link.
TEST(MatchRules, overdueAfter) {
    EXPECT_DOUBLE_EQ(10.0 + 25.0 + R::HEARTBEAT_LATE, R::overdueAfter(10.0, 25.0, true));
    EXPECT_DOUBLE_EQ(
        10.0 + 25.0 + R::LINK_ROUND_TRIP_MOST + 2.0 * R::LINK_JITTER_MOST + R::HEARTBEAT_LATE,
        R::overdueAfter(10.0, 25.0, false));
}

// A registrant in line is still heard from until its next two heartbeats are
// overdue: the heartbeat after one that a link lost, as late as the window
// allows, still finds it so, for any interval told.
TEST(MatchRules, stillHeardUntil) {
    for (const double interval : {R::intervalsFrom(true, 30.0), R::intervalsTo(false, 30.0)}) {
        EXPECT_DOUBLE_EQ(R::overdueAfter(10.0, 2.0 * interval, true),
                         R::stillHeardUntil(10.0, interval, true));
        EXPECT_DOUBLE_EQ(R::overdueAfter(10.0, 2.0 * interval, false),
                         R::stillHeardUntil(10.0, interval, false));
        EXPECT_LE(10.0 + 2.0 * interval + R::HEARTBEAT_LATE,
                  R::stillHeardUntil(10.0, interval, true));
    }
}

// A first heartbeat's gap carries the reply's round trip after one
// interval, or two when the first was lost; a gap no link's round trip
// explains shows none, and one a little early shows none taken off.
TEST(MatchRules, roundTripShown) {
    const double most = R::ROUND_TRIP_MOST + R::HEARTBEAT_LATE;
    struct RoundTripCase {
        double gap;
        double interval;
        double roundTrip;
    };
    for (const RoundTripCase& c : {RoundTripCase{26.5, 25.0, 1.5}, RoundTripCase{51.5, 25.0, 1.5},
                                   RoundTripCase{25.0 + most, 25.0, most},
                                   RoundTripCase{25.0 - R::HEARTBEAT_EARLY + 0.05, 25.0, 0.0},
                                   RoundTripCase{25.0 + most + 0.01, 25.0, -1.0},
                                   RoundTripCase{20.0, 25.0, -1.0}, RoundTripCase{5.0, 3.0, 2.0}}) {
        const double shown = R::roundTripShown(c.gap, c.interval);
        if (c.roundTrip < 0.0) {
            EXPECT_LT(shown, 0.0) << c.gap << " " << c.interval;
        } else {
            EXPECT_NEAR(c.roundTrip, shown, 1e-9) << c.gap << " " << c.interval;
        }
    }
}

// A first heartbeat comes after one interval and a round trip, or two when
// the first was lost: later than one and sooner than two is no session's
// time; sooner than one shows a miss of its own, and past two, heartbeats
// were lost and it shows nothing.
TEST(MatchRules, isFirstAtNoSessionsTime) {
    const double most = R::ROUND_TRIP_MOST + R::HEARTBEAT_LATE;
    struct FirstCase {
        double gap;
        double interval;
        bool bNoSessions;
    };
    for (const FirstCase& c :
         {FirstCase{25.0 + most, 25.0, false}, FirstCase{25.0 + most + 0.01, 25.0, true},
          FirstCase{50.0 - R::HEARTBEAT_EARLY - 0.01, 25.0, true},
          FirstCase{50.0 - R::HEARTBEAT_EARLY + 0.01, 25.0, false}, FirstCase{50.0 + most, 25.0, false},
          FirstCase{50.0 + most + 0.01, 25.0, false}, FirstCase{20.0, 25.0, false},
          FirstCase{8.14, 4.5, true}, FirstCase{8.14, 6.0, false}, FirstCase{8.14, 4.0, false},
          FirstCase{6.5, 3.0, false}}) {
        EXPECT_EQ(c.bNoSessions, R::isFirstAtNoSessionsTime(c.gap, c.interval))
            << c.gap << " " << c.interval;
    }
}

// A report names a guest on its way as not come only once a guest that came
// over the slowest link would have been counted in it: the report a running
// game sends 5 s after its match, over a slow link, may come before its
// guest's join.
TEST(MatchRules, namesNotCome) {
    const double afterMatch = R::REPORT_AFTER_MATCH_SENT + R::LINK_ROUND_TRIP_MOST;
    EXPECT_FALSE(R::namesNotCome(0, false, 0.0, afterMatch));
    EXPECT_TRUE(R::namesNotCome(0, false, 0.0, R::NAMED_AFTER));
    EXPECT_FALSE(R::namesNotCome(1, false, 0.0, R::NAMED_AFTER));
    EXPECT_FALSE(R::namesNotCome(0, true, 0.0, R::NAMED_AFTER));
    // A guest on the slowest link, one request lost, is counted by then.
    EXPECT_GE(R::NAMED_AFTER, R::ONE_WAY_MOST + R::GUEST_CONNECTS_AFTER + 2 * R::ONE_WAY_MOST +
                                  R::GUEST_TRIES_EVERY + R::REPORT_AFTER_JOIN + R::ONE_WAY_MOST);
    EXPECT_LT(R::NAMED_AFTER, R::GUEST_JOIN_TIME);
}

// What a sender that cannot read wins by one guess of a gap: over the
// intervals the server tells, spread evenly, the best gap keeps one of a
// normal interval about 1 time in 14, of a short one 1 in 4, where a gap may
// hold one interval or two; and the server's own interval keeps none,
// neither one nor two.
TEST(MatchRules, aBlindGuessKeepsAnIntervalAtItsOdds) {
    constexpr double SERVER_INTERVAL = 30.0;
    constexpr int INTERVALS = 10000;
    struct Range {
        const char* name;
        bool bQuick;
        double mostOdds;
    };
    for (const Range& range :
         {Range{"normal", false, 1.0 / 13.5}, Range{"short", true, 1.0 / 4.1}}) {
        const double from = R::intervalsFrom(range.bQuick, SERVER_INTERVAL);
        const double to = R::intervalsTo(range.bQuick, SERVER_INTERVAL);
        const auto told = [&](int n) { return from + (to - from) * (n + 0.5) / INTERVALS; };
        double best = 0.0;
        double bestGap = 0.0;
        for (double gap = 0.5; gap < 2.0 * to + 1.0; gap += 0.05) {
            int kept = 0;
            for (int n = 0; n < INTERVALS; ++n) kept += R::keepsItsInterval(gap, told(n));
            if (double(kept) / INTERVALS > best) {
                best = double(kept) / INTERVALS;
                bestGap = gap;
            }
        }
        std::printf("%s intervals: the best blind gap, %.2f s, keeps one 1 time in %.1f\n",
                    range.name, bestGap, 1.0 / best);
        EXPECT_LT(best, range.mostOdds) << range.name;
        for (int n = 0; n < INTERVALS; ++n) {
            EXPECT_FALSE(R::keepsItsInterval(SERVER_INTERVAL, told(n))) << told(n);
        }
    }
}

// A gap longer than two intervals and the window's late side held lost
// heartbeats, and shows nothing; within two intervals a gap shows what it
// shows.
TEST(MatchRules, isLostBetween) {
    EXPECT_FALSE(R::isLostBetween(2.0 * 25.0 + R::HEARTBEAT_LATE, 25.0));
    EXPECT_TRUE(R::isLostBetween(2.0 * 25.0 + R::HEARTBEAT_LATE + 0.01, 25.0));
    EXPECT_TRUE(R::isLostBetween(3.0 * 25.0, 25.0));
    EXPECT_FALSE(R::isLostBetween(1.5 * 25.0, 25.0));
}

// A reaction to a match shows that its side read it only where the side's
// own datagram did not bring the match, whose time it then knew, and its
// partner had shown that it reads: a forger's own registrations, paired
// with each other, would else time each other's reactions.
TEST(MatchRules, reactionShowsItRead) {
    struct ReactionCase {
        bool bGuest, bTimedIt, bPartnerRead, bPartnerProven, bShows;
    };
    for (const ReactionCase& c : {
             ReactionCase{false, false, true, false, true},
             ReactionCase{false, true, true, false, false},
             ReactionCase{false, false, false, false, false},
             ReactionCase{true, false, true, false, true},
             ReactionCase{true, false, false, true, true},
             ReactionCase{true, true, true, true, false},
             ReactionCase{true, false, false, false, false},
         }) {
        R::GuestFacts facts;
        (c.bGuest ? facts.bGuestTimedIt : facts.bHostTimedIt) = c.bTimedIt;
        (c.bGuest ? facts.bHostRead : facts.bGuestRead) = c.bPartnerRead;
        facts.bHostProven = c.bGuest && c.bPartnerProven;
        EXPECT_EQ(c.bShows, R::reactionShowsItRead(c.bGuest, facts))
            << c.bGuest << c.bTimedIt << c.bPartnerRead << c.bPartnerProven;
    }
}

// A guest's leave as its tries ended answers its match where the server
// told it when; where its own datagram did, only a guest that had shown
// that it reads answers so, and not beside a host from the line, told when
// by the server, that waited for it in vain.
TEST(MatchRules, guestReactionAnswered) {
    struct AnswerCase {
        bool bReacted, bTimedIt, bRead, bHostReacted, bHostTimedIt, bToRunningHost, bAnswered;
    };
    for (const AnswerCase& c : {
             AnswerCase{true, false, false, true, false, false, true},
             AnswerCase{true, true, true, false, false, false, true},
             AnswerCase{true, true, true, true, false, false, false},
             AnswerCase{true, true, true, true, true, false, true},
             AnswerCase{true, true, true, true, false, true, true},
             AnswerCase{true, true, false, false, false, false, false},
             AnswerCase{false, false, true, false, false, false, false},
         }) {
        R::GuestFacts facts;
        facts.bGuestReacted = c.bReacted;
        facts.bGuestTimedIt = c.bTimedIt;
        facts.bGuestRead = c.bRead;
        facts.bHostReacted = c.bHostReacted;
        facts.bHostTimedIt = c.bHostTimedIt;
        facts.bToRunningHost = c.bToRunningHost;
        EXPECT_EQ(c.bAnswered, R::guestReactionAnswered(facts))
            << c.bReacted << c.bTimedIt << c.bRead << c.bHostReacted << c.bHostTimedIt
            << c.bToRunningHost;
    }
}

// An unproven host has one guest on its way at a time, and the game's
// unproven hosts a few, unless the guest is of the host's own address; a
// guest that failed at one goes to none for a while.
TEST(MatchRules, mayGoToUnproven) {
    EXPECT_TRUE(R::mayGoToUnproven(false, 0, false, false));
    EXPECT_FALSE(R::mayGoToUnproven(false, 0, false, true));
    EXPECT_FALSE(R::mayGoToUnproven(false, R::UNPROVEN_GUESTS_AT_ONCE, false, false));
    EXPECT_TRUE(R::mayGoToUnproven(false, R::UNPROVEN_GUESTS_AT_ONCE, true, true));
    EXPECT_FALSE(R::mayGoToUnproven(true, 0, true, false));
}

// A proven host has one guest on its way at a time too, unless the guest is
// of the host's own address.
TEST(MatchRules, mayGoToProven) {
    EXPECT_TRUE(R::mayGoToProven(false, false));
    EXPECT_FALSE(R::mayGoToProven(false, true));
    EXPECT_TRUE(R::mayGoToProven(true, true));
}

// While standings count, a guest goes to a host of its standing, to a proven
// host of a higher one, or to one that waited out its patience and was heard
// waiting since; a proven host of standing 0, which a forger's pair of lucky
// readers makes, takes no player whose first try the guesses cost, and a
// lucky reader that fell silent after the heartbeat that listed it takes
// none either.
TEST(MatchRules, standingsMeet) {
    struct MeetCase {
        bool bStandingsCount;
        int guest, host;
        bool bHostProven;
        double hostWaited;
        bool bHeardWaiting;
        bool bMeet;
    };
    const double patient = R::STANDING_PATIENCE;
    for (const MeetCase& c : {
             MeetCase{false, 2, 0, false, 0.0, false, true},
             MeetCase{true, 1, 1, false, 0.0, false, true},
             MeetCase{true, 1, 0, false, 0.0, true, false},
             MeetCase{true, 0, 1, false, 0.0, true, false},
             MeetCase{true, 1, 0, true, 0.0, true, false},
             MeetCase{true, 2, 0, true, 0.0, true, false},
             MeetCase{true, 0, 1, true, 0.0, false, true},
             MeetCase{true, 1, 2, true, 0.0, false, true},
             MeetCase{true, 2, 0, false, patient, true, true},
             MeetCase{true, 2, 0, true, patient - 0.1, true, false},
             MeetCase{true, 1, 0, false, patient + 4.0, false, false},
         }) {
        EXPECT_EQ(c.bMeet, R::standingsMeet(c.bStandingsCount, c.guest, c.host, c.bHostProven,
                                            c.hostWaited, c.bHeardWaiting))
            << c.bStandingsCount << " " << c.guest << " " << c.host << " " << c.bHostProven << " "
            << c.hostWaited << " " << c.bHeardWaiting;
    }
}

// Standings count once readers' failures make guesses win, or once
// heartbeats that could have kept an interval miss theirs, as a forger's
// guesses do; a heartbeat sooner than any interval the server tells (at
// 30 s, the short ones are 3 to 9 s) guessed none, nor did a running game's
// report, which what happens in its game may time.
TEST(MatchRules, standingsCount) {
    EXPECT_FALSE(R::standingsCount(false, 0));
    EXPECT_FALSE(R::standingsCount(false, R::GUESSES_MISSED - 1));
    EXPECT_TRUE(R::standingsCount(false, R::GUESSES_MISSED));
    EXPECT_TRUE(R::standingsCount(true, 0));
    const double least = R::intervalsFrom(true, 30.0);
    for (const auto& [gap, bGuess] : {std::pair<double, bool>{0.01, false},
                                      {1.6, false},
                                      {least - R::HEARTBEAT_EARLY - 0.01, false},
                                      {least - R::HEARTBEAT_EARLY, true},
                                      {7.5, true},
                                      {40.0, true}}) {
        EXPECT_EQ(bGuess, R::wasAGuess(false, gap, 30.0)) << gap;
        EXPECT_FALSE(R::wasAGuess(true, gap, 30.0)) << gap;
    }
}

}  // namespace
