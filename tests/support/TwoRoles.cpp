/*
 * Plays a server and a client against each other in one process, with THEROLE saying whose turn it
 * is. The constructor builds the server and its root, then join() writes the full state into a
 * packet and feeds it to a fresh client. Later traffic goes through deliver(), which drains one
 * role's command packet into the other's processPacket(). THEROLE is null between those steps, so
 * code that needs a current role runs inside as() or receive().
 */
#include "support/TwoRoles.h"

JEX_REGISTER_CLASS_BY_HASH(TestRoot, 0x7e570001u, RootObject, Creation::ONCE);
JEX_REGISTER_CLASS_BY_HASH(TestObject, 0x7e570002u, JexBase, Creation::SENT);

void TestRoot::serializeState(Packet& packet) {
    RootObject::serializeState(packet);
    // The packet call works on a local in either direction: a writer assigns its own value back, a
    // reader takes the one received.
    uint32_t next = static_cast<uint32_t>(THEROLE->nextObjectUID);
    packet.doUInt(next);
    THEROLE->nextObjectUID = static_cast<int32_t>(next);
}

void TestObject::serializeState(Packet& packet) {
    JexBase::serializeState(packet);
    packet.doInt(value);
}

TwoRoles::TwoRoles() {
    RuntimeClassManager::getInstance()->buildIndex();
    installedNetwork.emplace(engine.engine()._network, network);
    server = std::make_unique<NetRole>(true);
    as(server.get(), [this] {
        serverRoot = new TestRoot;
        server->registerObject(serverRoot, 1);
        serverRoot->start();
    });
    // Commands written before a peer joins never reach it.
    server->clearCommands();
    client = join();
    clientRoot = static_cast<TestRoot*>(client->root);
}

TwoRoles::~TwoRoles() {
    THEROLE = nullptr;
    // Both roles are destroyed while the network service is still installed, the client first.
    client.reset();
    server.reset();
    installedNetwork.reset();
}

bool TwoRoles::receive(NetRole* to, Packet& message) {
    THEROLE = to;
    bool accepted = to->processPacket(message);
    THEROLE = nullptr;
    return accepted;
}

bool TwoRoles::deliver(NetRole* from, NetRole* to) {
    Packet& commands = from->commandPacket;
    Packet message(Packet::NETWORK, commands.getLength());
    commands.appendTo(message);
    message.rewindToRead();
    // The message is a full copy by now, so emptying the sender here keeps the next delivery from
    // repeating these commands.
    from->clearCommands();
    return receive(to, message);
}

std::unique_ptr<NetRole> TwoRoles::join() {
    Packet state(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
    as(server.get(), [&] { server->writeFullState(&state); });
    state.rewindToRead();
    auto joined = std::make_unique<NetRole>(false);
    EXPECT_TRUE(receive(joined.get(), state));
    as(joined.get(), [&] { joined->notifyObjectsJoined(); });
    return joined;
}

void TwoRoles::rejoin() {
    THEROLE = nullptr;
    client.reset();
    client = join();
    clientRoot = static_cast<TestRoot*>(client->root);
}

TestObject* TwoRoles::spawnOnServer(JexBase* parent) {
    auto* object = new TestObject;
    as(server.get(), [&] {
        server->registerObject(object, 0);
        object->netCallPostReplicate();
        object->netCallPostCreate();
        parent->netAddChild(object);
    });
    return object;
}

JexBase* TwoRoles::onClient(JexBase* serverObject) const {
    return client->tryFindObject(serverObject->objectUID);
}
