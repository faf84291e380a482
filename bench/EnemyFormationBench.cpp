#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "campaign/GameController.h"
#include "core/MathConstants.h"
#include "enemies/Chicken.h"
#include "enemies/EnemyGroup.h"
#include "support/EnemyResources.h"
#include "support/GameWorld.h"
#include "world/AnimatorMoveTo.h"
#include "world/AnimatorOrbit.h"
#include "world/AnimatorSequence.h"
#include "world/ReplicatedSpawn.h"

namespace {

constexpr int kGroups = 10;
constexpr int kChickensPerGroup = 20;
constexpr int kPlayers = 4;
constexpr double kFrame = 1.0 / 60.0;
// Longer than any run: the ships stay in play.
constexpr double kInvincibleSeconds = 3600.0;

// One role, server or client, of a game with four players whose ships are
// in play, and 200 chickens in ten formations that circle on looping orbits,
// built as the wave code builds them, inside a body that every peer runs.
// The ships keep their spawn ring, so that no egg ends a ship during the
// run: every frame holds the same players.
class FormationWorld {
public:
    explicit FormationWorld(bool isServer) : world(isServer), _resources(world.textures) {
        world.addPlayers(kPlayers);
        bReady = world.flyInvincible(kFrame, kInvincibleSeconds);
        world.asEveryPeer([&] {
            for (int g = 0; g < kGroups; ++g) buildFormation(world.controller->waveLayer, g);
        });
    }

    GameWorld world;
    bool bReady = false;

private:
    void buildFormation(JexBase* layer, int index) {
        auto* group = ReplicatedSpawn::make<EnemyGroup>();
        group->construct();
        ReplicatedSpawn::announce(group);
        const float cx = float(index % 5) * 150.0f - 300.0f;
        const float cy = float(index / 5) * 150.0f;
        group->_motion->setOutput(cx + 40.0f, cy, 0.0f, 0.0f, 0.0f);
        group->_motion->setLooping(true);
        group->_motion->setHeadingMode(AnimatorSequence::HEADING_FOLLOW_NOROTATE);
        auto* orbit = ReplicatedSpawn::make<AnimatorOrbit>();
        orbit->setOrbit(0.25f, true, cx, cy, 0.0f, kTwoPi, index % 2 == 0);
        ReplicatedSpawn::place(orbit, group->_motion);
        layer->netAddChild(group);
        for (int i = 0; i < kChickensPerGroup; ++i) {
            auto* chicken = ReplicatedSpawn::make<Chicken>();
            chicken->construct();
            ReplicatedSpawn::announce(chicken);
            chicken->_motion->setOutput(cx, 400.0f, 0.0f, -kHalfPi, 0.0f);
            auto* move = ReplicatedSpawn::make<AnimatorMoveTo>();
            move->setTarget(300.0f, false, float(i % 5) * 30.0f - 60.0f,
                            float(i / 5) * 24.0f - 36.0f, 0.0f);
            ReplicatedSpawn::announce(move)->_alphaEnd = 1.0f;
            chicken->_motion->netAddChild(move);
            group->addMember(chicken);
        }
    }

    EnemyResources _resources;
};

// One frame of the whole tree on the role, with four players in the game
// (without them a server skips the play field): formations move, chickens
// flap (wing frames only on a client), the ships fly and, on the server,
// attack timers run, eggs fly and strike the ships; the command packet is
// emptied each frame, as a network tick would. On the server the only
// allocations are the eggs that attacks launch, with their calls.
void formationFrames(benchmark::State& state, bool isServer) {
    FormationWorld formations(isServer);
    if (!formations.bReady) {
        state.SkipWithError("the ships did not come into play");
        return;
    }
    GameWorld& world = formations.world;
    const long before = allocationCount();
    for (auto _ : state) world.frame(kFrame);
    const long allocations = allocationCount() - before;
    state.counters["allocs/frame"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
    state.counters["players"] = world.root->countPlayers();
    state.SetItemsProcessed(state.iterations() * kGroups * kChickensPerGroup);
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
