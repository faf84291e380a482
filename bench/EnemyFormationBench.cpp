#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "core/Jex.h"
#include "core/RuntimeClassManager.h"
#include "enemies/Chicken.h"
#include "enemies/EnemyGroup.h"
#include "game/AnimatorMoveTo.h"
#include "game/AnimatorOrbit.h"
#include "game/AnimatorSequence.h"
#include "game/GameController.h"
#include "game/MyRootObject.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "support/EnemyResources.h"
#include "support/HudResources.h"

namespace {

constexpr int kGroups = 10;
constexpr int kChickensPerGroup = 20;
constexpr double kFrame = 1.0 / 60.0;

// The engine object, current before anything else is built.
struct EngineSlot {
    EngineSlot() { JEX = &engine; }
    Jex engine;
};

// One role, server or client, with a game controller and 200 chickens in ten
// formations that circle on looping orbits, built as the wave code builds
// them, inside a body that every peer runs.
class FormationWorld {
public:
    explicit FormationWorld(bool isServer) : _resources(_textures), _hud(_textures) {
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
        for (int g = 0; g < kGroups; ++g) buildFormation(controller->waveLayer, g);
        role->bExecutesOnServer = false;
        role->bExecutesOnClient = false;
        role->clearCommands();
        THEROLE = nullptr;
    }
    ~FormationWorld() {
        THEROLE = nullptr;
        role.reset();
        _slot.engine._network = nullptr;
    }

    // The engine's frame clock moves one frame on: the controller takes its
    // time step from it.
    void advanceClock() {
        Jex& engine = _slot.engine;
        engine._frameTimer._prevTick = engine._frameTimer._lastTick;
        engine._frameTimer._lastTick += kFrame;
    }

    std::unique_ptr<NetRole> role;
    MyRootObject* root = nullptr;

private:
    template <class T>
    T* registered() {
        auto* object = new T;
        role->registerObject(object, 0);
        return object;
    }

    template <class T>
    static T* hooked(T* object) {
        object->netCallPostReplicate();
        object->netCallPostCreate();
        return object;
    }

    void buildFormation(JexBase* layer, int index) {
        auto* group = registered<EnemyGroup>();
        group->construct();
        hooked(group);
        const float cx = float(index % 5) * 150.0f - 300.0f;
        const float cy = float(index / 5) * 150.0f;
        group->_motion->setOutput(cx + 40.0f, cy, 0.0f, 0.0f, 0.0f);
        group->_motion->setLooping(true);
        group->_motion->setHeadingMode(AnimatorSequence::HEADING_FOLLOW_NOROTATE);
        auto* orbit = registered<AnimatorOrbit>();
        orbit->setOrbit(0.25f, true, cx, cy, 0.0f, 6.2831855f, index % 2 == 0);
        group->_motion->netAddChild(hooked(orbit));
        layer->netAddChild(group);
        for (int i = 0; i < kChickensPerGroup; ++i) {
            auto* chicken = registered<Chicken>();
            chicken->construct();
            hooked(chicken);
            chicken->_motion->setOutput(cx, 400.0f, 0.0f, -1.5707964f, 0.0f);
            auto* move = registered<AnimatorMoveTo>();
            move->setTarget(300.0f, false, float(i % 5) * 30.0f - 60.0f,
                            float(i / 5) * 24.0f - 36.0f, 0.0f);
            hooked(move)->_alphaEnd = 1.0f;
            chicken->_motion->netAddChild(move);
            group->addMember(chicken);
        }
    }

    EngineSlot _slot;
    JexNetwork _network;
    EffectTextures _textures;
    EnemyResources _resources;
    HudResources _hud;
};

// One frame of the whole tree on the role: formations move, chickens flap
// (wing frames only on a client) and, on the server, attack timers run and
// eggs fly; the command packet is emptied each frame, as a network tick
// would. On the server the only allocations are the eggs that attacks
// launch, with their calls.
void formationFrames(benchmark::State& state, bool isServer) {
    FormationWorld world(isServer);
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
    state.SetItemsProcessed(state.iterations() * kGroups * kChickensPerGroup);
    THEROLE = nullptr;
}

void BM_FormationChickensServer(benchmark::State& state) {
    formationFrames(state, true);
}
BENCHMARK(BM_FormationChickensServer);

void BM_FormationChickensClient(benchmark::State& state) {
    formationFrames(state, false);
}
BENCHMARK(BM_FormationChickensClient);

}  // namespace
