#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "core/GameInfo.h"
#include "core/Jex.h"
#include "core/Packet.h"
#include "core/TimeKeeper.h"
#include "net/JexNetwork.h"
#include "net/NetAddress.h"
#include "net/NetConnection.h"
#include "net/NetHost.h"
#include "net/Node.h"
#include "support/EngineScope.h"
#include "support/InstalledService.h"

namespace {

constexpr int kMessageBytes = 1000;
// One network tick of the roles, on a clock that the benchmark moves.
constexpr uint32_t kTickMilliseconds = 50;

uint32_t sTicks = 1000;
uint32_t benchTicks() {
    return sTicks;
}
void benchSleep(int32_t milliseconds) {
    sTicks += static_cast<uint32_t>(milliseconds);
}

// An engine with a clock that moves only when told and the in-process link.
class LinkWorld {
public:
    LinkWorld() {
        _clock = std::make_unique<TimeKeeper>(benchTicks, benchSleep);
        _installedClock.emplace(_scope.engine()._timeKeeper, *_clock);
        _network = std::make_unique<JexNetwork>();
        _installedNetwork.emplace(_scope.engine()._network, *_network);
    }
    JexNetwork& network() { return *_network; }

private:
    EngineScope _scope;
    std::unique_ptr<TimeKeeper> _clock;
    std::unique_ptr<JexNetwork> _network;
    std::optional<InstalledService<TimeKeeper>> _installedClock;
    std::optional<InstalledService<JexNetwork>> _installedNetwork;
};

// A host on its own emulated connection that counts the messages it gets.
class CountingHost : public NetHost {
public:
    explicit CountingHost(bool isServer) : NetHost(GAME_NAME, 3.6, "Bench", GAME_SOLO, isServer) {
        connection = new NetConnection(NetAddress(NetAddress::LOOPBACK, 0));
        bOwnsConnection = true;
        maxNodes = 1;
        if (isServer) hostUID = 0x0BE7C400u;
    }
    bool processPacket(Packet& message) override {
        ++received;
        return true;
    }
    Node* peer() const { return static_cast<Node*>(nodes._firstChild); }

    int64_t received = 0;
};

// Messages of 1,000 bytes (two fragments each) from a server to its client
// over the emulated link, one per tick each way, with the given percentage
// of received datagrams lost on both sides.
void BM_LinkMessages(benchmark::State& state) {
    LinkWorld world;
    std::srand(1);
    CountingHost server(true);
    CountingHost client(false);
    client.sendConnect(server.connection->address);
    server.service();
    client.service();
    const double lossRate = state.range(0) / 100.0;
    server.connection->lossRate = lossRate;
    client.connection->lossRate = lossRate;
    Packet message(Packet::NETWORK, kMessageBytes);
    std::vector<uint8_t> bytes(kMessageBytes);
    message.doBytes(bytes.data(), kMessageBytes);
    Packet empty(Packet::NETWORK, 0);
    const long before = allocationCount();
    for (auto _ : state) {
        if (!server.peer() || !client.peer()) {
            state.SkipWithError("the link dropped its peer");
            break;
        }
        server.sendPacketToNode(message, server.peer());
        client.sendPacketToNode(empty, client.peer());
        sTicks += kTickMilliseconds;
        server.service();
        client.service();
    }
    state.counters["messages"] =
        benchmark::Counter(static_cast<double>(client.received), benchmark::Counter::kIsRate);
    state.counters["allocs/tick"] =
        benchmark::Counter(double(allocationCount() - before) / double(state.iterations()));
}
BENCHMARK(BM_LinkMessages)->Arg(0)->Arg(20);

// A connected server and client, and two datagrams the server sent: the
// client has received the second one only, so it holds it out of order.
class HeldDatagram {
public:
    HeldDatagram() : server(true), client(false) {
        client.sendConnect(server.connection->address);
        server.service();
        client.service();
        Packet message(Packet::NETWORK, kMessageBytes);
        std::vector<uint8_t> bytes(kMessageBytes / 4, 0x5A);
        message.doBytes(bytes.data(), static_cast<int>(bytes.size()));
        server.sendPacketToNode(message, server.peer());
        first = take();
        server.sendPacketToNode(message, server.peer());
        second = take();
        deliver(second);
    }

    // Hands the bytes to the client as a datagram from the server.
    void deliver(const std::vector<uint8_t>& datagram) {
        world.network().queueEmulatedPacket(server.connection->address, client.connection->address,
                                            datagram.data(), static_cast<int32_t>(datagram.size()));
        client.service();
    }

    LinkWorld world;
    CountingHost server;
    CountingHost client;
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;

private:
    std::vector<uint8_t> take() {
        std::vector<uint8_t> bytes(Packet::DEFAULT_CAPACITY);
        NetAddress from;
        int32_t length = 0;
        world.network().receiveEmulatedPacket(from, client.connection->address, bytes.data(),
                                              static_cast<int32_t>(bytes.size()), length);
        bytes.resize(static_cast<size_t>(length));
        return bytes;
    }
};

void reportAllocations(benchmark::State& state, long before) {
    state.counters["allocs/datagram"] =
        benchmark::Counter(double(allocationCount() - before) / double(state.iterations()));
}

// The same datagram received again and again, over the emulated link: with
// argument 0 one the client already took in order, with 1 one it holds out of
// order. A duplicate is thrown away, so "allocs/datagram" should be 0.
void BM_ReceiveDuplicateDatagram(benchmark::State& state) {
    HeldDatagram link;
    if (state.range(0) == 0) link.deliver(link.first);
    const long before = allocationCount();
    for (auto _ : state) link.deliver(link.second);
    reportAllocations(state, before);
}
BENCHMARK(BM_ReceiveDuplicateDatagram)->Arg(0)->Arg(1);

// A datagram whose chunk fails its CRC-32, received again and again over the
// emulated link; "allocs/datagram" should be 0 while no log is open.
void BM_ReceiveCorruptDatagram(benchmark::State& state) {
    HeldDatagram link;
    std::vector<uint8_t> corrupt = link.first;
    corrupt.back() ^= 0xFF;
    const long before = allocationCount();
    for (auto _ : state) link.deliver(corrupt);
    reportAllocations(state, before);
}
BENCHMARK(BM_ReceiveCorruptDatagram);

void BM_Crc32Chunk(benchmark::State& state) {
    LinkWorld world;
    Packet chunk(Packet::NETWORK, NetHost::MAX_FRAGMENT_BYTES);
    for (int i = 0; i < NetHost::MAX_FRAGMENT_BYTES; ++i) {
        uint8_t byte = static_cast<uint8_t>(i * 13);
        chunk.doBytes(&byte, 1);
    }
    for (auto _ : state) benchmark::DoNotOptimize(chunk.crc32(0, NetHost::MAX_FRAGMENT_BYTES));
    state.SetBytesProcessed(state.iterations() * NetHost::MAX_FRAGMENT_BYTES);
}
BENCHMARK(BM_Crc32Chunk);

}  // namespace
