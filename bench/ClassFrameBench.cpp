#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "LateBenchmarks.h"
#include "campaign/GameController.h"
#include "campaign/MyRootObject.h"
#include "campaign/PlayerInfo.h"
#include "core/HeldCost.h"
#include "core/RuntimeClassManager.h"
#include "hud/ContextHud.h"
#include "net/Node.h"
#include "net/PeerBounds.h"
#include "support/CallHashes.h"
#include "support/HostileGame.h"
#include "support/HostileMessages.h"
#include "support/TypeName.h"

namespace {

using namespace hostile;
using Clock = std::chrono::steady_clock;

// A frame of a joined client that holds as many objects of one class as the
// bounds on what a server's messages make let it hold, hung at one place of
// the game: what the costliest class costs a frame at the bounds. One row for
// each class that a server may send and each place; the program's loaded
// resources, as the game draws them (the graphics headless).

// UIDs far above any that the game gives, for what the messages make.
constexpr uint32_t kFirstNew = 1u << 20;
// The program's frame: 100 frames a second.
constexpr double kFrame = 0.01;
// Frames played before the measured ones, so that what the objects start
// (their first effects, their motions) runs.
constexpr int kWarmUpFrames = 10;
// A message makes at most about this many engine objects, far below what
// one holds.
constexpr int kMostInOneMessage = 1024;

// Where the objects are hung: the wave layer, which holds the enemies, and
// the HUD, drawn above the play field with its own camera.
struct Place {
    const char* name;
    JexBase* (*of)(const GameController&);
};
const Place kPlaces[] = {
    {"waveLayer", [](const GameController& game) { return game.waveLayer; }},
    {"hud", [](const GameController& game) -> JexBase* { return game.hud; }},
};

// A LAN game's server and one joined client over the program's loaded
// resources, kept for every row: loading them is what costs.
class Game : public HostileGameFixture {
public:
    void TestBody() override {}

    static Game& shared() {
        if (!_shared) {
            _shared = std::make_unique<Game>();
            _shared->SetUp();
        }
        return *_shared;
    }

    static void end() {
        if (!_shared) return;
        _shared->TearDown();
        _shared.reset();
    }

    // A fresh game that the client has joined and that plays, its opening
    // story over.
    bool join() {
        startGame();
        for (int i = 0; i < 200 && !joined(); ++i) frame();
        for (int i = 0; i < 200 && joined() && rootOf(*client)->contextOverlay.get(); ++i) frame();
        return joined() && !rootOf(*client)->contextOverlay.get();
    }

    void leave() {
        THEROLE = nullptr;
        client.reset();
        server.reset();
    }

    MyClient& joinedClient() { return *client; }

private:
    bool joined() const {
        return server->getNodeCount() == 1 && !client->bFirstPacketPending && rootOf(*client) &&
               rootOf(*client)->hasGame();
    }

