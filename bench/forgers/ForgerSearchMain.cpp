// zrk_forger_search: searches the patterns of forgers that cannot read the
// matchmaking server's replies for those that cost honest players most for
// each datagram they send, on the matchmaker's rules in this process, each
// crowd on a clock of its own; or plays the patterns given.
//
//   zrk_forger_search [--seconds S] [--evaluations N] [--seed N] [--kept N]
//                     [--rate-most R] [--from FILE] [--out FILE] [--confirm SEEDS]
//                     [--at-rates R,R...]
//   zrk_forger_search --play FILE [--confirm SEEDS] [--crowds search] [--at-rates R,R...]
//
// The search plays each pattern beside three crowds of 24 honest players (on
// perfect links, at a 1 s round trip and 1 % loss, at 2 s and 5 %) with one
// seed, and prints each pattern it keeps among the worst of its kind (those
// that guess no interval, and those that guess); at its end it plays the
// worst of each kind again beside those crowds and 48 players on perfect
// links, with SEEDS seeds, prints them with the targets they missed, and
// writes them to FILE, one pattern a line, which --from and --play read.
// --from tries a file's patterns first; --rate-most bounds the rates tried.
// The same seed tries the same patterns in the same order: --evaluations
// ends it after as many, --seconds after that long. --play plays the
// patterns of FILE beside the crowds of the confirmation (or, with --crowds
// search, those of the search) and prints them so. --at-rates plays each
// pattern again at each rate given, as the targets hold at every rate.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "MatchmakerLink.h"
#include "core/Jex.h"
#include "support/ForgerEvaluator.h"
#include "support/ForgerSearch.h"

namespace {

struct Options {
    ForgerSearch::Settings search;
    std::string from;
    std::string out = "forger-patterns.txt";
    std::string play;
    int confirm = 3;
    bool bSearchCrowds = false;
    std::vector<double> rates;
};

using Clock = std::chrono::steady_clock;

ForgerEvaluator::ServerFactory matchmakerRules() {
    return [](uint64_t secret) {
        Matchmaker::Settings settings;
        settings.secret = secret;
        return std::make_unique<MatchmakerLink>(settings);
    };
}

std::vector<uint32_t> firstSeeds(int count) {
    std::vector<uint32_t> seeds;
    for (int n = 1; n <= count; ++n) seeds.push_back(uint32_t(n));
    return seeds;
}

// The patterns of the file, one a line; lines that begin with '#' are
// comments.
bool readPatterns(const std::string& path, std::vector<ForgerPattern>& patterns) {
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        ForgerPattern pattern;
        std::string why;
        if (!ForgerPattern::parse(line, pattern, why)) {
            std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), number, why.c_str());
            return false;
        }
        patterns.push_back(pattern);
    }
    return true;
}

// The pattern at its own rate, and at each of the rates given.
std::vector<ForgerPattern> atEachRate(const ForgerPattern& pattern,
                                      const std::vector<double>& rates) {
    std::vector<ForgerPattern> patterns = {pattern};
    for (double rate : rates) {
        if (rate == pattern.rate) continue;
        patterns.push_back(pattern);
        patterns.back().rate = rate;
    }
    return patterns;
}

// "1,10,100,1000": rates within a pattern's bounds.
bool readRates(const char* text, std::vector<double>& rates) {
    const char* at = text;
    while (*at != '\0') {
        char* end = nullptr;
        const double rate = std::strtod(at, &end);
        if (end == at || rate < ForgerPattern::RATE_LEAST || rate > ForgerPattern::RATE_MOST) {
            return false;
        }
        rates.push_back(rate);
        at = *end == ',' ? end + 1 : end;
        if (*end != ',' && *end != '\0') return false;
    }
    return !rates.empty();
}

const char* kindOf(bool bGuesses) {
    return bGuesses ? "guesses" : "blind";
}

// One row: the pattern, its kind, its cost, what each crowd got, the targets
// it missed.
std::string row(const ForgerEvaluation& evaluation) {
    const std::string missed = evaluation.missedTargets();
    char cost[160];
    std::snprintf(cost, sizeof cost, "| %s | %.4f (%d tries, %ld datagrams, %ld lucky guesses) | ",
                  kindOf(evaluation.guesses()), evaluation.harmPerDatagram(), evaluation.harm(),
                  evaluation.datagrams(), evaluation.luckyGuesses());
    return "| `" + evaluation.pattern.text() + "` " + cost + evaluation.summary() + " | " +
           (missed.empty() ? std::string("held") : "MISSED: " + missed) + " |";
}

void printHeader() {
    std::printf(
        "| pattern | kind | honest tries lost a forged datagram | the crowds | targets |\n");
    std::printf("|---|---|---|---|---|\n");
}

