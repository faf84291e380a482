#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "LateBenchmarks.h"

namespace {

// The display the command line asks for, which also counts the benchmarks
// that stopped with an error.
class ErrorCountingReporter : public benchmark::BenchmarkReporter {
public:
    ErrorCountingReporter() : _display(benchmark::CreateDefaultDisplayReporter()) {}

    bool ReportContext(const Context& context) override { return _display->ReportContext(context); }

    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& run : reports) _errors += run.error_occurred ? 1 : 0;
        _display->ReportRuns(reports);
    }

    void Finalize() override { _display->Finalize(); }

    int errors() const { return _errors; }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> _display;
    int _errors = 0;
};

}  // namespace

// The library's own run, except that the program fails when a benchmark
// stopped with an error (a fixture that could not be built, a display that
// is missing), so that a run in CI catches a broken fixture; the rows that
// the program's registries list come last (LateBenchmarks.h).
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    late_benchmarks::registerAll();
    ErrorCountingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    late_benchmarks::endAll();
    benchmark::Shutdown();
    return reporter.errors() == 0 ? 0 : 1;
}
