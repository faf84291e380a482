#include "support/ForgerSearch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

using Kind = ForgerStep::Kind;
using Random = std::mt19937_64;

// Gaps that a session's own timings or the server's make likely to matter:
// at once, within a step of the server's clock, its replies' round trip,
// the session's waits, the short and the normal intervals, the server's
// own interval and twice it.
const double TELLING_GAPS[] = {0.0, 0.01, 0.1,  0.5,  1.0,  2.0,  3.0,  5.0,  6.0,  7.5,
                               8.0, 9.0,  10.0, 15.0, 20.0, 25.0, 28.5, 30.0, 45.0, 60.0};
// The counts a step mostly carries: a game's players are 1 to 4.
constexpr int USUAL_COUNT_MOST = 5;
// Attempts at a pattern not yet tried before one is drawn afresh.
constexpr int ATTEMPTS = 64;

// Evenly in [0, 1), the same on every platform for one seed.
double uniform(Random& random) {
    return double(random() >> 11) * 0x1.0p-53;
}

int below(Random& random, int count) {
    return int(random() % uint64_t(count));
}

bool chance(Random& random, double share) {
    return uniform(random) < share;
}

// Evenly on a logarithmic scale from least to most.
double logUniform(Random& random, double least, double most) {
    return least * std::pow(most / least, uniform(random));
}

// A value as a pattern prints it, so that a pattern read back from its text
// is the one tried.
double rounded(double value, const char* format) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return std::strtod(text, nullptr);
}

double roundedRate(double rate, double rateMost) {
    return std::clamp(rounded(rate, "%.3g"), ForgerPattern::RATE_LEAST, rateMost);
}

double roundedGap(double gap) {
    return std::clamp(rounded(gap, "%.2f"), 0.0, ForgerPattern::GAP_MOST);
}

double drawGap(Random& random) {
    if (chance(random, 0.5)) return TELLING_GAPS[below(random, int(std::size(TELLING_GAPS)))];
    return roundedGap(uniform(random) * ForgerPattern::GAP_MOST);
}

int drawCount(Random& random) {
    return chance(random, 0.9) ? below(random, USUAL_COUNT_MOST + 1)
                               : below(random, ForgerPattern::MOST_COUNT + 1);
}

ForgerStep drawStep(Random& random) {
    static const Kind KINDS[] = {Kind::REGISTER, Kind::REGISTER_AT_ONCE, Kind::WAIT, Kind::REPORT,
                                 Kind::LEAVE};
    ForgerStep step;
    step.kind = KINDS[below(random, int(std::size(KINDS)))];
    step.gap = drawGap(random);
    step.places = step.kind == Kind::LEAVE ? 0 : (chance(random, 0.8) ? 2 : drawCount(random));
    step.players = step.kind == Kind::REPORT ? drawCount(random) : 0;
    return step;
}

void drawSources(Random& random, ForgerPattern& pattern) {
    const int kind = below(random, 4);
    pattern.sources = kind < 2   ? ForgerPattern::Sources::FRESH
                      : kind < 3 ? ForgerPattern::Sources::ADDRESSES
                                 : ForgerPattern::Sources::ENDPOINTS;
    pattern.addresses =
        pattern.sources == ForgerPattern::Sources::FRESH ? 1 : int(logUniform(random, 1.0, 257.0));
}

void drawNetworks(Random& random, ForgerPattern& pattern) {
    const int kind = below(random, 5);
    pattern.networks = kind < 3   ? ForgerPattern::Networks::OWN
                       : kind < 4 ? ForgerPattern::Networks::PLAYERS_SIXTEENS
                                  : ForgerPattern::Networks::PLAYERS_TWENTY_FOURS;
    pattern.sixteens = int(logUniform(random, 1.0, ForgerPattern::MOST_SIXTEENS + 1.0));
    pattern.twentyFours =
        chance(random, 0.5) ? 1
                            : int(logUniform(random, 1.0, ForgerPattern::MOST_TWENTY_FOURS + 1.0));
}

