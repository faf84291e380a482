#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <memory>

#include "AllocationCounter.h"
#include "campaign/GameController.h"
#include "campaign/MyRootObject.h"
#include "campaign/PlayerInfo.h"
#include "core/Jex.h"
#include "core/RuntimeClassManager.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "players/EnergyOrbiter.h"
#include "players/ExhaustSpaceship.h"
#include "players/FryingPanOrbiter.h"
#include "players/PlayerObject.h"
#include "screens/MenuGlobal.h"
#include "shell/Global.h"
#include "support/EffectTextures.h"
#include "support/EngineScope.h"
#include "support/HudResources.h"
#include "support/InstalledService.h"

namespace {

constexpr int kShips = 4;
constexpr double kFrame = 0.016;

// The engine object, current before anything else is built, with frames of
// kFrame seconds.
struct EngineSlot {
    EngineSlot() {
        engine()._frameTimer._prevTick = 0.0;
        engine()._frameTimer._lastTick = kFrame;
    }
    Jex& engine() { return scope.engine(); }
    EngineScope scope;
};

// The application object holds the settings; no menu is needed.
class SettingsGlobal : public MenuGlobal {
public:
    void createMainMenu() override {}
};

// What a ship and its game find by name, and the settings with the detail
// on.
struct ShipResources {
    ShipResources() {
        textures.add("spaceship", 64, 64, 8);
        textures.add("exhaustSpaceship", 32, 16, 4);
        textures.add("circleBlur", 16, 16, 5);
        textures.add("networkPredictor", 16, 16, 1);
        textures.add("ring", 256, 16, 4);
        textures.add("energyPull2", 128, 32, 1);
        textures.add("fryingPan", 64, 48, 5);
        GLOBAL = &global;
        global._settings.detail = 1;
    }
    ~ShipResources() { GLOBAL = nullptr; }
    EffectTextures textures;
    // The game's background and HUD, which every game controller builds.
    HudResources hud{textures};
    SettingsGlobal global;
};

// A server whose game holds kShips players, each ship in play and past its
// spawn, as the players' join makes them.
class Squadron {
public:
    Squadron() {
        RuntimeClassManager::getInstance()->buildIndex();
        role = std::make_unique<NetRole>(true);
        auto* root = new MyRootObject;
        role->registerObject(root, 1);
        root->start();
        for (int i = 0; i < kShips; ++i) {
            auto* player = new PlayerInfo;
            role->registerObject(player, 0);
            player->construct(uint32_t(100 + i), i, "Pilot");
            root->playerInfoList->netAddChild(player);
        }
        // The campaign stands idle and shows nothing: only the ships play.
        root->gameController->gotoState(GameController::STATE_IDLE, 0.0);
        root->closeContextOverlay();
        for (int i = 0; i < 300; ++i) role->tick(0.0, kFrame);
        // A ship that is not in play would leave most of the frame unmeasured.
        THEROLE = role.get();
        for (BasicLink* node = root->playerInfoList->_firstChild; node; node = node->_next) {
            if (static_cast<PlayerInfo*>(node)->ship()->state != PlayerObject::SHIP_PLAYING) {
                std::abort();
            }
        }
        THEROLE = nullptr;
    }
    // Every ship gets an energy arc and a frying pan on opposite sides, as
    // an owner's spawn sequence attaches them.
    void attachOrbiters() {
        THEROLE = role.get();
        auto* root = static_cast<MyRootObject*>(role->root);
        for (BasicLink* node = root->playerInfoList->_firstChild; node; node = node->_next) {
            auto* player = static_cast<PlayerInfo*>(node);
            attach(new EnergyOrbiter, player, 0.0f);
            attach(new FryingPanOrbiter, player, 3.1415927f);
        }
        THEROLE = nullptr;
    }

    ~Squadron() {
        THEROLE = nullptr;
        role.reset();
    }

    std::unique_ptr<NetRole> role;

private:
    template <class T>
    void attach(T* orbiter, PlayerInfo* player, float angleOffset) {
        role->registerObject(orbiter, 0);
        orbiter->construct(player, 60.0f, 2.0f, angleOffset);
        orbiter->netCallPostReplicate();
        orbiter->netCallPostCreate();
        player->ship()->_attachments.get()->netAddChild(orbiter);
    }

    EngineSlot _slot;
    ShipResources _resources;
    JexNetwork _network;
    InstalledService<JexNetwork> _installedNetwork{_slot.engine()._network, _network};
};

// One server frame of a game with four ships in play: input, movement,
// blaster, collision scans, weapons and the frame's commands.
void BM_ServerFrameFourShips(benchmark::State& state) {
    Squadron squadron;
    for (auto _ : state) squadron.role->tick(0.0, kFrame);
    state.SetItemsProcessed(state.iterations() * kShips);
}
BENCHMARK(BM_ServerFrameFourShips);

// The same frame with two orbiters on each ship: their orbits, the angle
// corrections and their collision scans.
void BM_ServerFrameFourShipsWithOrbiters(benchmark::State& state) {
    Squadron squadron;
    squadron.attachOrbiters();
    for (auto _ : state) squadron.role->tick(0.0, kFrame);
    state.SetItemsProcessed(state.iterations() * kShips);
}
BENCHMARK(BM_ServerFrameFourShipsWithOrbiters);

// The flames of four ships on a client with the detail on; a burning exhaust
// allocates nothing.
void BM_FourExhausts(benchmark::State& state) {
    EngineSlot slot;
    ShipResources resources;
    std::array<ExhaustSpaceship, kShips> exhausts;
    double t = 0.0;
    const long before = allocationCount();
    for (auto _ : state) {
        t += kFrame;
        for (ExhaustSpaceship& exhaust : exhausts) {
            exhaust.setThrust(ExhaustSpaceship::BASE_WIDTH, 1.5f);
            exhaust.tick(t, kFrame);
        }
    }
    const long allocations = allocationCount() - before;
    state.counters["allocs/frame"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kShips);
}
BENCHMARK(BM_FourExhausts);

}  // namespace
