#include <gtest/gtest.h>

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
namespace {

class AttacksOnTheServerTest : public ScratchFolder,
                               public ::testing::WithParamInterface<MatchAttackCase> {
protected:
    EngineScope scope;
};

TEST_P(AttacksOnTheServerTest, HonestPlayersPlay) {
    const MatchAttackCase& attack = GetParam();
    MatchServerProcess server(root, 30.0, 90.0, attack.capacity);
    ASSERT_TRUE(server.isListening());
    MatchServerLink link(
        NetAddress(0x7F000001u, uint16_t(server.port())), 0.002,
        [&](double seconds) { return server.skipClock(seconds); }, 0.05);
    MatchCrowd crowd(link);
    attack.populate(crowd);
    crowd.runUntil(attack.seconds);
    EXPECT_GE(crowd.honestPlaying(), attack.mustPlay)
        << attack.attack << ": " << crowd.honestShare() << "\n"
        << server.log();
}

INSTANTIATE_TEST_SUITE_P(Cases, AttacksOnTheServerTest,
                         ::testing::ValuesIn(shortMatchAttackCases()), [](const auto& info) {
                             std::string name = "case";
                             for (char c : info.param.label) name += c == '/' ? '_' : c;
                             return name;
                         });

}  // namespace