// A count changed by a factor of up to four either way, within its bounds.
int scaled(Random& random, int count, int most) {
    const double factor = logUniform(random, 0.25, 4.0);
    return std::clamp(int(std::lround(count * factor)), 1, most);
}

void mutateStep(Random& random, ForgerStep& step) {
    switch (below(random, 4)) {
        case 0:
            step = ForgerStep{drawStep(random).kind, step.gap, step.places, step.players};
            if (step.kind == Kind::LEAVE) step.places = 0;
            if (step.kind != Kind::LEAVE && step.places == 0) step.places = 2;
            if (step.kind != Kind::REPORT) step.players = 0;
            break;
        case 1:
            step.gap = drawGap(random);
            break;
        case 2:
            // A little earlier or later: a climb along the gap.
            step.gap =
                roundedGap(step.gap * logUniform(random, 0.8, 1.25) + (uniform(random) - 0.5));
            break;
        default:
            if (step.kind == Kind::REPORT && chance(random, 0.5)) {
                step.players = drawCount(random);
            } else if (step.kind != Kind::LEAVE) {
                step.places = drawCount(random);
            }
            break;
    }
}

void mutateOnce(Random& random, ForgerPattern& pattern, double rateMost) {
    switch (below(random, 8)) {
        case 0:
            pattern.rate = roundedRate(pattern.rate * logUniform(random, 0.25, 4.0), rateMost);
            break;
        case 1:
            drawSources(random, pattern);
            break;
        case 2:
            if (pattern.sources == ForgerPattern::Sources::FRESH) {
                drawSources(random, pattern);
            } else {
                pattern.addresses =
                    scaled(random, pattern.addresses, ForgerPattern::MOST_ADDRESSES);
            }
            break;
        case 3:
            if (chance(random, 0.5)) {
                drawNetworks(random, pattern);
            } else {
                pattern.sixteens = scaled(random, pattern.sixteens, ForgerPattern::MOST_SIXTEENS);
                pattern.twentyFours =
                    scaled(random, pattern.twentyFours, ForgerPattern::MOST_TWENTY_FOURS);
            }
            break;
        case 4:
            pattern.lead = rounded(uniform(random) * ForgerPattern::LEAD_MOST, "%.1f");
            break;
        case 5:
            if (pattern.steps.size() < ForgerPattern::MOST_STEPS) {
                const size_t at = size_t(below(random, int(pattern.steps.size()) + 1));
                pattern.steps.insert(pattern.steps.begin() + long(at), drawStep(random));
                break;
            }
            [[fallthrough]];
        case 6:
            if (pattern.steps.size() > 1) {
                pattern.steps.erase(pattern.steps.begin() +
                                    below(random, int(pattern.steps.size())));
                break;
            }
            [[fallthrough]];
        default:
            mutateStep(random, pattern.steps[size_t(below(random, int(pattern.steps.size())))]);
            break;
    }
}

// The worse first: more tries lost for each datagram, then more in all.
bool isWorse(const ForgerSearch::Score& a, const ForgerSearch::Score& b) {
    return a.perDatagram != b.perDatagram ? a.perDatagram > b.perDatagram : a.harm > b.harm;
}

// What a pattern does, apart from its numbers: its sources' kind and its
// steps' kinds, in order. The kept are of different shapes, so that a
// climb along one shape's numbers does not crowd out the others, and the
// worst of a kind are as many ways of costing the players.
std::string shapeOf(const ForgerPattern& pattern) {
    std::string shape(1, "FAE"[int(pattern.sources)]);
    for (const ForgerStep& step : pattern.steps) shape += "RAWPL"[int(step.kind)];
    return shape;
}

}  // namespace

ForgerSearch::ForgerSearch(Evaluate evaluate, Settings settings)
    : _evaluate(std::move(evaluate)), _settings(std::move(settings)), _random(_settings.seed) {}

