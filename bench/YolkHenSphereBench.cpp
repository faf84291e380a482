#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "bosses/BossMotherHen.h"
#include "bosses/BossSphereShip.h"
#include "bosses/BossYolkStar.h"
#include "core/Jex.h"
#include "core/RuntimeClassManager.h"
#include "game/GameController.h"
#include "game/MyRootObject.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "support/EnemyResources.h"
#include "support/HudResources.h"
#include "support/YolkHenSphereResources.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The engine object, current before anything else is built.
struct EngineSlot {
    EngineSlot() { JEX = &engine; }
    Jex engine;
};

// One role, server or client, with a game controller and the yolk star with
// its four guns, the mother hen and the sphere ship, built as the boss wave
// builds them, inside a body that every peer runs.
class BossWorld {
public:
    explicit BossWorld(bool isServer)
        : _hudResources(_textures), _enemyResources(_textures), _bossResources(_textures) {
        JEX = &_slot.engine;
        _slot.engine._network = &_network;
        RuntimeClassManager::getInstance()->buildIndex();
        role = std::make_unique<NetRole>(isServer);
        root = new MyRootObject;
        role->registerObject(root, 1);
        THEROLE = role.get();
        role->bExecutesOnServer = true;
        role->bExecutesOnClient = true;
        auto* controller = new GameController;
        role->registerObject(controller, 0);
        controller->construct();
        root->addChild(controller);
        root->gameController = controller;
        build<BossYolkStar>(controller->waveLayer);
        build<BossMotherHen>(controller->waveLayer);
        build<BossSphereShip>(controller->waveLayer);
        role->bExecutesOnServer = false;
        role->bExecutesOnClient = false;
        role->clearCommands();
        THEROLE = nullptr;
    }
    ~BossWorld() {
        THEROLE = nullptr;
        role.reset();
        _slot.engine._network = nullptr;
    }

    void advanceClock() {
        Jex& engine = _slot.engine;
        engine._frameTimer._prevTick = engine._frameTimer._lastTick;
        engine._frameTimer._lastTick += kFrame;
    }

    // The bosses' layer is ticked alone: the game around it and the shots
    // the bosses fire play no part in their frames.
    GameController* layers() const { return root->gameController; }

    std::unique_ptr<NetRole> role;
    MyRootObject* root = nullptr;

private:
    template <class T>
    void build(JexBase* layer) {
        auto* boss = new T;
        role->registerObject(boss, 0);
        boss->construct();
        boss->netCallPostReplicate();
        boss->netCallPostCreate();
        layer->netAddChild(boss);
    }

    EngineSlot _slot;
    JexNetwork _network;
    EffectTextures _textures;
    HudResources _hudResources;
    EnemyResources _enemyResources;
    YolkHenSphereResources _bossResources;
};

// One frame of the bosses on the role: they fly their paths, the
// guns slide on their double-ticked motion and, on the server, new paths,
// gun states, rings of bolts and crosses of beams are made; the command
// packet is emptied each frame, as a network tick would. Allocations come
// only from those new paths, states and shots, never from a frame as such.
void bossFrames(benchmark::State& state, bool isServer) {
    BossWorld world(isServer);
    THEROLE = world.role.get();
    double t = 0.0;
    const long before = allocationCount();
    for (auto _ : state) {
        t += kFrame;
        world.advanceClock();
        world.layers()->waveLayer->tick(t, kFrame);
        world.role->clearCommands();
    }
    const long allocations = allocationCount() - before;
    state.counters["allocs/frame"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
    THEROLE = nullptr;
}

void BM_YolkHenSphereServer(benchmark::State& state) {
    bossFrames(state, true);
}
BENCHMARK(BM_YolkHenSphereServer);

void BM_YolkHenSphereClient(benchmark::State& state) {
    bossFrames(state, false);
}
BENCHMARK(BM_YolkHenSphereClient);

}  // namespace
