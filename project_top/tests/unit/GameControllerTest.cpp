/*
 * Checks that a game controller built on the server arrives on clients with the same layers and
 * counters, and that a bad state is refused. Each test starts from buildOnServer, then sends the
 * result to the connected client, to a late one, or to a throwaway role that only answers whether
 * it accepts the full state. Peers hold separate copies, so objects are matched across them by
 * objectUID, not by pointer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "blend/ContextBlender.h"
#include "campaign/ContextBackground.h"
#include "campaign/GameController.h"
#include "hud/ContextHud.h"
#include "support/HudResources.h"
#include "support/TwoRoles.h"

namespace {

// A controller made on the server as the root makes it, before the client
// joins, so that the client receives it through the full state.
class GameControllerTest : public TwoRoles {
protected:
    // Must stay above hudResources, which is constructed from it: members are initialised in
    // declaration order.
    EffectTextures textures;
    HudResources hudResources{textures};

    GameController* buildOnServer() {
        auto* controller = new GameController;
        as(server.get(), [&] {
            server->registerObject(controller, 0);
            controller->construct();
            controller->netCallPostReplicate();
            controller->netCallPostCreate();
            serverRoot->netAddChild(controller);
        });
        return controller;
    }

    // Whether a new client accepts the server's full state.
    bool joinsWithFullState() {
        // The packet is written under the server's role and rewound so that reading starts at its
        // beginning. Each call reads into a fresh role, so a refused state leaves nothing behind
        // for the next call.
        Packet state(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
        as(server.get(), [&] { server->writeFullState(&state); });
        state.rewindToRead();
        NetRole joining(false);
        return receive(&joining, state);
    }

    // The order of this list is itself the expectation: it is compared with the play field's child
    // list, from collectibles first to top effects last.
    static std::vector<JexBase*> layersOf(const GameController& c) {
        return {c.collectibleLayer, c.enemyShotLayer, c.lowEffectLayer, c.waveLayer,
                c.playerShotLayer,  c.midEffectLayer, c.shipLayer,      c.topEffectLayer};
    }

    // A null layer becomes -1, so it shows up in a failed comparison instead of crashing the test.
    static std::vector<int> uidsOf(const std::vector<JexBase*>& objects) {
        std::vector<int> uids;
        for (const JexBase* object : objects) uids.push_back(object ? object->objectUID : -1);
        return uids;
    }

    // Walks the sibling links from the first child; the cast is unchecked, so every child must be
    // a JexBase.
    static std::vector<JexBase*> childrenOf(const JexBase& parent) {
        std::vector<JexBase*> children;
        for (BasicLink* child = parent._firstChild; child; child = child->_next) {
            children.push_back(static_cast<JexBase*>(child));
        }
        return children;
    }
};

TEST_F(GameControllerTest, EveryPeerBuildsTheLayersInDrawingOrder) {
    GameController* controller = buildOnServer();
    ASSERT_TRUE(deliver(server.get(), client.get()));
    auto* mirrored = dynamic_cast<GameController*>(onClient(controller));
    ASSERT_NE(nullptr, mirrored);

    const std::vector<JexBase*> layers = layersOf(*controller);
    EXPECT_EQ(
        childrenOf(*controller),
        std::vector<JexBase*>({controller->background, controller->playField, controller->hud}));
    EXPECT_EQ(childrenOf(*controller->playField), layers);
    EXPECT_EQ(childrenOf(*mirrored->playField), layersOf(*mirrored));
    EXPECT_EQ(uidsOf(layers), uidsOf(layersOf(*mirrored)));
    // The UID lists were compared just above, so this lower bound on the server's layers covers
    // the client's too.
    for (JexBase* layer : layers) EXPECT_GT(layer->objectUID, 1);
}

TEST_F(GameControllerTest, ALateClientReceivesLayersAndCounters) {
    GameController* controller = buildOnServer();
    // The fields are written directly, with no net call, after the controller was built.
    controller->wave = 17;
    controller->planet = 2;
    controller->waveInPlanet = 6;
    controller->difficulty = 2;
    controller->gameProgress = 17.0f / 120.0f;
    controller->waveStats.healthSpawned.set(900);
    controller->waveStats.damageDealt.set(450);

    std::unique_ptr<NetRole> late = join();
    auto* mirrored = dynamic_cast<GameController*>(late->tryFindObject(controller->objectUID));
    ASSERT_NE(nullptr, mirrored);
    EXPECT_EQ(uidsOf(layersOf(*controller)), uidsOf(layersOf(*mirrored)));
    EXPECT_EQ(17, mirrored->wave);
    EXPECT_EQ(2, mirrored->planet);
    EXPECT_EQ(6, mirrored->waveInPlanet);
    EXPECT_EQ(2, mirrored->difficulty);
    EXPECT_FLOAT_EQ(17.0f / 120.0f, mirrored->gameProgress);
    EXPECT_EQ(900, mirrored->waveStats.healthSpawned.get());
    EXPECT_EQ(450, mirrored->waveStats.damageDealt.get());
}

// A counter out of its range in the state that a joining client reads is a
// protocol error: the state is dropped.
TEST_F(GameControllerTest, AStateWithACounterOutOfRangeIsDropped) {
    struct Case {
        int32_t GameController::*member;
        int32_t value;
    };
    GameController* controller = buildOnServer();
    // The unspoiled state has to pass first, or the refusals below would prove nothing.
    EXPECT_TRUE(joinsWithFullState());
    for (const Case& bad :
         {Case{&GameController::difficulty, 3}, Case{&GameController::planet, 14},
          Case{&GameController::wave, -1}, Case{&GameController::waveInPlanet, 10},
          Case{&GameController::_currentMusic, 8}}) {
        // The good value is put back after each case, so exactly one counter is out of range at a
        // time.
        const int32_t good = controller->*bad.member;
        controller->*bad.member = bad.value;
        EXPECT_FALSE(joinsWithFullState()) << bad.value;
        controller->*bad.member = good;
    }
}

}  // namespace
