#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>

#include "AllocationCounter.h"
#include "campaign/MyRootObject.h"
#include "campaign/PlayerInfo.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "net/NetRole.h"
#include "players/EnergyOrbiter.h"
#include "players/ExhaustSpaceship.h"
#include "players/FryingPanOrbiter.h"
#include "players/PlayerObject.h"
#include "screens/MenuGlobal.h"
#include "shell/Global.h"
#include "support/EffectTextures.h"
#include "support/EngineScope.h"
#include "support/GameWorld.h"
#include "support/MenuGlobalWithoutMenu.h"
#include "world/ReplicatedSpawn.h"

namespace {

constexpr int kShips = 4;
constexpr double kFrame = 0.016;

// The engine's clock stands at the end of one frame of kFrame seconds.
void clockOneFrame(Jex& engine) {
    engine._frameTimer._prevTick = 0.0;
    engine._frameTimer._lastTick = kFrame;
}

// The settings with the detail on, current while they live.
struct DetailSettings {
    DetailSettings() {
        GLOBAL = &global;
        global._settings.detail = 1;
    }
    ~DetailSettings() { GLOBAL = nullptr; }
    MenuGlobalWithoutMenu global;
};

// A server whose game holds kShips players, each ship in play and past its
// spawn, as the players' join makes them.
class Squadron {
public:
    Squadron() {
        world.textures.add("energyPull2", 128, 32, 1);
        world.textures.add("fryingPan", 64, 48, 5);
        clockOneFrame(*JEX);
        world.addPlayers(kShips);
        for (int i = 0; i < 300; ++i) world.role->tick(0.0, kFrame);
        // A ship that is not in play would leave most of the frame unmeasured.
        if (!world.allShipsPlaying()) std::abort();
    }
    // Every ship gets an energy arc and a frying pan on opposite sides, as
    // an owner's spawn sequence on the server attaches them.
    void attachOrbiters() {
        THEROLE = world.role.get();
        for (BasicLink* node = world.root->playerInfoList->_firstChild; node; node = node->_next) {
            auto* player = static_cast<PlayerInfo*>(node);
            attach(ReplicatedSpawn::make<EnergyOrbiter>(), player, 0.0f);
            attach(ReplicatedSpawn::make<FryingPanOrbiter>(), player, kPi);
        }
        THEROLE = nullptr;
    }

    // The settings come first: the game reads them as it is built.
    DetailSettings settings;
    GameWorld world{true};

private:
    template <class T>
    static void attach(T* orbiter, PlayerInfo* player, float angleOffset) {
        orbiter->construct(player, 60.0f, 2.0f, angleOffset);
        ReplicatedSpawn::place(orbiter, player->ship()->_attachments.get());
    }
};

// One server frame of a game with four ships in play: input, movement,
// blaster, collision scans, weapons and the frame's commands.
void BM_ServerFrameFourShips(benchmark::State& state) {
    Squadron squadron;
    for (auto _ : state) squadron.world.role->tick(0.0, kFrame);
    state.SetItemsProcessed(state.iterations() * kShips);
}
BENCHMARK(BM_ServerFrameFourShips);

// The same frame with two orbiters on each ship: their orbits, the angle
// corrections and their collision scans.
void BM_ServerFrameFourShipsWithOrbiters(benchmark::State& state) {
    Squadron squadron;
    squadron.attachOrbiters();
    for (auto _ : state) squadron.world.role->tick(0.0, kFrame);
    state.SetItemsProcessed(state.iterations() * kShips);
}
BENCHMARK(BM_ServerFrameFourShipsWithOrbiters);

// The flames of four ships on a client with the detail on; a burning exhaust
// allocates nothing.
void BM_FourExhausts(benchmark::State& state) {
    EngineScope scope;
    clockOneFrame(scope.engine());
    DetailSettings settings;
    EffectTextures textures;
    textures.add("exhaustSpaceship", 32, 16, 4);
    textures.add("circleBlur", 16, 16, 5);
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
