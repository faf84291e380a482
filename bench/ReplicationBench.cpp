#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "core/Jex.h"
#include "core/Packet.h"
#include "core/RootObject.h"
#include "core/RuntimeClassManager.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "support/EngineScope.h"
#include "support/InstalledService.h"

namespace {

constexpr int kObjects = 1000;
constexpr int kCallBytes = 65536;

// An engine with its network service, and a role whose object space holds a
// root and kObjects - 1 children under it.
class ReplicatedSpace {
public:
    explicit ReplicatedSpace(bool isServer) {
        RuntimeClassManager::getInstance()->buildIndex();
        role = std::make_unique<NetRole>(isServer);
        auto* root = new RootObject;
        role->registerObject(root, 1);
        for (int uid = 2; uid <= kObjects; ++uid) {
            auto* child = new JexBase;
            role->registerObject(child, uid);
            root->addChild(child);
        }
        role->clearCommands();
    }
    ~ReplicatedSpace() {
        THEROLE = nullptr;
        role.reset();
    }

private:
    // Declared first, so that the engine goes last.
    EngineScope _scope;
    JexNetwork _network;
    InstalledService<JexNetwork> _installedNetwork{_scope.engine()._network, _network};

public:
    std::unique_ptr<NetRole> role;
};

void BM_WriteFullState(benchmark::State& state) {
    ReplicatedSpace space(true);
    THEROLE = space.role.get();
    Packet packet(Packet::NETWORK, 1 << 20);
    // The first full state sizes the role's buffers; the count starts after it.
    space.role->writeFullState(&packet);
    const long before = allocationCount();
    for (auto _ : state) {
        packet.reset();
        space.role->writeFullState(&packet);
        benchmark::DoNotOptimize(packet.getLength());
    }
    const long allocations = allocationCount() - before;
    // Serialising an object walks its class's field table: no allocation.
    state.counters["allocs/object"] =
        benchmark::Counter(double(allocations) / double(state.iterations() * kObjects));
    state.SetBytesProcessed(state.iterations() * packet.getLength());
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_WriteFullState);

// The calls that a server writes: state changes spread over the objects,
// just under 64 KB of them.
std::vector<uint8_t> serverCalls(int& calls) {
    ReplicatedSpace server(true);
    NetRole& role = *server.role;
    THEROLE = &role;
    const int margin = 16;
    for (calls = 0; role.commandPacket.getLength() < kCallBytes - margin; ++calls) {
        role.findObject(2 + calls % (kObjects - 1))->netSetState(calls % 8);
    }
    return std::vector<uint8_t>(role.commandPacket.data(),
                                role.commandPacket.data() + role.commandPacket.getLength());
}

// The message executed by a client whose object space matches the server's.
void BM_ExecuteCalls(benchmark::State& state) {
    int calls = 0;
    std::vector<uint8_t> bytes = serverCalls(calls);
    ReplicatedSpace client(false);
    THEROLE = client.role.get();
    Packet message(Packet::NETWORK, static_cast<int>(bytes.size()));
    message.doBytes(bytes.data(), static_cast<int>(bytes.size()));
    message.rewindToRead();
    for (auto _ : state) {
        message.reset();
        benchmark::DoNotOptimize(client.role->processPacket(message));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    state.SetItemsProcessed(state.iterations() * calls);
}
BENCHMARK(BM_ExecuteCalls);

}  // namespace
