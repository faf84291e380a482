#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

#include "AddressShares.h"
#include "ConnectionPace.h"
#include "RoomPolicy.h"
#include "support/PaceClock.h"

namespace {

// Every place of the web server held by a crowd of 64 addresses of one
// network, four each, whose bodies keep their pace, as each newcomer finds
// them while the crowd lasts.
class FullServer {
public:
    FullServer() {
        for (size_t i = 0; i < PLACES; ++i) {
            const uint32_t address = 0x7F000100u + uint32_t(i / 4);
            _paces.emplace_back(at(int(i)));
            _paces.back().beginBody(START, 120 << 10);
            _paces.back().moved(4096 + i, START + std::chrono::seconds(1));
            _holders.push_back(RoomPolicy::Holder{address, &_paces.back()});
            _places.add(address, RoomPolicy::PLACE);
        }
    }

    static constexpr size_t PLACES = 256;

    const RoomPolicy& room() const { return _room; }
    const std::vector<RoomPolicy::Holder>& holders() const { return _holders; }

private:
    AddressShares _places;
    RoomPolicy _room{_places};
    std::deque<ConnectionPace> _paces;
    std::vector<RoomPolicy::Holder> _holders;
};

// The choice of the connection that gives way to one newcomer, made for
// each one taken while every place is held.
void BM_WebdRoomForANewcomer(benchmark::State& state) {
    FullServer server;
    std::vector<RoomPolicy::Candidate> candidates;
    const TimePoint now = START + std::chrono::seconds(3);
    for (auto _ : state) {
        server.room().giversTo(server.holders(), 0x7F000001u, now, now, candidates);
        benchmark::DoNotOptimize(RoomPolicy::takeFirst(candidates));
    }
    state.counters["candidates"] = double(candidates.size() + 1);
}
BENCHMARK(BM_WebdRoomForANewcomer);

// Whether a waiting connection is worth taking, asked at each turn of the
// server's loop while every place is held.
void BM_WebdRoomForAnOutsiderFrom(benchmark::State& state) {
    FullServer server;
    for (auto _ : state)
        benchmark::DoNotOptimize(server.room().roomForAnOutsiderFrom(server.holders(), START));
}
BENCHMARK(BM_WebdRoomForAnOutsiderFrom);

}  // namespace
