#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "bosses/BossChickenClothed3.h"
#include "bosses/BossUfo4.h"
#include "core/Jex.h"
#include "core/RuntimeClassManager.h"
#include "game/GameController.h"
#include "game/MyRootObject.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "support/ChickenUfoBossResources.h"
#include "support/EnemyResources.h"
#include "support/HudResources.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The engine object, current before anything else is built.
struct EngineSlot {
    EngineSlot() { JEX = &engine; }
    Jex engine;
};

// A client role with a game controller, the clothed chicken boss and the
// saucer boss with six turrets, built as the boss wave builds them, inside a
// body that every peer runs.
class BossWorld {
public:
    BossWorld() : _hud(_textures), _resources(_textures), _bosses(_textures) {
        JEX = &_slot.engine;
        _slot.engine._network = &_network;
        RuntimeClassManager::getInstance()->buildIndex();
        role = std::make_unique<NetRole>(false);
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
        build<BossChickenClothed3>(controller->waveLayer);
        build<BossUfo4>(controller->waveLayer);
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
    HudResources _hud;
    EnemyResources _resources;
    ChickenUfoBossResources _bosses;
};

// One frame of a client's copies: the chicken flies in, bobs and beats its
// bent wings; the saucer hangs above the view, animates its body and bends
// the arms of its turrets, which carry their heads. Nothing is allocated.
void BM_BossFramesClient(benchmark::State& state) {
    BossWorld world;
    THEROLE = world.role.get();
    double t = 0.0;
    const long before = allocationCount();
    for (auto _ : state) {
        t += kFrame;
        world.advanceClock();
        world.root->tick(t, kFrame);
        world.role->clearCommands();
    }
    const long allocations = allocationCount() - before;
    state.counters["allocs/frame"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
    THEROLE = nullptr;
}
BENCHMARK(BM_BossFramesClient);

}  // namespace
