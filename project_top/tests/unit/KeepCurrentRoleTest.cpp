#include <gtest/gtest.h>

#include <memory>

#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "session/KeepCurrentRole.h"
#include "support/NetWorld.h"

// Roles made while a keeper stands make themselves current; when the keeper
// goes, the role that was current before it is current again, keepers
// within keepers each giving back their own.
TEST(KeepCurrentRoleTest, GivesBackTheRoleThatWasCurrent) {
    NetWorld world;
    NetRole before(false);
    THEROLE = &before;
    std::unique_ptr<NetRole> made;
    std::unique_ptr<NetRole> madeWithin;
    {
        const KeepCurrentRole keep;
        made = std::make_unique<NetRole>(true);
        ASSERT_EQ(made.get(), JexNetwork::currentRole());
        {
            const KeepCurrentRole keepWithin;
            madeWithin = std::make_unique<NetRole>(false);
            ASSERT_EQ(madeWithin.get(), JexNetwork::currentRole());
        }
        EXPECT_EQ(made.get(), JexNetwork::currentRole());
    }
    EXPECT_EQ(&before, JexNetwork::currentRole());
    THEROLE = nullptr;
}

TEST(KeepCurrentRoleTest, GivesBackNoRoleWhenNoneWasCurrent) {
    NetWorld world;
    THEROLE = nullptr;
    std::unique_ptr<NetRole> made;
    {
        const KeepCurrentRole keep;
        made = std::make_unique<NetRole>(true);
    }
    EXPECT_EQ(nullptr, JexNetwork::currentRole());
}

// A screen that goes as the program ends may outlive the engine's network
// service: there is then no current role to give back.
TEST(KeepCurrentRoleTest, LeavesAloneANetworkThatWentMeanwhile) {
    auto world = std::make_unique<NetWorld>();
    {
        const KeepCurrentRole keep;
        world.reset();
    }
    EXPECT_EQ(nullptr, JexNetwork::currentRole());
}
