#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/OwningRef.h"
#include "core/Packet.h"
#include "core/RootObject.h"
#include "core/RuntimeClassManager.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "support/EngineScope.h"
#include "support/InstalledService.h"

// A root that carries the role's next object UID in its state, as the game's
// root does, so that a joining client continues the server's numbering.
class TestRoot : public RootObject {
    JEX_DECLARE_CLASS()

public:
    void serializeState(Packet& packet) override;
};

// A replicated object that counts its hooks.
class TestObject : public JexBase {
    JEX_DECLARE_CLASS()

public:
    void netPostReplicate() override { ++postReplicates; }
    void netPostCreate() override { ++postCreates; }
    void serializeState(Packet& packet) override;

    int postReplicates = 0;
    int postCreates = 0;
    int value = 0;
    // What the object holds outside the tree, as a game's holder does.
    OwningRef held{this};
};

// A server role and a client role in one process: the server starts the
// session with a TestRoot, the client joins through the full state, and
// messages travel by copying one role's command packet into the other.
class TwoRoles : public testing::Test {
protected:
    TwoRoles();
    ~TwoRoles() override;

    // Runs code with the role current, as its tick would.
    template <class F>
    void as(NetRole* role, F code) {
        THEROLE = role;
        code();
        THEROLE = nullptr;
    }

    // Moves everything the sender has written to the receiver; false when
    // the receiver dropped the message.
    bool deliver(NetRole* from, NetRole* to);
    // Runs a message of the given bytes on the role.
    bool receive(NetRole* to, Packet& message);
    // A new client that joins with the server's full state.
    std::unique_ptr<NetRole> join();
    // A new client in place of the first, which refused a message and so
    // left the game.
    void rejoin();

    // Creates, registers, announces and attaches an object on the server.
    TestObject* spawnOnServer(JexBase* parent);
    // The client's object with the same UID, or null.
    JexBase* onClient(JexBase* serverObject) const;

    EngineScope engine;
    JexNetwork network;
    std::optional<InstalledService<JexNetwork>> installedNetwork;
    std::unique_ptr<NetRole> server;
    std::unique_ptr<NetRole> client;
    TestRoot* serverRoot = nullptr;
    TestRoot* clientRoot = nullptr;
};