ForgerPattern ForgerSearch::randomPattern(Random& random, double rateMost) {
    ForgerPattern pattern;
    pattern.rate = roundedRate(logUniform(random, ForgerPattern::RATE_LEAST, rateMost), rateMost);
    drawSources(random, pattern);
    drawNetworks(random, pattern);
    pattern.lead = rounded(uniform(random) * ForgerPattern::LEAD_MOST, "%.1f");
    // Most begin as the game's sessions do, with a registration.
    const int steps = 1 + below(random, 4);
    for (int n = 0; n < steps; ++n) pattern.steps.push_back(drawStep(random));
    if (chance(random, 0.7)) {
        pattern.steps.front().kind = Kind::REGISTER;
        pattern.steps.front().places = 2;
        pattern.steps.front().players = 0;
    }
    pattern.steps.front().gap = 0.0;
    return pattern;
}

ForgerPattern ForgerSearch::mutated(const ForgerPattern& pattern, Random& random, double rateMost) {
    ForgerPattern changed = pattern;
    const int changes = 1 + below(random, 3);
    for (int n = 0; n < changes; ++n) mutateOnce(random, changed, rateMost);
    return changed;
}

ForgerPattern ForgerSearch::next() {
    if (_firstTried < _settings.first.size()) return _settings.first[_firstTried++];
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        const bool bAnyKept = !_blind.empty() || !_guessing.empty();
        ForgerPattern pattern;
        if (!bAnyKept || chance(_random, _settings.freshShare)) {
            pattern = randomPattern(_random, _settings.rateMost);
        } else {
            // A kind, then the worse of two of its kept.
            const bool bGuessing = _blind.empty() || (!_guessing.empty() && chance(_random, 0.5));
            const std::vector<Found>& kept = worst(bGuessing);
            const size_t a = size_t(below(_random, int(kept.size())));
            const size_t b = size_t(below(_random, int(kept.size())));
            pattern = mutated(kept[std::min(a, b)].pattern, _random, _settings.rateMost);
        }
        if (_tried.count(pattern.text()) == 0) return pattern;
    }
    return randomPattern(_random, _settings.rateMost);
}

bool ForgerSearch::isOver(double seconds) const {
    return (_settings.evaluations > 0 && _count >= _settings.evaluations) ||
           (_settings.seconds > 0.0 && seconds >= _settings.seconds);
}

void ForgerSearch::run(const std::function<void(const Found&)>& onKept) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    while (!isOver(elapsed())) {
        const ForgerPattern pattern = next();
        _tried.insert(pattern.text());
        const Score score = _evaluate(pattern);
        ++_count;
        keep(pattern, score, elapsed());
        const std::vector<Found>& kept = worst(score.bGuesses);
        const auto found = std::find_if(kept.begin(), kept.end(),
                                        [&](const Found& f) { return f.tried == _count; });
        if (onKept && found != kept.end()) onKept(*found);
    }
}

void ForgerSearch::keep(const ForgerPattern& pattern, const Score& score, double seconds) {
    if (score.harm <= 0) return;
    std::vector<Found>& kept = score.bGuesses ? _guessing : _blind;
    const std::string shape = shapeOf(pattern);
    const auto same = std::find_if(kept.begin(), kept.end(), [&](const Found& other) {
        return shapeOf(other.pattern) == shape;
    });
    if (same != kept.end()) {
        if (!isWorse(score, same->score)) return;
        kept.erase(same);
    }
    const Found found{pattern, score, _count, seconds};
    const auto at = std::find_if(kept.begin(), kept.end(),
                                 [&](const Found& other) { return isWorse(score, other.score); });
    if (at == kept.end() && kept.size() >= _settings.kept) return;
    kept.insert(at, found);
    if (kept.size() > _settings.kept) kept.pop_back();
}
