#include <gtest/gtest.h>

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
