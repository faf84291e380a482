#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "campaign/OverlayPauseMenu.h"
#include "campaign/PlayerInfo.h"
#include "core/HeldCost.h"
#include "net/PeerBounds.h"
#include "support/CallHashes.h"
#include "support/FourPlayerGame.h"

namespace {

using namespace fourplayer;

// What the shapes of a hostile server's tree cost a client, beside what an
// honest game's tree costs: the ownership checks of every adoption while a
// message builds the shape, and the release checks of every object while a
// message deletes it. Each is given per object: a cost that grows with the
// depth or the size of what a server sent would show as a higher cost per
// object for the deep chain or the wide flood than for the honest game.

// UIDs far above any that the game gives, for what the messages make.
constexpr uint32_t kFirstNew = 1u << 20;
constexpr uint32_t kRoot = 1;
// The widest flood of one message: plain objects under one parent, as many
// as its spawns and its parent's child list fit into a message.
constexpr int kFlood = 8192;

// A written message's bytes, to be read as often as a benchmark runs it.
using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const Packet& written) {
    return Bytes(written.data(), written.data() + written.getLength());
}

// Runs the message on the role, as its network tick does.
bool receive(NetRole& role, const Bytes& bytes) {
    Packet message(Packet::NETWORK, int(bytes.size()));
    message.doBytes(const_cast<uint8_t*>(bytes.data()), int(bytes.size()));
    message.rewindToRead();
    THEROLE = &role;
    const bool accepted = role.processPacket(message);
    THEROLE = nullptr;
    return accepted;
}

class Session : public FourPlayerGame {
public:
    MyClient& client() { return *clients.front(); }

    Bytes fullState() {
        Packet state(Packet::NETWORK, Server::SNAPSHOT_CAPACITY);
        writeState(state);
        return bytesOf(state);
    }

    void writeState(Packet& state) {
        THEROLE = server.get();
        server->writeFullState(&state);
        THEROLE = nullptr;
    }

    const MyServer& host() const { return *server; }
};

// Starts the four players' game, or says why the benchmark is skipped.
bool started(Session& game, benchmark::State& state) {
    if (game.start()) return true;
    state.SkipWithError("the four players did not come into play");
    game.stop();
    return false;
}

void code(Packet& m, NetRole::Command command) {
    uint8_t bits = command;
    m.doBits(bits, 2);
}

void call(Packet& m, uint32_t hash, uint32_t target, uint32_t object) {
    code(m, NetRole::RPCCALL);
    RuntimeClass* callClass = RuntimeClassManager::getInstance()->findByHash(hash);
    m.doClassID(callClass);
    m.doUInt(target);
    m.doUInt(object);
}

void spawnNamed(Packet& m, uint32_t uid) {
    code(m, NetRole::SPAWNNAMED);
    RuntimeClass* plain = &JexBase::classInfo;
    m.doClassID(plain);
    m.doUInt(uid);
}

// A plain object's state: its child list.
void copyWithChildren(Packet& m, uint32_t uid, uint32_t first, int count) {
    code(m, NetRole::COPYOBJ);
    m.doUInt(uid);
    bool hasChildren = count > 0;
    m.doBool(hasChildren);
    for (int i = 0; i < count; ++i) {
        uint32_t child = first + uint32_t(i);
        m.doUInt(child);
    }
    uint32_t end = 0;
    m.doUInt(end);
}

// A chain of plain objects, each the child of the one before, its head hung
// under the root: the deepest that the bound lets a server build.
void writeChain(Packet& m, int length) {
    for (int i = 0; i < length; ++i) spawnNamed(m, kFirstNew + uint32_t(i));
    for (int i = 0; i < length; ++i)
        copyWithChildren(m, kFirstNew + uint32_t(i), kFirstNew + uint32_t(i) + 1,
                         i + 1 < length ? 1 : 0);
    call(m, kAddChild, kRoot, kFirstNew);
}

