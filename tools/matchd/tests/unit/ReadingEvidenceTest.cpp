#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "MatchRules.h"
#include "ReadingEvidence.h"
#include "support/IntervalSweep.h"

// What a registration's heartbeats show of its reading, heartbeat by
// heartbeat: each case gives the gaps after the registered reply (a
// negative gap: a heartbeat that cannot be judged, after that many
// seconds), and whether the sender reads after each.
namespace {

constexpr double TOLD_INTERVAL = 25.0;

struct HeartbeatCase {
    const char* name;
    std::vector<double> gaps;
    std::vector<bool> reads;
};

TEST(ReadingEvidence, EachHeartbeatShowsWhatItShows) {
    const double early = MatchRules::HEARTBEAT_EARLY;
    const double late = MatchRules::HEARTBEAT_LATE;
    const double roundTrip = MatchRules::LINK_ROUND_TRIP_MOST;
    const std::vector<HeartbeatCase> cases = {
        {"the first keeps the interval after the reply", {TOLD_INTERVAL}, {true}},
        {"within its edges", {TOLD_INTERVAL + late - 0.01}, {true}},
        {"or two intervals on, one lost", {2 * TOLD_INTERVAL + late - 0.01}, {true}},
        {"a slow link's first proves nothing, and misses nothing",
         {TOLD_INTERVAL + roundTrip},
         {false}},
        {"the next, judged from it, keeps it",
         {TOLD_INTERVAL + roundTrip, TOLD_INTERVAL - 0.4},
         {false, true}},
        {"an early first misses it", {TOLD_INTERVAL - early - 0.01}, {false}},
        {"and one that keeps it after gives back what the miss cost",
         {TOLD_INTERVAL - early - 0.01, TOLD_INTERVAL, TOLD_INTERVAL},
         {false, false, true}},
        {"a late one costs as much once judged from a heartbeat",
         {TOLD_INTERVAL, TOLD_INTERVAL + late + 0.01, TOLD_INTERVAL},
         {true, false, true}},
        {"a guess of the server's own interval: the first may hold a round trip, the next miss",
         {30.0, 30.0, 30.0},
         {false, false, false}},
        {"two links' jitter either way, and a frame, keep it",
         {TOLD_INTERVAL, TOLD_INTERVAL + 0.45, TOLD_INTERVAL - 0.4},
         {true, true, true}},
        {"more than that misses it", {TOLD_INTERVAL, TOLD_INTERVAL + 0.6}, {true, false}},
        {"early as much misses it too", {TOLD_INTERVAL, TOLD_INTERVAL - 0.5}, {true, false}},
        {"one that cannot be judged moves the reckoning on, and shows nothing",
         {-7.0, TOLD_INTERVAL},
         {false, true}},
        {"however many keep it first, one that cannot be judged changes nothing",
         {TOLD_INTERVAL, -3.0},
         {true, true}},
    };
    for (const HeartbeatCase& c : cases) {
        ReadingEvidence evidence;
        double now = 100.0;
        evidence.startsAt(TOLD_INTERVAL, now);
        EXPECT_FALSE(evidence.reads()) << c.name;
        for (size_t i = 0; i < c.gaps.size(); ++i) {
            const bool bJudged = c.gaps[i] > 0.0;
            now += bJudged ? c.gaps[i] : -c.gaps[i];
            evidence.heard(now, bJudged);
            EXPECT_EQ(c.reads[i], evidence.reads()) << c.name << ", heartbeat " << i;
        }
    }
}

// A registration answered anew starts the showing anew, from its reply.
TEST(ReadingEvidence, ARegistrationStartsItAnew) {
    ReadingEvidence evidence;
    evidence.startsAt(TOLD_INTERVAL, 0.0);
    evidence.heard(TOLD_INTERVAL, true);
    evidence.heard(2 * TOLD_INTERVAL, true);
    ASSERT_TRUE(evidence.reads());
    evidence.startsAt(TOLD_INTERVAL, 60.0);
    EXPECT_FALSE(evidence.reads());
    EXPECT_FALSE(evidence.isAnchored());
    evidence.heard(60.0 + TOLD_INTERVAL, true);
    EXPECT_TRUE(evidence.reads());
}

// Where its address showed its round trip before, the first heartbeat is
// judged with that taken off, in a window as narrow as any other's: on the
// slow link it shows the reading one interval sooner, a gap without the
// round trip keeps nothing, and a miss of the window shows nothing either
// (the link may have changed) unless it came before any round trip could.
// Its heartbeats show their own round trip once one keeps the interval from
// the one before.
TEST(ReadingEvidence, AFirstHeartbeatIsJudgedByTheRoundTripItsAddressShowed) {
    const double early = MatchRules::HEARTBEAT_EARLY;
    const double late = MatchRules::HEARTBEAT_LATE;
    constexpr double ROUND_TRIP = 2.2;
    struct RoundTripCase {
        const char* name;
        double expected;
        double firstGap;
        ReadingEvidence::Heard heard;
    };
    using Heard = ReadingEvidence::Heard;
    const RoundTripCase cases[] = {
        {"the round trip shown before", ROUND_TRIP, TOLD_INTERVAL + ROUND_TRIP, Heard::KEPT},
        {"its edges", ROUND_TRIP, TOLD_INTERVAL + ROUND_TRIP + late - 0.01, Heard::KEPT},
        {"", ROUND_TRIP, TOLD_INTERVAL + ROUND_TRIP - early + 0.01, Heard::KEPT},
        {"one lost", ROUND_TRIP, 2 * TOLD_INTERVAL + ROUND_TRIP, Heard::KEPT},
        {"without it", ROUND_TRIP, TOLD_INTERVAL, Heard::NOTHING},
        {"past the window", ROUND_TRIP, TOLD_INTERVAL + ROUND_TRIP + late + 0.01, Heard::NOTHING},
        {"before any round trip", ROUND_TRIP, TOLD_INTERVAL - early - 0.01, Heard::MISSED},
        {"none shown: as any first", 0.0, TOLD_INTERVAL, Heard::KEPT},
        {"", 0.0, TOLD_INTERVAL + ROUND_TRIP, Heard::NOTHING},
    };
    for (const RoundTripCase& c : cases) {
        ReadingEvidence evidence;
        evidence.expectsRoundTrip(c.expected);
        evidence.startsAt(TOLD_INTERVAL, 100.0);
        EXPECT_EQ(c.heard, evidence.heard(100.0 + c.firstGap, true))
            << c.name << " " << c.expected << " " << c.firstGap;
    }
    // What the heartbeats of a slow link show.
    ReadingEvidence evidence;
    evidence.startsAt(TOLD_INTERVAL, 0.0);
    evidence.heard(TOLD_INTERVAL + ROUND_TRIP, true);
    EXPECT_LT(evidence.shownRoundTrip(), 0.0) << "one heartbeat shows no round trip";
    evidence.heard(2 * TOLD_INTERVAL + ROUND_TRIP + 0.1, true);
    EXPECT_NEAR(ROUND_TRIP, evidence.shownRoundTrip(), 1e-9);
    evidence.startsAt(TOLD_INTERVAL, 100.0);
    EXPECT_LT(evidence.shownRoundTrip(), 0.0) << "a registration starts it anew";
    evidence.heard(100.0 + TOLD_INTERVAL + ROUND_TRIP, true);
    evidence.heard(100.0 + TOLD_INTERVAL + ROUND_TRIP + 7.0, true);
    EXPECT_LT(evidence.shownRoundTrip(), 0.0) << "a miss shows none";
}

// The odds of a blind guess, measured with the sweeping forger's gaps on
// the intervals the server tells many registrations: a guess keeps the
// interval about 1 time in 14 (the normal intervals) or 1 in 4 (the short
// ones, where one gap may hold one interval or two), and however the sweep
// falls, its misses outnumber what it kept by its end.
TEST(ReadingEvidence, ASweepOfBlindGuessesShowsNothingByItsEnd) {
    const std::vector<double>& sweep = IntervalSweep::gaps();
    struct Range {
        const char* name;
        bool bQuick;
        std::vector<double> gaps;
        double mostOdds;
    };
    const std::vector<Range> ranges = {
        {"the normal intervals", false,
         std::vector<double>(sweep.begin() + IntervalSweep::QUICK_GAPS, sweep.end()), 1.0 / 12},
        {"the short intervals", true,
         std::vector<double>(sweep.begin(), sweep.begin() + IntervalSweep::QUICK_GAPS), 1.0 / 3},
    };
    constexpr long REGISTRATIONS = 20000;
    for (const Range& range : ranges) {
        long guesses = 0;
        long kept = 0;
        long readingAtTheEnd = 0;
        for (long id = 0; id < REGISTRATIONS; ++id) {
            ReadingEvidence evidence;
            evidence.startsAt(
                MatchRules::intervalOf(0x5eedu, uint64_t(id), 0.0, range.bQuick, 30.0), 0.0);
            double now = 0.0;
            for (double gap : range.gaps) {
                now += gap;
                ++guesses;
                kept += evidence.heard(now, true) == ReadingEvidence::Heard::KEPT;
            }
            readingAtTheEnd += evidence.reads();
        }
        const double odds = double(kept) / double(guesses);
        std::printf("%s: a blind guess kept the interval 1 time in %.1f\n", range.name, 1.0 / odds);
        EXPECT_LT(odds, range.mostOdds) << range.name;
        EXPECT_EQ(0, readingAtTheEnd) << range.name;
    }
}

}  // namespace
