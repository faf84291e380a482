/*
 * Runs the spawn helpers on a server, delivers the resulting traffic to a client and compares the
 * objects on both peers.
 */
#include <gtest/gtest.h>

#include "support/TwoRoles.h"
#include "world/ReplicatedSpawn.h"

namespace {

using ReplicatedSpawnTest = TwoRoles;

// Each form of the sequence leaves the same objects on both peers: the same
// UIDs, each hook run once, the same parent.
TEST_F(ReplicatedSpawnTest, MadeAndPlacedObjectsArriveWithTheirHooksUnderTheirParent) {
    TestObject* placed = nullptr;
    TestObject* announced = nullptr;
    TestObject* registered = nullptr;
    as(server.get(), [&] {
        placed = ReplicatedSpawn::place(ReplicatedSpawn::make<TestObject>(), serverRoot);
        announced = ReplicatedSpawn::announce(ReplicatedSpawn::make<TestObject>());
        serverRoot->netAddChild(announced);
        registered = ReplicatedSpawn::registerMade(new TestObject);
        ReplicatedSpawn::place(registered, placed);
    });
    // UIDs must rise in the order in which the three objects were created.
    EXPECT_LT(placed->objectUID, announced->objectUID);
    EXPECT_LT(announced->objectUID, registered->objectUID);
    ASSERT_TRUE(deliver(server.get(), client.get()));
    // Equal counters show that both peers would number their next object alike.
    EXPECT_EQ(server->nextObjectUID, client->nextObjectUID);

    for (TestObject* object : {placed, announced, registered}) {
        SCOPED_TRACE(object->objectUID);
        EXPECT_EQ(1, object->postReplicates);
        EXPECT_EQ(1, object->postCreates);
        auto* copy = dynamic_cast<TestObject*>(onClient(object));
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(1, copy->postReplicates);
        EXPECT_EQ(1, copy->postCreates);
        // The parent is a server object, so it is mapped to its client counterpart first. For the
        // third object that is the copy of the first, not the root.
        EXPECT_EQ(onClient(static_cast<JexBase*>(object->_parent)), copy->_parent);
    }
}

}  // namespace