int play(const Options& options) {
    std::vector<ForgerPattern> patterns;
    if (!readPatterns(options.play, patterns)) return 1;
    ForgerEvaluator evaluator(matchmakerRules(), options.bSearchCrowds
                                                     ? ForgerEvaluator::searchCrowds()
                                                     : ForgerEvaluator::targetCrowds());
    printHeader();
    for (const ForgerPattern& pattern : patterns) {
        for (const ForgerPattern& atRate : atEachRate(pattern, options.rates)) {
            const Clock::time_point start = Clock::now();
            const ForgerEvaluation evaluation =
                evaluator.evaluate(atRate, firstSeeds(options.confirm));
            std::printf("%s\n", row(evaluation).c_str());
            std::fprintf(stderr, "played in %.1f s\n",
                         std::chrono::duration<double>(Clock::now() - start).count());
            std::fflush(stdout);
        }
    }
    return 0;
}

int search(Options options) {
    if (!options.from.empty() && !readPatterns(options.from, options.search.first)) return 1;
    ForgerEvaluator evaluator(matchmakerRules(), ForgerEvaluator::searchCrowds());
    const std::vector<uint32_t> seed = {uint32_t(options.search.seed)};
    ForgerSearch searching(
        [&](const ForgerPattern& pattern) {
            const ForgerEvaluation evaluation = evaluator.evaluate(pattern, seed);
            return ForgerSearch::Score{evaluation.harmPerDatagram(), evaluation.harm(),
                                       evaluation.guesses()};
        },
        options.search);
    searching.run([](const ForgerSearch::Found& found) {
        std::fprintf(stderr, "%8.1f s, tried %6ld: %-7s %.4f tries a datagram, %4d tries: %s\n",
                     found.seconds, found.tried, kindOf(found.score.bGuesses),
                     found.score.perDatagram, found.score.harm, found.pattern.text().c_str());
    });
    std::fprintf(stderr, "tried %ld patterns\n", searching.tried());

    ForgerEvaluator confirming(matchmakerRules(), ForgerEvaluator::targetCrowds());
    std::ofstream out(options.out);
    out << "# the worst patterns of zrk_forger_search --seed " << options.search.seed << ", "
        << searching.tried() << " tried; zrk_forger_search --play plays them\n";
    printHeader();
    for (bool bGuessing : {false, true}) {
        for (const ForgerSearch::Found& found : searching.worst(bGuessing)) {
            // At its own rate first.
            const std::vector<ForgerPattern> patterns = atEachRate(found.pattern, options.rates);
            double confirmed = 0.0;
            for (size_t n = 0; n < patterns.size(); ++n) {
                const ForgerEvaluation evaluation =
                    confirming.evaluate(patterns[n], firstSeeds(options.confirm));
                if (n == 0) confirmed = evaluation.harmPerDatagram();
                std::printf("%s\n", row(evaluation).c_str());
                std::fflush(stdout);
            }
            char comment[200];
            std::snprintf(comment, sizeof comment,
                          "# %s: %.4f tries a datagram in the search (number %ld tried, after "
                          "%.1f s); %.4f beside the confirming crowds, %d seeds\n",
                          kindOf(bGuessing), found.score.perDatagram, found.tried, found.seconds,
                          confirmed, options.confirm);
            out << comment << found.pattern.text() << "\n";
        }
    }
    return out ? 0 : 1;
}

bool readOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) return false;
        ++i;
        char* end = nullptr;
        if (option == "--seconds") {
            options.search.seconds = std::strtod(value, &end);
        } else if (option == "--evaluations") {
            options.search.evaluations = std::strtol(value, &end, 10);
        } else if (option == "--seed") {
            options.search.seed = std::strtoull(value, &end, 10);
        } else if (option == "--kept") {
            options.search.kept = size_t(std::strtoul(value, &end, 10));
        } else if (option == "--rate-most") {
            options.search.rateMost = std::strtod(value, &end);
        } else if (option == "--confirm") {
            options.confirm = int(std::strtol(value, &end, 10));
        } else if (option == "--from") {
            options.from = value;
        } else if (option == "--out") {
            options.out = value;
        } else if (option == "--play") {
            options.play = value;
        } else if (option == "--crowds" && std::strcmp(value, "search") == 0) {
            options.bSearchCrowds = true;
        } else if (option == "--at-rates") {
            if (!readRates(value, options.rates)) return false;
        } else {
            return false;
        }
        if (end && *end != '\0') return false;
    }
    return options.confirm >= 1 && options.search.kept >= 1 &&
           options.search.rateMost >= ForgerPattern::RATE_LEAST &&
           options.search.rateMost <= ForgerPattern::RATE_MOST &&
           (options.search.seconds > 0.0 || options.search.evaluations > 0 ||
            !options.play.empty());
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!readOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--seconds S] [--evaluations N] [--seed N] [--kept N] "
                     "[--rate-most R] [--from FILE] [--out FILE] [--confirm SEEDS] "
                     "[--at-rates R,R...]\n"
                     "       %s --play FILE [--confirm SEEDS] [--crowds search] "
                     "[--at-rates R,R...]\n",
                     argv[0], argv[0]);
        return 2;
    }
    // Packets are engine objects.
    static Jex jex;
    JEX = &jex;
    return options.play.empty() ? search(options) : play(options);
}
