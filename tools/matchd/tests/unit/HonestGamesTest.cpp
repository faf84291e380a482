#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "MatchmakerLink.h"
#include "support/EngineScope.h"
#include "support/MatchHonestGames.h"

// The honest games of the matrix, played on the matchmaker's rules with a
// clock of their own: each gets what a player of the game expects.
namespace {

class HonestGamesTest : public ::testing::TestWithParam<HonestGameCase> {
protected:
    EngineScope scope;
};

TEST_P(HonestGamesTest, PlayAsThePlayersExpect) {
    const HonestGameCase& game = GetParam();
    MatchmakerLink link;
    MatchCrowd crowd(link);
    game.play(crowd);
    std::printf("%s: %s\n", game.label.c_str(), crowd.honestShare().c_str());
    EXPECT_EQ("", game.check(crowd)) << game.pattern << "\nexpected: " << game.expected << "\n"
                                     << link.log();
}

std::string honestGameName(const ::testing::TestParamInfo<HonestGameCase>& info) {
    std::string name;
    for (char c : info.param.label) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Games, HonestGamesTest, ::testing::ValuesIn(honestGameCases()),
                         honestGameName);
INSTANTIATE_TEST_SUITE_P(Misread, HonestGamesTest, ::testing::ValuesIn(misreadHonestGameCases()),
                         honestGameName);
INSTANTIATE_TEST_SUITE_P(Links, HonestGamesTest, ::testing::ValuesIn(linkMatrixCases()),
                         honestGameName);

}  // namespace
