#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "MatchmakerLink.h"
#include "support/EngineScope.h"
#include "support/ForgerEvaluator.h"

namespace {

// One evaluation of the search over forgers' patterns: a registration and
// a waiting heartbeat 10 ms later from fresh sources, at the rate given,
// beside the search's three crowds of 24, on the matchmaker's rules (the
// crowds alone are played once, before). An hour's search tries as many
// patterns as its evaluations take, most of them at low rates.
void BM_ForgerEvaluation(benchmark::State& state) {
    EngineScope scope;
    ForgerEvaluator evaluator(
        [](uint64_t secret) {
            Matchmaker::Settings settings;
            settings.secret = secret;
            return std::make_unique<MatchmakerLink>(settings);
        },
        ForgerEvaluator::searchCrowds());
    ForgerPattern pattern;
    std::string why;
    ForgerPattern::parse("rate=" + std::to_string(state.range(0)) +
                             " sources=fresh spread=16x1 lead=20 steps=register/2+0,wait/2+0.01",
                         pattern, why);
    evaluator.evaluate(pattern, {1});
    long datagrams = 0;
    for (auto _ : state) datagrams += evaluator.evaluate(pattern, {1}).datagrams();
    state.counters["forged datagrams/s"] =
        benchmark::Counter(double(datagrams), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ForgerEvaluation)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
