#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "support/BlindForgers.h"
#include "support/EngineScope.h"
#include "support/MatchAttacks.h"
#include "support/MatchServerLink.h"
#include "support/MatchServerProcess.h"
#include "support/ScratchFolder.h"

// The crowds of the attack matrix in brief, against the program, each beside
// honest players as the game's session screen plays them: they play as many
// as the case asks. The crowd is in a hurry: each step of 2 ms moves its
// clock and the program's on by 50 ms more, so that a minute plays in a few
// seconds (an older build's program, which cannot skip, plays in real time).
// The forgers' cases, which last minutes, hurry twice as much.
namespace {

class AttacksOnTheServerTest : public ScratchFolder,
                               public ::testing::WithParamInterface<MatchAttackCase> {
protected:
    void play(double hurry);

    EngineScope scope;
};

class ForgersOnTheServerTest : public AttacksOnTheServerTest {};

TEST_P(AttacksOnTheServerTest, HonestPlayersPlay) {
    play(0.05);
}

TEST_P(ForgersOnTheServerTest, HonestPlayersPlay) {
    play(0.1);
}

void AttacksOnTheServerTest::play(double hurry) {
    const MatchAttackCase& attack = GetParam();
    MatchServerProcess server(root, 30.0, attack.forget > 0.0 ? attack.forget : 90.0,
                              attack.capacity);
    ASSERT_TRUE(server.isListening());
    MatchServerLink link(
        NetAddress(0x7F000001u, uint16_t(server.port())), 0.002,
        [&](double seconds) { return server.skipClock(seconds); }, hurry);
    MatchCrowd crowd(link);
    attack.populate(crowd);
    crowd.runUntil(attack.seconds);
    EXPECT_GE(crowd.honestPlaying(), attack.mustPlay)
        << attack.attack << ": " << crowd.honestShare() << "\n"
        << server.log();
    if (attack.check) {
        EXPECT_EQ("", attack.check(crowd)) << attack.attack << ": " << crowd.honestShare();
    }
}

// A flood of matches with senders that never answer shows in the minute's
// summary, whatever of its lines the log's budget holds back: what the
// matches came to, by what their silent side had shown. Blind senders are
// matched only where a guess at their interval won them the standing of a
// reader, never on their registration alone.
TEST_F(AttacksOnTheServerTest, TheSummarySaysWhatTheMatchesCameTo) {
    const std::vector<BlindPattern> patterns = blindPatterns();
    const auto guess = std::find_if(patterns.begin(), patterns.end(),
                                    [](const BlindPattern& p) { return p.label == "guess-7.5"; });
    const MatchAttackCase attack = playersBesideBlindForger(*guess, 10.0, 4, 2.0, {});
    MatchServerProcess server(root, 30.0, 90.0);
    ASSERT_TRUE(server.isListening());
    MatchServerLink link(
        NetAddress(0x7F000001u, uint16_t(server.port())), 0.002,
        [&](double seconds) { return server.skipClock(seconds); }, 0.1);
    MatchCrowd crowd(link);
    attack.populate(crowd);
    crowd.runUntil(70.0);
    const std::string log = server.log();
    const size_t outcomes = log.find("outcomes: ");
    ASSERT_NE(std::string::npos, outcomes) << log;
    EXPECT_NE(std::string::npos, log.find("that reads never answered: ", outcomes)) << log;
    EXPECT_EQ(std::string::npos, log.find("that had not shown that it reads never answered"))
        << log;
}

std::string attackCaseOnTheServerName(const ::testing::TestParamInfo<MatchAttackCase>& info) {
    std::string name = "case";
    for (char c : info.param.label) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, AttacksOnTheServerTest,
                         ::testing::ValuesIn(shortMatchAttackCases()), attackCaseOnTheServerName);
INSTANTIATE_TEST_SUITE_P(Forgers, ForgersOnTheServerTest, ::testing::ValuesIn(briefForgerCases()),
                         attackCaseOnTheServerName);
INSTANTIATE_TEST_SUITE_P(BlindForgers, ForgersOnTheServerTest,
                         ::testing::ValuesIn(briefBlindForgerCases()), attackCaseOnTheServerName);

}  // namespace
