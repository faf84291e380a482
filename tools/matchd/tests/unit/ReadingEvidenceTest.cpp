#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MatchRules.h"
#include "ReadingEvidence.h"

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

}  // namespace