// One plain parent under the root with the whole flood as its children.
void writeFlood(Packet& m, int count) {
    for (int i = 0; i <= count; ++i) spawnNamed(m, kFirstNew + uint32_t(i));
    copyWithChildren(m, kFirstNew, kFirstNew + 1, count);
    call(m, kAddChild, kRoot, kFirstNew);
}

// Builds the shape on the joined client, then deletes it by its top object,
// and again; objects per second, counting every object once built and once
// deleted.
void runShape(benchmark::State& state, void (*write)(Packet&, int), int count, int objects) {
    Session game;
    if (!started(game, state)) return;
    Packet built(Packet::NETWORK, Node::MAX_MESSAGE_BYTES);
    write(built, count);
    Packet removal(Packet::NETWORK, 64);
    call(removal, kDeleteObject, kRoot, kFirstNew);
    if (built.failed()) {
        state.SkipWithError("the shape does not fit in a message");
        game.stop();
        return;
    }
    const Bytes build = bytesOf(built);
    const Bytes remove = bytesOf(removal);
    for (auto _ : state) {
        if (!receive(game.client(), build) || !receive(game.client(), remove)) {
            state.SkipWithError("the client refused the shape");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 2 * objects);
    game.stop();
}

// Chains of a quarter of the bound and of the whole bound (below the root,
// which lies one level down): the cost per object stays the same.
void BM_DeepChainBuiltAndDeleted(benchmark::State& state) {
    const int length = int(state.range(0));
    runShape(state, writeChain, length, length);
}
BENCHMARK(BM_DeepChainBuiltAndDeleted)
    ->Arg(PeerBounds::MOST_TREE_DEPTH / 4)
    ->Arg(PeerBounds::MOST_TREE_DEPTH - 1)
    ->Unit(benchmark::kMicrosecond);

// Floods of an eighth of the widest and of the widest.
void BM_WideFloodBuiltAndDeleted(benchmark::State& state) {
    const int count = int(state.range(0));
    runShape(state, writeFlood, count, count + 1);
}
BENCHMARK(BM_WideFloodBuiltAndDeleted)->Arg(kFlood / 8)->Arg(kFlood)->Unit(benchmark::kMicrosecond);

// The honest reference: the whole state of a four-player game in its fullest
// wave, taken by a client that joins it (every object adopted under the
// game's own checks) and the enemies' groups then deleted by the server's
// calls, one message of them.
void BM_HonestGameJoinedAndDeleted(benchmark::State& state) {
    Session game;
    if (!started(game, state)) return;
    game.startFight(kFullestWave);
    for (int i = 0; i < kWarmUpFrames; ++i) game.untimedStep();
    const Bytes full = game.fullState();
    const int objects = int(game.host().objectMap.size());
    Packet removal(Packet::NETWORK, Node::MAX_MESSAGE_BYTES);
    int deleted = 0;
    for (const auto& [uid, object] : game.host().objectMap) {
        if (!dynamic_cast<const EnemyGroup*>(object)) continue;
        call(removal, kDeleteObject, kRoot, uint32_t(uid));
        deleted += 1 + object->countChildren();
    }
    const Bytes remove = bytesOf(removal);
    double held = 0.0;
    for (auto _ : state) {
        auto joining = std::make_unique<MyClient>(GAME_NAME, 3.6, "Joiner", NetHost::GAME_LAN);
        const bool joined = receive(*joining, full);
        held = double(joining->heldCost()->objects);
        if (!joined || !receive(*joining, remove)) {
            state.SkipWithError("the joining client refused the honest game");
            break;
        }
        state.PauseTiming();
        joining.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
    // The engine objects that the joined client holds, members included.
    state.counters["held objects"] = held;
    state.SetItemsProcessed(state.iterations() * (objects + deleted));
    game.stop();
}
BENCHMARK(BM_HonestGameJoinedAndDeleted)->Unit(benchmark::kMillisecond);

// The classes whose objects cost a client most for what a message spends on
// them: a player's record (3,712 bytes, the largest object a server spawns),
// a pause menu overlay (32 engine objects of its own) and a plain object
// (the most objects for a message's bytes).
RuntimeClass* const kHeaviest[] = {&PlayerInfo::classInfo, &OverlayPauseMenu::classInfo,
                                   &JexBase::classInfo};

// The bytes of the program's heap in use.
double heapBytes() {
    return double(mallinfo2().uordblks);
}

// A client joins with a message of the game's state and spawns of one class,
// more than the bounds let it hold: it takes them until it holds more than a bound allows,
// refuses the message there and leaves the game. The time of that message,
// what the client then holds (HeldCost) and how much the program's heap grew
// with it: what the worst class costs at the bounds.
void BM_FloodToTheBound(benchmark::State& state) {
    RuntimeClass* flooded = kHeaviest[state.range(0)];
    state.SetLabel(flooded->name.str());
    Session game;
    if (!started(game, state)) return;
    Packet flood(Packet::NETWORK, Node::MAX_MESSAGE_BYTES);
    game.writeState(flood);
    for (int i = 0; i < PeerBounds::MOST_HELD_OBJECTS + 100; ++i) {
        code(flood, NetRole::SPAWNOBJ);
        RuntimeClass* spawned = flooded;
        flood.doClassID(spawned);
    }
    const Bytes message = bytesOf(flood);
    double objects = 0.0;
    double heldBytes = 0.0;
    double heapGrowth = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto joining = std::make_unique<MyClient>(GAME_NAME, 3.6, "Joiner", NetHost::GAME_LAN);
        const double heapBefore = heapBytes();
        state.ResumeTiming();
        if (receive(*joining, message)) {
            state.SkipWithError("the client took a flood past the bounds");
            break;
        }
        state.PauseTiming();
        heapGrowth = heapBytes() - heapBefore;
        objects = double(joining->heldCost()->objects);
        heldBytes = double(joining->heldCost()->bytes);
        joining.reset();
        state.ResumeTiming();
    }
    state.counters["held objects"] = objects;
    state.counters["held MiB"] = heldBytes / (1 << 20);
    state.counters["heap growth MiB"] = heapGrowth / (1 << 20);
    game.stop();
}
BENCHMARK(BM_FloodToTheBound)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// A frame of a joined client (its tick and its draw) that holds plain
// objects hung under its root up to the bound on objects, beside the same
// client's frame in the honest game: what the most objects that a server can
// make a client hold cost each frame after. (Players' records, the largest,
// go no further than the player list's four.)
void BM_ClientFrameAtTheBound(benchmark::State& state) {
    Session game;
    if (!started(game, state)) return;
    MyClient& client = game.client();
    const HeldCost& held = *client.heldCost();
    auto room = [&] { return PeerBounds::MOST_HELD_OBJECTS - held.objects - 2; };
    uint32_t next = kFirstNew;
    while (state.range(0) != 0 && room() > 0) {
        const int count = int(std::min<int64_t>(room(), 4096));
        Packet built(Packet::NETWORK, Node::MAX_MESSAGE_BYTES);
        for (int i = 0; i <= count; ++i) spawnNamed(built, next + uint32_t(i));
        copyWithChildren(built, next, next + 1, count);
        call(built, kAddChild, kRoot, next);
        if (!receive(client, bytesOf(built))) {
            state.SkipWithError("the client refused what lies within the bounds");
            game.stop();
            return;
        }
        next += uint32_t(count) + 1;
    }
    const double objects = double(held.objects);
    for (auto _ : state) {
        THEROLE = &client;
        client.tick(0.0, 0.01);
        client.draw();
        THEROLE = nullptr;
    }
    state.counters["held objects"] = objects;
    game.stop();
}
BENCHMARK(BM_ClientFrameAtTheBound)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
