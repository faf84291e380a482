#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "support/EngineScope.h"
#include "support/MatchHonestGames.h"
#include "support/MatchServerLink.h"
#include "support/MatchServerProcess.h"
#include "support/ScratchFolder.h"

// The honest games in brief, against the program, each crowd of the game's
// sessions getting what a player of the game expects. The crowd is in a
// hurry, as in AttacksOnTheServerTest, and the hour a full game says nothing
// passes at once on the program's test clock.
namespace {

class HonestGamesOnTheServerTest : public ScratchFolder,
                                   public ::testing::WithParamInterface<HonestGameCase> {
protected:
    EngineScope scope;
};

TEST_P(HonestGamesOnTheServerTest, PlayAsThePlayersExpect) {
    const HonestGameCase& game = GetParam();
    MatchServerProcess server(root, 30.0, 90.0);
    ASSERT_TRUE(server.isListening());
    MatchServerLink link(
        NetAddress(0x7F000001u, uint16_t(server.port())), 0.002,
        [&](double seconds) { return server.skipClock(seconds); }, 0.05);
    MatchCrowd crowd(link);
    game.play(crowd);
    EXPECT_EQ("", game.check(crowd)) << game.pattern << "\nexpected: " << game.expected << "\n"
                                     << server.log();
}

std::string honestGameOnTheServerName(const ::testing::TestParamInfo<HonestGameCase>& info) {
    std::string name;
    for (char c : info.param.label) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Games, HonestGamesOnTheServerTest,
                         ::testing::ValuesIn(briefHonestGameCases()), honestGameOnTheServerName);
// Players from the line over links of a 2 s round trip and 5 % loss.
INSTANTIATE_TEST_SUITE_P(Links, HonestGamesOnTheServerTest, ::testing::ValuesIn(briefLinkCases()),
                         honestGameOnTheServerName);

}  // namespace