    static inline std::unique_ptr<Game> _shared;
};

bool receive(NetRole& role, Packet& message) {
    message.rewindToRead();
    THEROLE = &role;
    const bool accepted = role.processPacket(message);
    THEROLE = nullptr;
    return accepted;
}

void putUID(Packet& m, uint32_t uid) {
    m.doUInt(uid);
}

// A plain parent under the place with count objects of the class as its
// children, each announced as the game's server announces what it makes.
void writeFlood(Packet& m, RuntimeClass* flooded, uint32_t parent, int count, uint32_t place) {
    putCode(m, NetRole::SPAWNNAMED);
    RuntimeClass* plain = &JexBase::classInfo;
    m.doClassID(plain);
    putUID(m, parent);
    for (uint32_t uid = parent + 1; uid <= parent + uint32_t(count); ++uid) {
        putCode(m, NetRole::SPAWNNAMED);
        m.doClassID(flooded);
        putUID(m, uid);
        for (uint32_t hash : {kPostReplicate, kPostCreate}) {
            putCall(m, hash);
            putUID(m, uid);
        }
    }
    putCode(m, NetRole::COPYOBJ);
    putUID(m, parent);
    bool hasChildren = count > 0;
    m.doBool(hasChildren);
    for (uint32_t uid = parent + 1; uid <= parent + uint32_t(count); ++uid) putUID(m, uid);
    putUID(m, 0);
    putCall(m, kAddChild);
    putUID(m, place);
    putUID(m, parent);
}

// Fills the client up to the bounds with objects of the class under the
// place, each message at most half of the room left: what a message
// releases (a part that an object replaces as it is announced) is freed only
// at its end, so the client holds more while it executes one than after.
// The objects that one of them holds, members included, or 0 when the
// client refused them.
int64_t floodToTheBounds(MyClient& client, RuntimeClass* flooded, uint32_t place) {
    const HeldCost& held = *client.heldCost();
    uint32_t next = kFirstNew;
    int count = 1;
    int64_t objectsEach = 0;
    int64_t bytesEach = 0;
    while (count > 0) {
        const int64_t objectsBefore = held.objects;
        const int64_t bytesBefore = held.bytes;
        Packet message(Packet::NETWORK, Node::MAX_MESSAGE_BYTES);
        writeFlood(message, flooded, next, count, place);
        if (message.failed() || !receive(client, message)) return 0;
        next += uint32_t(count) + 1;
        if (objectsEach == 0) {
            objectsEach = std::max<int64_t>(1, held.objects - objectsBefore - 1);
            bytesEach = std::max<int64_t>(1, held.bytes - bytesBefore - int64_t(sizeof(JexBase)));
        }
        const int64_t objectRoom = PeerBounds::MOST_HELD_OBJECTS - held.objects - 1;
        const int64_t byteRoom = PeerBounds::MOST_HELD_BYTES - held.bytes;
        count = int(std::min({objectRoom / objectsEach / 2, byteRoom / bytesEach / 2,
                              int64_t(kMostInOneMessage) / objectsEach + 1}));
    }
    return objectsEach;
}

void BM_ClientFrameAtTheBoundPerClass(benchmark::State& state, RuntimeClass* flooded,
                                      const Place& place) {
    Game& game = Game::shared();
    if (!game.join()) {
        state.SkipWithError("the client did not join the game");
        game.leave();
        return;
    }
    MyClient& client = game.joinedClient();
    const JexBase* at = place.of(*GameRoles::rootOf(client)->gameController);
    const int64_t objectsEach = floodToTheBounds(client, flooded, uint32_t(at->objectUID));
    if (objectsEach == 0 || client.quitReason != NetRole::QUIT_NONE) {
        state.SkipWithError("the client refused what lies within the bounds");
        game.leave();
        return;
    }
    state.SetLabel(typeName(*client.findObject(int(kFirstNew + 1))));
    double t = 0.0;
    auto frame = [&](double& ticking, double& drawing) {
        t += kFrame;
        THEROLE = &client;
        const auto start = Clock::now();
        client.tick(t, kFrame);
        const auto ticked = Clock::now();
        client.draw();
        const auto drawn = Clock::now();
        THEROLE = nullptr;
        ticking += std::chrono::duration<double>(ticked - start).count();
        drawing += std::chrono::duration<double>(drawn - ticked).count();
    };
    double ticking = 0.0;
    double drawing = 0.0;
    for (int i = 0; i < kWarmUpFrames; ++i) frame(ticking, drawing);
    ticking = drawing = 0.0;
    for (auto _ : state) frame(ticking, drawing);
    const double frames = double(state.iterations());
    state.counters["tick ms"] = 1000.0 * ticking / frames;
    state.counters["draw ms"] = 1000.0 * drawing / frames;
    state.counters["objects each"] = double(objectsEach);
    state.counters["held objects"] = double(client.heldCost()->objects);
    state.counters["held MiB"] = double(client.heldCost()->bytes) / (1 << 20);
    game.leave();
}

// Every class that a server may send more than one of: a class that a
// session has once (Creation::ONCE) the client holds already, and players'
// records go nowhere but the player list, which takes four.
void registerRows() {
    RuntimeClassManager::getInstance()->buildIndex();
    for (RuntimeClass* flooded : RuntimeClassManager::getInstance()->classArray) {
        if (!flooded->isKindOf(&JexBase::classInfo) || flooded->creation != Creation::SENT ||
            flooded->isKindOf(&PlayerInfo::classInfo))
            continue;
        for (const Place& place : kPlaces) {
            const std::string name = std::string("BM_ClientFrameAtTheBoundPerClass/") +
                                     flooded->name.c_str() + "/" + place.name;
            benchmark::RegisterBenchmark(name.c_str(), BM_ClientFrameAtTheBoundPerClass, flooded,
                                         place)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

[[maybe_unused]] const bool kRegistered = late_benchmarks::add(&registerRows, &Game::end);

}  // namespace
