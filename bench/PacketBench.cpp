/*
 * Times how fast a packet writes records, reads them back and computes a CRC-32 over its bytes.
 * The encode and decode loops share one field routine, and the packet's current direction decides
 * whether a pass stores the fields or loads them. Each loop rewinds the same packet, so building
 * it stays outside the timing.
 */
#include <benchmark/benchmark.h>

#include "core/Jex.h"
#include "core/Packet.h"
#include "core/UColor.h"
#include "core/UString.h"
#include "core/Vec3.h"
#include "support/EngineScope.h"

namespace {

// One record of the kind the command stream carries: flags, counters, a
// position and velocity in 16-bit floats, a colour and a short text.
struct Record {
    bool bFire = true;
    bool bAltFire = false;
    int score = 123456;
    uint32_t key = 42;
    Vec3 position{312.5f, -140.25f, 0.0f};
    Vec3 velocity{-3.5f, 12.0f, 0.0f};
    double angle = 1.25;
    UColor colour{200, 100, 50, 255};
    UString name{"Player One"};

    // Serves both directions, so a reader meets the fields in the order the writer stored them;
    // changing a call here changes both benchmarks.
    void serialize(Packet& packet) {
        packet.doBool(bFire);
        packet.doBool(bAltFire);
        packet.doInt(score);
        packet.doUInt(key);
        packet.doVector2Half(position);
        packet.doVector2Half(velocity);
        packet.doHalfDouble(angle);
        packet.doColour(colour);
        packet.doUString(name, 32);
    }
};

constexpr int kRecords = 256;

void BM_PacketEncode(benchmark::State& state) {
    // Declared before the packet, so it is destroyed after it.
    EngineScope engine;
    Packet packet(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
    Record record;
    for (auto _ : state) {
        packet.reset();
        for (int i = 0; i < kRecords; ++i) record.serialize(packet);
        benchmark::DoNotOptimize(packet.getLength());
    }
    // Each pass starts from a reset and writes the same 256 records, so the last pass's length
    // holds for every iteration.
    state.SetBytesProcessed(state.iterations() * packet.getLength());
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_PacketEncode);

void BM_PacketDecode(benchmark::State& state) {
    EngineScope engine;
    Packet packet(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
    Record record;
    for (int i = 0; i < kRecords; ++i) record.serialize(packet);
    packet.rewindToRead();
    // Taken once before the loop, because each pass resets the packet and then needs this length
    // again.
    int length = packet.getLength();
    Record read;
    for (auto _ : state) {
        packet.reset();
        packet.truncate(length);
        for (int i = 0; i < kRecords; ++i) read.serialize(packet);
        benchmark::DoNotOptimize(read.score);
    }
    state.SetBytesProcessed(state.iterations() * length);
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_PacketDecode);

void BM_PacketCrc32(benchmark::State& state) {
    EngineScope engine;
    Packet packet(Packet::NETWORK, 1400);
    for (int i = 0; i < 1400; ++i) {
        // The cast wraps modulo 256: i = 37 gives 259, stored as 3.
        uint8_t byte = static_cast<uint8_t>(i * 7);
        packet.doBytes(&byte, 1);
    }
    for (auto _ : state) benchmark::DoNotOptimize(packet.crc32(0, -1));
    state.SetBytesProcessed(state.iterations() * 1400);
}
BENCHMARK(BM_PacketCrc32);

}  // namespace
