#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include "MatchmakerLink.h"
#include "support/BlindForgers.h"
#include "support/EngineScope.h"
#include "support/MatchAttacks.h"

// The crowds of the attack matrix, played on the matchmaker's rules with a
// clock of their own: each case's honest players play as many as it asks.
namespace {

class AttackCasesTest : public ::testing::TestWithParam<MatchAttackCase> {
protected:
    EngineScope scope;
};

TEST_P(AttackCasesTest, HonestPlayersPlay) {
    const MatchAttackCase& attack = GetParam();
    Matchmaker::Settings settings;
    if (attack.capacity > 0) settings.capacity = attack.capacity;
    if (attack.forget > 0.0) settings.forget = attack.forget;
    MatchmakerLink link(settings);
    MatchCrowd crowd(link);
    attack.populate(crowd);
    crowd.runUntil(attack.seconds);
    std::printf("%s %s: %s; %s\n", attack.label.c_str(), attack.attack.c_str(),
                attackCost(attack, crowd).c_str(), crowd.honestShare().c_str());
    EXPECT_GE(crowd.honestPlaying(), attack.mustPlay) << crowd.honestShare() << "\n" << link.log();
    if (attack.check) {
        EXPECT_EQ("", attack.check(crowd)) << crowd.honestShare() << "\n" << link.log();
    }
}

// "2a/2" names case 2a with games of two places.
std::string attackCaseName(const ::testing::TestParamInfo<MatchAttackCase>& info) {
    std::string name = "case";
    for (char c : info.param.label) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, AttackCasesTest, ::testing::ValuesIn(matchAttackCases()),
                         attackCaseName);
INSTANTIATE_TEST_SUITE_P(ShortCases, AttackCasesTest, ::testing::ValuesIn(shortMatchAttackCases()),
                         attackCaseName);
INSTANTIATE_TEST_SUITE_P(Forgers, AttackCasesTest, ::testing::ValuesIn(forgerCases()),
                         attackCaseName);
INSTANTIATE_TEST_SUITE_P(BriefForgers, AttackCasesTest, ::testing::ValuesIn(briefForgerCases()),
                         attackCaseName);
INSTANTIATE_TEST_SUITE_P(BlindForgers, AttackCasesTest,
                         ::testing::ValuesIn(briefBlindForgerCases()), attackCaseName);
INSTANTIATE_TEST_SUITE_P(SlowBlindForgers, AttackCasesTest,
                         ::testing::ValuesIn(slowBlindForgerCases()), attackCaseName);
// The floods at a sixteenth of their cost: 62.5 a second on 256 places.
INSTANTIATE_TEST_SUITE_P(ForgersOnSlowLinks, AttackCasesTest,
                         ::testing::ValuesIn(forgersOnSlowLinksCases(1.0 / 16)), attackCaseName);

}  // namespace
