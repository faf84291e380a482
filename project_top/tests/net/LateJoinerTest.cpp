#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "enemies/Chicken.h"
#include "support/EnemySession.h"
#include "world/AnimatorMoveTo.h"
#include "world/AnimatorSequence.h"

namespace {

// How the roles of a game go when it ends.
enum class Teardown { ClientsFirst, ServerFirst, LateJoinerLeavesFirst };

std::string teardownName(const testing::TestParamInfo<Teardown>& info) {
    switch (info.param) {
        case Teardown::ClientsFirst:
            return "ClientsFirst";
        case Teardown::ServerFirst:
            return "ServerFirst";
        case Teardown::LateJoinerLeavesFirst:
            return "LateJoinerLeavesFirst";
    }
    return "Unknown";
}

// A player joins a LAN game that runs with chickens on the field. The late
// joiner gets every object from the full state, among them the motions and
// containers that each enemy holds outside the tree; every role is then
// deleted, and each of those objects must go exactly once.
class LateJoinerTest : public EnemySession, public testing::WithParamInterface<Teardown> {
protected:
    static constexpr int kChickens = 4;
    static constexpr int kSharedFrames = 40;

    LateJoinerTest() { gameType = NetHost::GAME_LAN; }

    void addChickens() {
        for (int i = 0; i < kChickens; ++i) {
            buildInWave<Chicken>([&](Chicken& chicken) {
                chicken.construct();
                chicken._motion->setOutput(-200.0f + 100.0f * float(i), 400.0f, 0.0f, 0.0f, 0.0f);
                auto* move = new AnimatorMoveTo;
                server->registerObject(move, 0);
                move->setTarget(100.0f, false, -200.0f + 100.0f * float(i), 100.0f, 0.0f);
                move->netCallPostReplicate();
                move->netCallPostCreate();
                chicken._motion->netAddChild(move);
            });
        }
    }

    // The role's copy of the server's wave layer counts the enemies.
    int enemiesOn(const NetRole& role) const {
        const JexBase* layer = mirror<JexBase>(role, controller()->waveLayer);
        return layer ? layer->countChildren() : -1;
    }

    // The role's copy of a chicken's motion.
    static const AnimatorSequence* motionOn(const NetRole& role, const Chicken* chicken) {
        const Chicken* copy = mirror<Chicken>(role, chicken);
        return copy ? copy->_motion.get() : nullptr;
    }
};

TEST_P(LateJoinerTest, ReceivesTheRunningGameAndEveryRoleGoesCleanly) {
    addChickens();
    frames(kSharedFrames);
    ASSERT_EQ(kChickens, enemiesOn(*client));

    MyClient* late = addClient("Bob", gameType);
    ASSERT_TRUE(joinAll());
    frames(kSharedFrames);
    EXPECT_EQ(kChickens, enemiesOn(*late));
    const auto* first = static_cast<const Chicken*>(controller()->waveLayer->_firstChild);
    const AnimatorSequence* lateMotion = motionOn(*late, first);
    ASSERT_NE(nullptr, lateMotion);
    EXPECT_NEAR(first->_motion->_outputPos.y, lateMotion->_outputPos.y, 1.0f);
    expectEveryPeerAgrees();

    switch (GetParam()) {
        case Teardown::ClientsFirst:
            clients.clear();
            server.reset();
            break;
        case Teardown::ServerFirst:
            server.reset();
            clients.clear();
            break;
        case Teardown::LateJoinerLeavesFirst: {
            // Its link stays until its goodbye has reached the server.
            as(late, [&] { late->dropAllNodes(); });
            std::unique_ptr<MyClient> gone = std::move(clients.back());
            clients.pop_back();
            frames(kSharedFrames);
            EXPECT_EQ(1, rootOf(*server)->countPlayers());
            EXPECT_EQ(kChickens, enemiesOn(*client));
            gone.reset();
            clients.clear();
            server.reset();
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryOrder, LateJoinerTest,
                         testing::Values(Teardown::ClientsFirst, Teardown::ServerFirst,
                                         Teardown::LateJoinerLeavesFirst),
                         teardownName);

}  // namespace
