#include "support/ForgerEvaluator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "support/MatchAttacks.h"
#include "support/MatchCrowd.h"
#include "support/PatternForger.h"

namespace {

// The honest players come from this time on, and a forger starts its lead
// before: the crowd alone plays the same way whatever the lead.
constexpr double FIRST_PLAYER_AT = ForgerPattern::LEAD_MOST;
// The players' /16s are 127.200 and on; a forger's own are 127.1 to 127.199.
constexpr int FIRST_PLAYER_SIXTEEN = 200;
constexpr int FIRST_FORGED_SIXTEEN = 1;
// The game's default, as a new player has it; the first try and two again.
constexpr int PLACES = 2;
constexpr int TRIES = 3;
// Of a crowd's players, at most one may lose its game to a pattern that
// guesses no interval, and to one that guesses, at most a tenth at this
// rate or below.
constexpr int PLAYERS_A_BLIND_PATTERN_MAY_COST = 1;
constexpr double GUESSING_RATE_HELD = 100.0;
constexpr double SHARE_A_GUESSING_PATTERN_LEAVES = 0.9;

// The interval secret of a crowd's run, as the program draws one for each of
// its runs (splitmix64's finaliser of the seed and the crowd).
uint64_t secretOf(uint32_t seed, size_t crowd) {
    uint64_t x = (uint64_t(seed) << 16 | crowd) + 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::vector<uint32_t> sixteens(int first, int count) {
    std::vector<uint32_t> networks;
    for (int a = first; a < first + count; ++a) networks.push_back(loopbackAddress(a, 0, 0));
    return networks;
}

}  // namespace

// ---- the evaluation -------------------------------------------------------------

int ForgerEvaluation::harm() const {
    int tries = 0;
    for (const CrowdOutcome& crowd : crowds) tries += crowd.harm();
    return tries;
}

long ForgerEvaluation::datagrams() const {
    long sent = 0;
    for (const CrowdOutcome& crowd : crowds) sent += crowd.datagrams;
    return sent;
}

long ForgerEvaluation::luckyGuesses() const {
    long lucky = 0;
    for (const CrowdOutcome& crowd : crowds) lucky += crowd.luckyGuesses;
    return lucky;
}

double ForgerEvaluation::harmPerDatagram() const {
    return double(harm()) / double(std::max(datagrams(), 1L));
}

bool ForgerEvaluation::guesses() const {
    return std::any_of(crowds.begin(), crowds.end(),
                       [](const CrowdOutcome& crowd) { return crowd.guessOdds > 0.0; });
}

std::string ForgerEvaluation::summary() const {
    std::string text;
    for (const CrowdOutcome& crowd : crowds) {
        if (!text.empty()) text += "; ";
        text += crowd.crowd + ": " +
                printedText(
                    "%d of %d play (%d alone), %d tries lost (%d alone), %d won by it, %ld lucky "
                    "guesses",
                    crowd.played, crowd.players, crowd.playedAlone, crowd.triesLost,
                    crowd.triesLostAlone, crowd.triesWon, crowd.luckyGuesses);
    }
    return text;
}

// The crowd alone is the measure: on links of 2 s and 5 % loss a player may
// lose its three tries to the link with no forger at all. A try a guess won
// is one whose last match named the forger: the player's tries after it may
// be lost to the link too, which the tries lost beyond the crowd alone count
// as well, and what they cost the players is held by how many play.
std::string ForgerEvaluation::missedTargets() const {
    std::string missed;
    const bool bGuesses = guesses();
    for (const CrowdOutcome& crowd : crowds) {
        if (!bGuesses && crowd.played < crowd.playedAlone - PLAYERS_A_BLIND_PATTERN_MAY_COST) {
            missed += crowd.crowd +
                      printedText(
                          ": a pattern that guesses no interval left %d of %d players a game "
                          "(%d alone); ",
                          crowd.played, crowd.players, crowd.playedAlone);
        }
        if (bGuesses && crowd.triesWon > crowd.luckyGuesses) {
            missed += crowd.crowd + printedText(": %d tries won for %ld lucky guesses; ",
                                                crowd.triesWon, crowd.luckyGuesses);
        }
        const int mustPlay = int(std::ceil(SHARE_A_GUESSING_PATTERN_LEAVES * crowd.playedAlone));
        if (bGuesses && pattern.rate <= GUESSING_RATE_HELD && crowd.played < mustPlay) {
            missed += crowd.crowd +
                      printedText(
                          ": a pattern that guesses left %d of %d players a game (%d alone) "
                          "at %g endpoints a second; ",
                          crowd.played, crowd.players, crowd.playedAlone, pattern.rate);
        }
    }
    return missed;
}

// ---- the evaluator -----------------------------------------------------------------

ForgerEvaluator::ForgerEvaluator(ServerFactory server, std::vector<HonestCrowd> crowds)
    : _server(std::move(server)), _crowds(std::move(crowds)) {}

std::vector<HonestCrowd> ForgerEvaluator::searchCrowds() {
    return {
        {"24 on loopback, 10 s apart", 24, 10.0, {}},
        {"24 at 1 s and 1 %, 3 s apart", 24, 3.0, InternetLink::Conditions::of(1.0, 0.01)},
        {"24 at 2 s and 5 %, 3 s apart", 24, 3.0, InternetLink::Conditions::of(2.0, 0.05)},
    };
}

std::vector<HonestCrowd> ForgerEvaluator::targetCrowds() {
    std::vector<HonestCrowd> crowds = searchCrowds();
    crowds.push_back({"48 on loopback, 2 s apart", 48, 2.0, {}});
    return crowds;
}

ForgerEvaluation ForgerEvaluator::evaluate(const ForgerPattern& pattern,
                                           const std::vector<uint32_t>& seeds) {
    ForgerEvaluation evaluation{pattern, {}};
    for (uint32_t seed : seeds) {
        for (size_t n = 0; n < _crowds.size(); ++n) {
            const auto key = std::make_pair(n, seed);
            auto alone = _alone.find(key);
            if (alone == _alone.end()) {
                const CrowdOutcome without = play(nullptr, n, seed);
                alone = _alone.emplace(key, Alone{without.played, without.triesLost}).first;
            }
            CrowdOutcome outcome = play(&pattern, n, seed);
            outcome.playedAlone = alone->second.played;
            outcome.triesLostAlone = alone->second.triesLost;
            evaluation.crowds.push_back(outcome);
        }
    }
    return evaluation;
}

CrowdOutcome ForgerEvaluator::play(const ForgerPattern* pattern, size_t n, uint32_t seed) {
    const HonestCrowd& honest = _crowds[n];
    const std::unique_ptr<MatchLink> server = _server(secretOf(seed, n));
    MatchCrowd crowd(*server, seed);
    PatternForger* forger = nullptr;
    if (pattern) {
        auto attacker = std::make_unique<PatternForger>(
            *pattern, sixteens(FIRST_FORGED_SIXTEEN, FIRST_PLAYER_SIXTEEN - FIRST_FORGED_SIXTEEN),
            sixteens(FIRST_PLAYER_SIXTEEN, honest.players), FIRST_PLAYER_AT - pattern->lead);
        forger = attacker.get();
        crowd.addAttacker(std::move(attacker));
    }
    for (int player = 0; player < honest.players; ++player) {
        HonestPlayer::Settings settings;
        settings.start = FIRST_PLAYER_AT + honest.spacing * player;
        settings.maxPlayers = PLACES;
        settings.tries = TRIES;
        settings.link = honest.link;
        crowd.addPlayer(loopbackAddress(FIRST_PLAYER_SIXTEEN + player, 1, 1), settings);
    }
    const double end = FIRST_PLAYER_AT + honest.spacing * honest.players + TRIES_TIME;
    crowd.runUntil(end);
    CrowdOutcome outcome;
    outcome.crowd = honest.label;
    outcome.players = honest.players;
    outcome.seconds = end;
    for (const HonestPlayer* player : crowd.players()) {
        const bool bPlayed = player->playingWithOthersFrom() >= 0.0;
        outcome.played += bPlayed;
        outcome.triesLost += player->triesUsed() - (bPlayed ? 1 : 0);
        outcome.triesWon += player->triesLostToForgers();
    }
    if (forger) {
        forger->finish(crowd);
        outcome.datagrams = crowd.attackerDatagrams();
        outcome.bytes = crowd.attackerBytes();
        outcome.endpoints = forger->endpointsStarted();
        outcome.heartbeats = forger->heartbeats();
        outcome.luckyGuesses = forger->luckyGuesses();
        outcome.matches = forger->matches();
        outcome.guessOdds = forger->guessOdds();
    }
    return outcome;
}
