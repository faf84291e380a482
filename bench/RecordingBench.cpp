#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "core/Jex.h"
#include "core/Packet.h"
#include "net/NetPlaybackRecorder.h"

namespace {

// A client's recording of the last game takes every message it executes; a
// message of a busy wave is about a kilobyte. The iterations are fixed so
// that the file stays at about 20 MB.
void BM_RecordMessage(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "zrk-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    Jex engine;
    Jex* const saved = JEX;
    JEX = &engine;
    const int bytes = static_cast<int>(state.range(0));
    Packet message(Packet::NETWORK, bytes);
    std::vector<uint8_t> body(static_cast<size_t>(bytes), 0x5A);
    message.doBytes(body.data(), bytes);
    {
        NetPlaybackRecorder recorder((folder + "/game.net").c_str());
        recorder.writeHeader(1);
        const long before = allocationCount();
        for (auto _ : state) {
            message.time += 0.05;
            recorder.writePacket(message);
        }
        state.counters["allocs/record"] =
            benchmark::Counter(double(allocationCount() - before) / double(state.iterations()));
        state.SetBytesProcessed(state.iterations() * bytes);
    }
    JEX = saved;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecordMessage)->Arg(1000)->Iterations(20000);

}  // namespace
