#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/HeldCost.h"
#include "core/ObjectRef.h"
#include "core/RPC.h"
#include "input/PointerEvent.h"
#include "net/Node.h"
#include "net/PeerBounds.h"
#include "support/CallHashes.h"
#include "support/FatalReport.h"
#include "support/TreeDepth.h"
#include "support/TwoRoles.h"

namespace {

// Where a test call's body ran: "S" on the server, "C" on a client, with the
// role's two flags as the body saw them.
std::vector<std::string> bodyLog;

template <unsigned FLAGS>
class FlagCall : public RPC {
public:
    FlagCall() : RPC(FLAGS) {}
    FlagCall(JexBase* target, int value) : RPC(FLAGS), target(target), value(value) {}

    void serialize(Packet& packet) override {
        serializeTarget(packet, target);
        packet.doInt(value);
    }
    void execute() override {
        NetRole* role = JexNetwork::currentRole();
        bodyLog.push_back(std::string(role->isServer ? "S" : "C") + std::to_string(value) +
                          (role->bExecutesOnServer ? "s" : "-") +
                          (role->bExecutesOnClient ? "c" : "-"));
        if (nested) nested(target, value);
    }
    const JexBase* targetObject() const override { return target; }
    void call() {
        executeRemotely();
        executeLocally();
    }

    JexBase* target = nullptr;
    int value = 0;
    // Code that the body runs after logging, on every side it runs on.
    static void (*nested)(JexBase* target, int value);
};

template <unsigned FLAGS>
void (*FlagCall<FLAGS>::nested)(JexBase*, int) = nullptr;

class ClientCall : public FlagCall<2> {
    JEX_DECLARE_CLASS()
    using FlagCall::FlagCall;
};
class EveryPeerCall : public FlagCall<3> {
    JEX_DECLARE_CLASS()
    using FlagCall::FlagCall;
};
class RequestCall : public FlagCall<5> {
    JEX_DECLARE_CLASS()
    using FlagCall::FlagCall;
};
JEX_REGISTER_CLASS_BY_HASH(ClientCall, 0x7e570102u, RPC, Creation::CALL);
JEX_REGISTER_CLASS_BY_HASH(EveryPeerCall, 0x7e570103u, RPC, Creation::CALL);
JEX_REGISTER_CLASS_BY_HASH(RequestCall, 0x7e570105u, RPC, Creation::CALL);

class ReplicationTest : public TwoRoles {
public:
    ReplicationTest() {
        bodyLog.clear();
        EveryPeerCall::nested = nullptr;
        ClientCall::nested = nullptr;
    }

    template <class Call>
    void callOn(NetRole* role, int value) {
        as(role, [&] {
            Call call(role->root, value);
            call.call();
            EXPECT_FALSE(role->bExecutesOnServer);
            EXPECT_FALSE(role->bExecutesOnClient);
        });
    }
};

// ---- where calls run and travel --------------------------------------------------------

struct FlagCase {
    std::string name;
    bool fromServer;
    void (ReplicationTest::*make)(NetRole*, int);
    bool sent;
    // Bodies in order: the caller's side, then the receiving side.
    std::vector<std::string> bodies;
};

class FlagMatrixTest : public ReplicationTest, public testing::WithParamInterface<FlagCase> {};

TEST_P(FlagMatrixTest, RunsWhereTheFlagsSayAndSendsOnlyWhenNeeded) {
    const FlagCase& c = GetParam();
    NetRole* caller = c.fromServer ? server.get() : client.get();
    NetRole* other = c.fromServer ? client.get() : server.get();
    (this->*c.make)(caller, 7);
    EXPECT_EQ(c.sent, caller->commandPacket.getLength() > 0);
    EXPECT_TRUE(deliver(caller, other));
    EXPECT_EQ(c.bodies, bodyLog);
    EXPECT_FALSE(other->bExecutesOnServer || other->bExecutesOnClient);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, FlagMatrixTest,
    testing::Values(
        FlagCase{
            "clientsOnlyFromServer", true, &ReplicationTest::callOn<ClientCall>, true, {"C7-c"}},
        FlagCase{"everyPeerFromServer",
                 true,
                 &ReplicationTest::callOn<EveryPeerCall>,
                 true,
                 {"S7sc", "C7sc"}},
        FlagCase{"requestOnServer", true, &ReplicationTest::callOn<RequestCall>, false, {"S7s-"}},
        FlagCase{
            "clientsOnlyOnClient", false, &ReplicationTest::callOn<ClientCall>, false, {"C7-c"}},
        FlagCase{
            "requestFromClient", false, &ReplicationTest::callOn<RequestCall>, true, {"S7s-"}}),
    [](const testing::TestParamInfo<FlagCase>& info) { return info.param.name; });

TEST_F(ReplicationTest, ClientStartingAServerCallIsFatal) {
    as(client.get(), [&] {
        EveryPeerCall call(clientRoot, 1);
        EXPECT_FATAL(call.call(), "Refused the server's call '_7e570103' on a client\\.");
    });
}

// A body that the server's message runs on a client starts a call that only
// the server may start: the message is refused, and the inner call is
// neither sent nor run.
TEST_F(ReplicationTest, AServerCallThatAServerMessageLeadsAClientToIsRefused) {
    ClientCall::nested = [](JexBase* target, int) {
        EveryPeerCall inner(target, 9);
        inner.executeEverywhere();
    };
    callOn<ClientCall>(server.get(), 7);
    EXPECT_FALSE(deliver(server.get(), client.get()));
    ClientCall::nested = nullptr;
    EXPECT_EQ((std::vector<std::string>{"C7-c"}), bodyLog);
    EXPECT_EQ(0, client->commandPacket.getLength());
}

TEST_F(ReplicationTest, CallMadeInsideAnEveryPeerBodyIsNotSentAgain) {
    EveryPeerCall::nested = [](JexBase* target, int value) {
        if (value != 7) return;
        EveryPeerCall inner(target, 8);
        inner.call();
    };
    callOn<EveryPeerCall>(server.get(), 7);
    EXPECT_TRUE(deliver(server.get(), client.get()));
    // Each peer makes the inner call itself; the client neither sends nor
    // refuses it.
    EXPECT_EQ((std::vector<std::string>{"S7sc", "S8sc", "C7sc", "C8sc"}), bodyLog);
    EXPECT_EQ(0, client->commandPacket.getLength());
    EXPECT_EQ(0, server->commandPacket.getLength());
}

// What a client's body sees of its target after ending it: the target's
// value, whether it is still registered, linked and findable, and whether it
// is dying; then, after the message, whether it still exists.
struct EndedTarget {
    int value = 0;
    bool bRegistered = true;
    bool bLinked = true;
    bool bFound = true;
    bool bDying = false;
    int childrenLinked = 0;
};
EndedTarget endedTarget;

// A body that ends its own target (and the target's child with it) goes on
// with the target to its end: the target is out of the game at once, not
// registered, linked, found or alive, and its memory stays until the
// message has run.
TEST_F(ReplicationTest, ABodyThatEndsItsTargetFinishesWithIt) {
    TestObject* a = spawnOnServer(serverRoot);
    TestObject* child = spawnOnServer(a);
    ASSERT_TRUE(deliver(server.get(), client.get()));
    static_cast<TestObject*>(onClient(a))->value = 42;
    const int uid = a->objectUID;
    const int childUID = child->objectUID;
    endedTarget = EndedTarget();
    EveryPeerCall::nested = [](JexBase* target, int) {
        NetRole* role = JexNetwork::currentRole();
        if (!role->isClient()) return;
        static_cast<RootObject*>(role->root)->netDeleteObject(target);
        endedTarget.value = static_cast<TestObject*>(target)->value;
        endedTarget.bRegistered = target->isValidUID();
        endedTarget.bLinked = target->_parent != nullptr;
        endedTarget.bFound = role->tryFindObject(target->objectUID) == target;
        endedTarget.bDying = target->isDying();
        endedTarget.childrenLinked = target->countChildren();
    };
    as(server.get(), [&] { EveryPeerCall(a, 7).call(); });
    EXPECT_TRUE(deliver(server.get(), client.get()));
    EXPECT_EQ(42, endedTarget.value);
    EXPECT_FALSE(endedTarget.bRegistered);
    EXPECT_FALSE(endedTarget.bLinked);
    EXPECT_FALSE(endedTarget.bFound);
    EXPECT_TRUE(endedTarget.bDying);
    // Its child goes with it, at the message's end.
    EXPECT_EQ(1, endedTarget.childrenLinked);
    EXPECT_EQ(nullptr, client->tryFindObject(uid));
    EXPECT_EQ(nullptr, client->tryFindObject(childUID));
    EXPECT_TRUE(client->releaseQueue.isEmpty());
}

TEST_F(ReplicationTest, ServerRunsOnlyCallsThatClientsMayMake) {
    // A client cannot normally write this call; forge the message.
    as(client.get(), [&] {
        EveryPeerCall call(clientRoot, 3);
        client->writeRPC(&call, nullptr);
    });
    EXPECT_FALSE(deliver(client.get(), server.get()));
    EXPECT_TRUE(bodyLog.empty());
}

// ---- the object space on both sides ----------------------------------------------------

TEST_F(ReplicationTest, ObjectsSpawnCopyReparentAndReleaseWithEqualUIDs) {
    TestObject* a = spawnOnServer(serverRoot);
    TestObject* b = spawnOnServer(serverRoot);
    ASSERT_TRUE(deliver(server.get(), client.get()));
    auto* clientA = dynamic_cast<TestObject*>(onClient(a));
    auto* clientB = dynamic_cast<TestObject*>(onClient(b));
    ASSERT_NE(nullptr, clientA);
    ASSERT_NE(nullptr, clientB);
    EXPECT_EQ(clientRoot, clientA->_parent);
    EXPECT_EQ(1, clientA->postReplicates);
    EXPECT_EQ(1, clientA->postCreates);
    EXPECT_EQ(server->nextObjectUID, client->nextObjectUID);

    as(server.get(), [&] {
        a->netStateGoto(7, 0);
        b->netSetState(4);
        b->netAddChild(a);
    });
    ASSERT_TRUE(deliver(server.get(), client.get()));
    EXPECT_EQ(7, clientA->state);
    EXPECT_EQ(4, clientB->state);
    EXPECT_EQ(clientB, clientA->_parent);

    int uidA = a->objectUID;
    as(server.get(), [&] { b->release(); });
    ASSERT_TRUE(deliver(server.get(), client.get()));
    // Releasing B took its registered child A with it on both sides.
    EXPECT_EQ(nullptr, server->tryFindObject(uidA));
    EXPECT_EQ(nullptr, client->tryFindObject(uidA));
    EXPECT_EQ(nullptr, clientRoot->_firstChild);
}

TEST_F(ReplicationTest, AJoiningClientGetsTheWholeTree) {
    TestObject* a = spawnOnServer(serverRoot);
    TestObject* b = spawnOnServer(a);
    b->value = 42;
    server->clearCommands();
    std::unique_ptr<NetRole> late = join();
    auto* lateA = late->tryFindObject(a->objectUID);
    auto* lateB = dynamic_cast<TestObject*>(late->tryFindObject(b->objectUID));
    ASSERT_NE(nullptr, lateA);
    ASSERT_NE(nullptr, lateB);
    EXPECT_EQ(late->root, lateA->_parent);
    EXPECT_EQ(lateA, lateB->_parent);
    EXPECT_EQ(42, lateB->value);
    EXPECT_EQ(1, lateB->postReplicates);
    EXPECT_EQ(1, lateB->postCreates);
    EXPECT_EQ(server->nextObjectUID, late->nextObjectUID);
    THEROLE = nullptr;
}

TEST_F(ReplicationTest, SetSeedGivesEveryPeerTheSameSequence) {
    as(server.get(), [&] { serverRoot->netSetSeed(1234); });
    ASSERT_TRUE(deliver(server.get(), client.get()));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(server->netRandom.next(), client->netRandom.next());
}

TEST_F(ReplicationTest, DeletingARegisteredObjectDirectlyIsFatal) {
    TestObject* a = spawnOnServer(serverRoot);
    int uid = a->objectUID;
    as(server.get(), [&] {
        EXPECT_FATAL(delete a, formatString("Deletion of registered object %d is not allowed "
                                            "\\(use NETDELETE instead\\)\\.",
                                            uid)
                                   .c_str());
    });
}

TEST_F(ReplicationTest, RegistrationNumbersAndGuardsObjects) {
    NetRole role(true);
    EXPECT_GE(role.nextObjectUID, 2);
    EXPECT_LE(role.nextObjectUID, 257);
    int next = role.nextObjectUID;
    JexBase a, b;
    role.registerObject(&a, -5);
    role.registerObject(&b, 42);
    EXPECT_EQ(next, a.objectUID);
    EXPECT_EQ(42, b.objectUID);
    EXPECT_EQ(next + 1, role.nextObjectUID);
    EXPECT_EQ(&b, role.findObject(42));
    EXPECT_FATAL(role.registerObject(&b, 0), "!o->isValidUID\\(\\)");
    EXPECT_FATAL(role.findObject(0), "Could not find object ID 0");
    role.unregisterObject(&a);
    role.unregisterObject(&b);
    EXPECT_EQ(-1, b.objectUID);
    EXPECT_EQ(nullptr, role.tryFindObject(42));
    EXPECT_FATAL(role.unregisterObject(&b), "o->isValidUID\\(\\)");
    THEROLE = nullptr;
}

// ---- malformed messages ---------------------------------------------------------------

struct BadMessageCase {
    std::string name;
    // Writes the message on the server with the server current.
    void (*write)(NetRole& server, Packet& message);
};

class BadMessageTest : public ReplicationTest,
                       public testing::WithParamInterface<BadMessageCase> {};

void writeCode(Packet& message, uint8_t code) {
    message.doBits(code, 2);
}

void writeClass(Packet& message, RuntimeClass* runtimeClass) {
    message.doClassID(runtimeClass);
}

void writeUInt(Packet& message, uint32_t value) {
    message.doUInt(value);
}

// A client that cannot read its server's message, or must refuse it, leaves
// that game as it would a lost server, and runs nothing of what that server
// sends after it.
TEST_P(BadMessageTest, IsDroppedWithoutHarmAndTheClientLeaves) {
    Packet message(Packet::NETWORK, 256);
    as(server.get(), [&] { GetParam().write(*server, message); });
    message.rewindToRead();
    size_t objects = client->objectMap.size();
    EXPECT_FALSE(receive(client.get(), message));
    EXPECT_EQ(objects, client->objectMap.size());
    EXPECT_EQ(clientRoot, client->root);
    EXPECT_TRUE(bodyLog.empty());
    EXPECT_EQ(NetRole::QUIT_DISCONNECTED, client->quitReason);

    Packet next(Packet::NETWORK, 64);
    writeCode(next, NetRole::SPAWNNAMED);
    writeClass(next, &TestObject::classInfo);
    writeUInt(next, 9000);
    next.rewindToRead();
    EXPECT_FALSE(receive(client.get(), next));
    EXPECT_EQ(nullptr, client->tryFindObject(9000));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, BadMessageTest,
    testing::Values(BadMessageCase{"spawnOfACallClass",
                                   [](NetRole&, Packet& m) {
                                       writeCode(m, NetRole::SPAWNOBJ);
                                       writeClass(m, &EveryPeerCall::classInfo);
                                   }},
                    BadMessageCase{"spawnOfAClassWithoutFactory",
                                   [](NetRole&, Packet& m) {
                                       writeCode(m, NetRole::SPAWNOBJ);
                                       writeClass(m, &JexNetwork::classInfo);
                                   }},
                    BadMessageCase{"spawnNamedOfATakenUID",
                                   [](NetRole&, Packet& m) {
                                       writeCode(m, NetRole::SPAWNNAMED);
                                       writeClass(m, &TestObject::classInfo);
                                       writeUInt(m, 1);
                                   }},
                    BadMessageCase{"spawnNamedOfUIDZero",
                                   [](NetRole&, Packet& m) {
                                       writeCode(m, NetRole::SPAWNNAMED);
                                       writeClass(m, &TestObject::classInfo);
                                       writeUInt(m, 0);
                                   }},
                    BadMessageCase{"copyOfAnUnknownUID",
                                   [](NetRole&, Packet& m) {
                                       writeCode(m, NetRole::COPYOBJ);
                                       writeUInt(m, 99999);
                                   }},
                    BadMessageCase{"callOfAnObjectClass",
                                   [](NetRole&, Packet& m) {
                                       writeCode(m, NetRole::RPCCALL);
                                       writeClass(m, &TestObject::classInfo);
                                   }},
                    BadMessageCase{"callOnANullTarget",
                                   [](NetRole&, Packet& m) {
                                       EveryPeerCall call(nullptr, 1);
                                       writeCode(m, NetRole::RPCCALL);
                                       writeClass(m, &EveryPeerCall::classInfo);
                                       call.serialize(m);
                                   }},
                    BadMessageCase{"callCutShort",
                                   [](NetRole& s, Packet& m) {
                                       writeCode(m, NetRole::RPCCALL);
                                       writeClass(m, &EveryPeerCall::classInfo);
                                       writeUInt(m, 1);
                                   }},
                    BadMessageCase{"setSeedOnAnObjectThatIsNoRoot",
                                   [](NetRole& s, Packet& m) {
                                       auto* plain = new TestObject;
                                       s.registerObject(plain, 7000);
                                       s.root->addChild(plain);
                                       writeCode(m, NetRole::RPCCALL);
                                       writeClass(m, RuntimeClassManager::getInstance()->findByHash(
                                                         0xcfad751bu));
                                       writeUInt(m, 7000);
                                       uint8_t seed[4] = {1, 2, 3, 4};
                                       m.doBytes(seed, 4);
                                   }},
                    BadMessageCase{"deleteOfTheRoot",
                                   [](NetRole& s, Packet& m) {
                                       static_cast<RootObject*>(s.root)->netDeleteObject(nullptr);
                                       s.clearCommands();
                                       writeCode(m, NetRole::RPCCALL);
                                       writeClass(m, RuntimeClassManager::getInstance()->findByHash(
                                                         kDeleteObject));
                                       writeUInt(m, 1);
                                       writeUInt(m, 1);
                                   }}),
    [](const testing::TestParamInfo<BadMessageCase>& info) { return info.param.name; });

// ---- the root object and objects that are being destroyed ------------------------------

// A call: its class, then the UIDs of its target and of its object argument.
void writeCall(Packet& message, uint32_t classHash, std::vector<uint32_t> uids) {
    writeCode(message, NetRole::RPCCALL);
    writeClass(message, RuntimeClassManager::getInstance()->findByHash(classHash));
    for (uint32_t uid : uids) writeUInt(message, uid);
}

void writeSpawnNamed(Packet& message, RuntimeClass* runtimeClass, uint32_t uid) {
    writeCode(message, NetRole::SPAWNNAMED);
    writeClass(message, runtimeClass);
    writeUInt(message, uid);
}

int liveObjects() {
    return JEX->_allObjects.countChildren();
}

// The client holds root -> a -> b, and a registered object with no parent.
class RootGuardTest : public ReplicationTest {
public:
    RootGuardTest() {
        a = spawnOnServer(serverRoot);
        b = spawnOnServer(a);
        as(server.get(), [&] { server->registerObject(loose, 0); });
        EXPECT_TRUE(deliver(server.get(), client.get()));
        clientLoose = onClient(loose);
    }
    ~RootGuardTest() override {
        as(server.get(), [&] { server->unregisterObject(loose); });
        delete loose;
    }

    // The client's b holds the loose object outside the tree from now on.
    void rejoin() {
        TwoRoles::rejoin();
        clientLoose = onClient(loose);
    }

    void holdLooseByB() {
        auto* holder = static_cast<TestObject*>(onClient(b));
        as(client.get(), [&] { ASSERT_TRUE(holder->held.hold(clientLoose)); });
    }

    uint32_t uidOf(const JexBase* object) const { return static_cast<uint32_t>(object->objectUID); }

    // The parent UID of every registered object of the client: -1 for the
    // role, 0 for none.
    std::map<int32_t, int32_t> clientParents() const {
        std::map<int32_t, int32_t> parents;
        for (const auto& entry : client->objectMap) {
            auto* parent = dynamic_cast<JexBase*>(entry.second->_parent);
            parents[entry.first] = parent ? parent->objectUID : 0;
        }
        return parents;
    }

    TestObject* a = nullptr;
    TestObject* b = nullptr;
    TestObject* loose = new TestObject;
    JexBase* clientLoose = nullptr;
};

struct RootGuardCase {
    std::string name;
    // Puts the client's root under the loose object first: no message can
    // make that state, but nothing may rely on that.
    bool rootUnderLoose;
    void (*write)(RootGuardTest& t, Packet& message);

    friend void PrintTo(const RootGuardCase& c, std::ostream* out) { *out << c.name; }
};

class RootGuardCaseTest : public RootGuardTest,
                          public testing::WithParamInterface<RootGuardCase> {};

TEST_P(RootGuardCaseTest, MessageIsDroppedAndTheObjectSpaceStaysAsItWas) {
    if (GetParam().rootUnderLoose) {
        client->unlinkChild(clientRoot);
        clientLoose->addLast(clientRoot);
    }
    Packet message(Packet::NETWORK, 256);
    GetParam().write(*this, message);
    const auto objects = client->objectMap;
    const auto parents = clientParents();
    const int live = liveObjects();
    message.rewindToRead();
    EXPECT_FALSE(receive(client.get(), message));
    EXPECT_EQ(objects, client->objectMap);
    EXPECT_EQ(parents, clientParents());
    EXPECT_EQ(live, liveObjects());
    EXPECT_EQ(clientRoot, client->root);
    EXPECT_EQ(GetParam().rootUnderLoose ? static_cast<BasicLink*>(clientLoose) : client.get(),
              clientRoot->_parent);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, RootGuardCaseTest,
    testing::Values(RootGuardCase{"moveTheRootUnderAnObject", false,
                                  [](RootGuardTest& t, Packet& m) {
                                      writeCall(m, kAddChild, {t.uidOf(t.loose), 1});
                                  }},
                    RootGuardCase{"moveTheRootThenReleaseItsNewParentsChildren", false,
                                  [](RootGuardTest& t, Packet& m) {
                                      writeCall(m, kAddChild, {t.uidOf(t.loose), 1});
                                      writeCall(m, kReleaseChildren, {t.uidOf(t.loose)});
                                  }},
                    RootGuardCase{"releaseTheChildrenOfAnObjectHoldingTheRoot", true,
                                  [](RootGuardTest& t, Packet& m) {
                                      writeCall(m, kReleaseChildren, {t.uidOf(t.loose)});
                                  }},
                    RootGuardCase{"deleteAnObjectHoldingTheRoot", true,
                                  [](RootGuardTest& t, Packet& m) {
                                      writeCall(m, kDeleteObject, {1, t.uidOf(t.loose)});
                                  }},
                    RootGuardCase{"takeTheRootOutOfItsParent", true,
                                  [](RootGuardTest& t, Packet& m) {
                                      writeCall(m, kRemoveChild, {t.uidOf(t.loose), 1});
                                  }}),
    [](const testing::TestParamInfo<RootGuardCase>& info) { return info.param.name; });

// A TestObject's whole state: no children, then its value.
void writeTestObjectState(Packet& message, uint32_t uid, std::vector<uint32_t> children,
                          int value) {
    writeCode(message, NetRole::COPYOBJ);
    writeUInt(message, uid);
    bool hasChildren = !children.empty();
    message.doBool(hasChildren);
    children.push_back(0);
    for (uint32_t child : children) writeUInt(message, child);
    message.doInt(value);
}

// An object takes one state, in the message that made it: a later copy, whole
// or cut short, would overwrite what the game already relies on.
TEST_F(RootGuardTest, AStateCopyOfAnObjectThatHasItsStateLeavesItAsItWas) {
    for (bool whole : {true, false}) {
        rejoin();
        auto* clientA = static_cast<TestObject*>(onClient(a));
        const int value = clientA->value;
        Packet message(Packet::NETWORK, 64);
        if (whole) {
            writeTestObjectState(message, uidOf(a), {}, value + 1);
        } else {
            writeCode(message, NetRole::COPYOBJ);
            writeUInt(message, uidOf(a));
        }
        message.rewindToRead();
        EXPECT_FALSE(receive(client.get(), message));
        EXPECT_EQ(value, clientA->value);
        EXPECT_EQ(clientA, onClient(b)->_parent);
    }
    // The state of an object that the same message made is taken.
    rejoin();
    Packet made(Packet::NETWORK, 64);
    writeSpawnNamed(made, &TestObject::classInfo, 9000);
    writeTestObjectState(made, 9000, {}, 77);
    made.rewindToRead();
    EXPECT_TRUE(receive(client.get(), made));
    EXPECT_EQ(77, static_cast<TestObject*>(client->findObject(9000))->value);
}

// The first copy of an object that the message made, failing part-way,
// leaves the object as if it had never been copied: the children its list
// adopted go back, the child a call gave it before stays, and it was not
// replicated.
TEST_F(RootGuardTest, AFailedFirstCopyLeavesTheNewObjectAsMade) {
    Packet message(Packet::NETWORK, 64);
    for (uint32_t uid : {9000u, 9001u, 9002u})
        writeSpawnNamed(message, &TestObject::classInfo, uid);
    writeCall(message, kAddChild, {9000, 9002});
    // After 9001 the list names the root, which no copy may adopt.
    writeTestObjectState(message, 9000, {9001, 1}, 5);
    message.rewindToRead();
    EXPECT_FALSE(receive(client.get(), message));
    auto* made = static_cast<TestObject*>(client->findObject(9000));
    EXPECT_EQ(nullptr, client->findObject(9001)->_parent);
    EXPECT_EQ(made, client->findObject(9002)->_parent);
    EXPECT_EQ(made->_firstChild, made->_lastChild);
    EXPECT_EQ(0, made->postReplicates);
    EXPECT_EQ(clientRoot, client->root);
}

// Its owner deletes it: adopted into the tree, it would be deleted twice.
TEST_F(RootGuardTest, AnObjectHeldOutsideTheTreeIsNeverAdopted) {
    holdLooseByB();
    Packet call(Packet::NETWORK, 64);
    writeCall(call, kAddChild, {uidOf(a), uidOf(loose)});
    Packet copy(Packet::NETWORK, 64);
    writeSpawnNamed(copy, &TestObject::classInfo, 9000);
    writeTestObjectState(copy, 9000, {uidOf(loose)}, 0);
    for (Packet* message : {&call, &copy}) {
        message->rewindToRead();
        EXPECT_FALSE(receive(client.get(), *message));
        EXPECT_EQ(nullptr, clientLoose->_parent);
    }
}

// The loose object is held outside the tree by b: b, a above it and the root
// own it. Adopting any of them under the loose object, or under an object
// below it, would make ownership run in a loop, and the objects would delete
// each other twice. What the held object takes in from elsewhere it keeps.
TEST_F(RootGuardTest, AnObjectNeverAdoptsAnObjectThatOwnsIt) {
    // A client that joined, with the loose object held and an object below it.
    auto prepare = [this] {
        rejoin();
        holdLooseByB();
        Packet made(Packet::NETWORK, 64);
        for (uint32_t uid : {9000u, 9001u}) writeSpawnNamed(made, &TestObject::classInfo, uid);
        writeCall(made, kAddChild, {uidOf(loose), 9000});
        made.rewindToRead();
        EXPECT_TRUE(receive(client.get(), made));
        EXPECT_EQ(clientLoose, client->findObject(9000)->_parent);
    };
    for (uint32_t parent : {uidOf(loose), 9000u}) {
        for (uint32_t owner : {uidOf(b), uidOf(a)}) {
            prepare();
            const auto parents = clientParents();
            Packet message(Packet::NETWORK, 64);
            writeCall(message, kAddChild, {parent, owner});
            message.rewindToRead();
            EXPECT_FALSE(receive(client.get(), message)) << parent << " adopting " << owner;
            EXPECT_EQ(parents, clientParents());
        }
    }
    prepare();
    JexBase* below = client->findObject(9000);
    Packet elsewhere(Packet::NETWORK, 64);
    writeCall(elsewhere, kAddChild, {9000, 9001});
    elsewhere.rewindToRead();
    EXPECT_TRUE(receive(client.get(), elsewhere));
    EXPECT_EQ(below, client->findObject(9001)->_parent);
}

TEST_F(RootGuardTest, ReleasingTheRootsChildrenIsStillAllowed) {
    Packet message(Packet::NETWORK, 64);
    writeCall(message, kReleaseChildren, {1});
    message.rewindToRead();
    EXPECT_TRUE(receive(client.get(), message));
    EXPECT_EQ(nullptr, clientRoot->_firstChild);
    EXPECT_EQ(nullptr, client->tryFindObject(b->objectUID));
    EXPECT_EQ(clientLoose, client->tryFindObject(loose->objectUID));
}

TEST_F(RootGuardTest, LocalCodeMovingTheRootIsFatal) {
    as(server.get(), [&] {
        EXPECT_FATAL(loose->addChild(serverRoot), "Refused moving the root object\\.");
        EXPECT_FATAL(serverRoot->release(), "Refused releasing the root object\\.");
    });
}

// Its destructor asks its parent to release every child while it is itself
// being destroyed, once a role is current.
class Clinger : public JexBase {
    JEX_DECLARE_CLASS()

public:
    ~Clinger() override {
        if (JexNetwork::currentRole() && parentObject()) parentObject()->releaseChildren();
    }
};
JEX_REGISTER_CLASS_BY_HASH(Clinger, 0x7e570106u, JexBase, Creation::SENT);

// A deletion that a message asks for waits for the message's end, and the
// object leaves its parent's list at once: by the time its destructor runs,
// it no longer reaches its former siblings.
TEST_F(RootGuardTest, AnObjectBeingDestroyedNoLongerReachesItsFormerSiblings) {
    Packet message(Packet::NETWORK, 64);
    writeSpawnNamed(message, &Clinger::classInfo, 9000);
    writeCall(message, kAddChild, {uidOf(a), 9000});
    writeCall(message, kDeleteObject, {1, 9000});
    message.rewindToRead();
    EXPECT_TRUE(receive(client.get(), message));
    // The clinger went; its sibling stayed.
    EXPECT_EQ(nullptr, client->tryFindObject(9000));
    EXPECT_EQ(onClient(a), onClient(b)->_parent);
}

TEST_F(RootGuardTest, DeletingTheRootLocallyTakesItsTreeWithoutCallingItBack) {
    const int uidB = b->objectUID;
    as(client.get(), [&] {
        client->unregisterObject(clientRoot);
        EXPECT_EQ(nullptr, client->root);
        delete clientRoot;
    });
    EXPECT_EQ(nullptr, client->tryFindObject(uidB));
    EXPECT_EQ((std::unordered_map<int32_t, JexBase*>{{loose->objectUID, clientLoose}}),
              client->objectMap);
}

// ---- what goes with a released object ---------------------------------------------------

// Below the released a, b goes with it: taken out of the subtree, it would
// outlive it, registered and owned by nobody.
TEST_F(RootGuardTest, AGoingObjectStaysInTheSubtreeThatEndsIt) {
    TestObject* c = spawnOnServer(b);
    ASSERT_TRUE(deliver(server.get(), client.get()));
    Packet message(Packet::NETWORK, 64);
    writeCall(message, kDeleteObject, {1, uidOf(a)});
    writeCall(message, kRemoveChild, {uidOf(b), uidOf(c)});
    message.rewindToRead();
    const int live = liveObjects();
    EXPECT_TRUE(receive(client.get(), message));
    EXPECT_EQ(nullptr, client->tryFindObject(uidOf(c)));
    EXPECT_EQ(live - 3, liveObjects());
}

// A body that releases its target and then gives it a new part: the part
// goes along with the target when it is freed.
TEST_F(RootGuardTest, APartAddedToAReleasedObjectGoesWithIt) {
    EveryPeerCall::nested = [](JexBase* target, int) {
        NetRole* role = JexNetwork::currentRole();
        if (!role->isClient()) return;
        static_cast<RootObject*>(role->root)->netDeleteObject(target);
        target->addChild(new JexBase);
    };
    Packet message(Packet::NETWORK, 64);
    writeCode(message, NetRole::RPCCALL);
    writeClass(message, &EveryPeerCall::classInfo);
    EveryPeerCall(onClient(a), 1).serialize(message);
    message.rewindToRead();
    const int live = liveObjects();
    EXPECT_TRUE(receive(client.get(), message));
    EXPECT_EQ(nullptr, client->tryFindObject(uidOf(a)));
    EXPECT_EQ(live - 2, liveObjects());
}

// Counts its deletions.
class Counted : public TestObject {
public:
    ~Counted() override { ++deleted; }
    static inline int deleted = 0;
};

// What the game registered on the client and a message took out of the tree
// has no owner left: the session's end frees it.
TEST_F(RootGuardTest, WhatAMessageTookOutOfTheTreeGoesWithTheSession) {
    Counted::deleted = 0;
    auto* made = new Counted;
    as(client.get(), [&] {
        client->registerObject(made, 9000);
        clientRoot->addChild(made);
    });
    Packet message(Packet::NETWORK, 64);
    writeCall(message, kRemoveChild, {1, 9000});
    message.rewindToRead();
    EXPECT_TRUE(receive(client.get(), message));
    EXPECT_EQ(nullptr, made->_parent);
    client.reset();
    EXPECT_EQ(1, Counted::deleted);
}

// The server ends a while a message runs, then its game names a in calls:
// the deletion has gone out, so a call on a stays on the server and a call
// naming it names nobody. The client takes all of it.
TEST_F(RootGuardTest, CallsNamingAReleasedObjectNameNobody) {
    const uint32_t uidA = uidOf(a);
    as(server.get(), [&] {
        ReleaseQueue::Scope executing(server->releaseQueue);
        serverRoot->netDeleteObject(a);
        ASSERT_FALSE(a->isValidUID());
        EveryPeerCall(a, 5).call();
        serverRoot->netAddChild(a);
    });
    EXPECT_TRUE(deliver(server.get(), client.get()));
    EXPECT_EQ((std::vector<std::string>{"S5sc"}), bodyLog);
    EXPECT_EQ(nullptr, client->tryFindObject(uidA));
}

TEST_F(ReplicationTest, RoleWithoutRootRefusesCallsThatNeedOne) {
    // A root object that is not the role's root, which no message can make:
    // the target of a deletion's call.
    TestRoot otherRoot;
    NetRole bare(false);
    as(&bare, [&] { bare.registerObject(&otherRoot, 12); });
    Packet objects(Packet::NETWORK, 64);
    writeSpawnNamed(objects, &TestObject::classInfo, 10);
    writeSpawnNamed(objects, &TestObject::classInfo, 11);
    writeCall(objects, kAddChild, {10, 11});
    objects.rewindToRead();
    ASSERT_TRUE(receive(&bare, objects));

    for (uint32_t hash : {kReleaseChildren, kDeleteObject}) {
        Packet message(Packet::NETWORK, 64);
        if (hash == kReleaseChildren) writeCall(message, hash, {10});
        if (hash == kDeleteObject) writeCall(message, hash, {12, 10});
        message.rewindToRead();
        EXPECT_FALSE(receive(&bare, message)) << std::hex << hash;
        EXPECT_EQ(3u, bare.objectMap.size());
        EXPECT_EQ(bare.tryFindObject(10), bare.tryFindObject(11)->_parent);
    }
    // Only a RootObject becomes the root.
    Packet plainRoot(Packet::NETWORK, 64);
    writeSpawnNamed(plainRoot, &TestObject::classInfo, 1);
    plainRoot.rewindToRead();
    EXPECT_FALSE(receive(&bare, plainRoot));
    EXPECT_EQ(nullptr, bare.root);
}

TEST_F(ReplicationTest, SpawnWhoseNextUIDIsUnusableIsDropped) {
    TestObject* a = spawnOnServer(serverRoot);
    ASSERT_TRUE(deliver(server.get(), client.get()));
    for (int32_t next : {a->objectUID, 1, 0, INT32_MAX}) {
        client->nextObjectUID = next;
        Packet message(Packet::NETWORK, 16);
        writeCode(message, NetRole::SPAWNOBJ);
        writeClass(message, &TestObject::classInfo);
        message.rewindToRead();
        const auto objects = client->objectMap;
        const int live = liveObjects();
        EXPECT_FALSE(receive(client.get(), message)) << next;
        EXPECT_EQ(objects, client->objectMap) << next;
        EXPECT_EQ(live, liveObjects()) << next;
    }
}

// A body's own object takes the next object UID. When a server's named spawn
// took that UID, or the counter stands at the last one, the object goes at
// once (freed when the message ends) and the message is refused: the
// counter stays, and every registered object keeps a UID of its own.
TEST_F(ReplicationTest, ABodyGetsNoObjectUnderATakenOrTheLastUID) {
    EveryPeerCall::nested = [](JexBase* target, int) {
        auto* made = new TestObject;
        JexNetwork::currentRole()->registerObject(made, 0);
        target->addChild(made);
    };
    for (const bool bLast : {false, true}) {
        SCOPED_TRACE(bLast ? "the last UID" : "a UID that a named spawn took");
        if (bLast) client->nextObjectUID = INT32_MAX;
        const int32_t next = client->nextObjectUID;
        Packet message(Packet::NETWORK, 64);
        if (!bLast) writeSpawnNamed(message, &TestObject::classInfo, static_cast<uint32_t>(next));
        writeCall(message, EveryPeerCall::classInfo.hash, {1, 0});
        message.rewindToRead();
        const int children = clientRoot->countChildren();
        const int live = liveObjects();
        EXPECT_FALSE(receive(client.get(), message));
        EXPECT_EQ(next, client->nextObjectUID);
        EXPECT_EQ(children, clientRoot->countChildren());
        EXPECT_EQ(live + (bLast ? 0 : 1), liveObjects());
        for (const auto& [uid, object] : client->objectMap) EXPECT_EQ(uid, object->objectUID);
    }
}

// A holder that takes what it makes into its keeping before registering it
// uses it right after, as an enemy its motion: the object that no UID was
// left for stays in its keeping, out of the game, until the message ends.
TEST_F(ReplicationTest, ABodyGoesOnWithWhatItHeldWhenNoUIDWasLeftForIt) {
    TestObject* holder = spawnOnServer(serverRoot);
    ASSERT_TRUE(deliver(server.get(), client.get()));
    EveryPeerCall::nested = [](JexBase* target, int) {
        auto* keeper = static_cast<TestObject*>(target);
        auto* made = new TestObject;
        keeper->held.hold(made);
        JexNetwork::currentRole()->registerObject(made, 0);
        static_cast<TestObject*>(keeper->held.get())->value = 7;
        EXPECT_TRUE(made->isDying());
    };
    const int32_t next = client->nextObjectUID;
    Packet message(Packet::NETWORK, 64);
    writeSpawnNamed(message, &TestObject::classInfo, static_cast<uint32_t>(next));
    writeCall(message, EveryPeerCall::classInfo.hash,
              {static_cast<uint32_t>(holder->objectUID), 0});
    message.rewindToRead();
    const int live = liveObjects();
    EXPECT_FALSE(receive(client.get(), message));
    EXPECT_EQ(nullptr, static_cast<TestObject*>(onClient(holder))->held.get());
    EXPECT_EQ(live + 1, liveObjects());
}

// The role's own play (here a tick on the server) that finds no UID left
// loses the object it made the same way; code that makes one outside any
// tick or message is at fault.
class UIDMaker : public JexBase {
public:
    void updateState(double, double) override {
        if (bMade) return;
        bMade = true;
        auto* made = new TestObject;
        JexNetwork::currentRole()->registerObject(made, 0);
        addChild(made);
    }
    bool bMade = false;
};

TEST_F(ReplicationTest, ARoleThatUsedEveryUIDDropsWhatItMakesInATick) {
    auto* maker = new UIDMaker;
    serverRoot->addChild(maker);
    server->nextObjectUID = INT32_MAX;
    const auto objects = server->objectMap;
    const int live = liveObjects();
    as(server.get(), [&] { server->tick(0.0, 0.05); });
    EXPECT_TRUE(maker->bMade);
    EXPECT_EQ(objects, server->objectMap);
    EXPECT_EQ(live, liveObjects());
    EXPECT_EQ(0, maker->countChildren());
    EXPECT_FATAL(as(server.get(), [&] { server->registerObject(new TestObject, 0); }),
                 "No object UID is left to give.");
}

// The counter a state may set: a UID that it can hand out, above every
// registered one.
TEST_F(ReplicationTest, AStateMayMoveTheCounterOnlyAboveEveryRegisteredUID) {
    TestObject* a = spawnOnServer(serverRoot);
    const uint32_t highest = static_cast<uint32_t>(a->objectUID);
    const struct {
        uint32_t next;
        bool bMay;
    } cases[] = {
        {0, false},           {1, false},           {2, false},
        {highest, false},     {highest + 1, true},  {0x7ffffffeu, true},
        {0x7fffffffu, false}, {0x80000000u, false}, {0xffffffffu, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.bMay, server->mayCountFrom(c.next)) << c.next;
}

TEST_F(ReplicationTest, DestroyingARoleLeavesNothingBehind) {
    const int live = liveObjects();
    std::unique_ptr<NetRole> late = join();
    {
        Packet message(Packet::NETWORK, 64);
        writeCode(message, NetRole::SPAWNOBJ);
        writeClass(message, &TestObject::classInfo);
        writeSpawnNamed(message, &TestObject::classInfo, 9000);
        writeCall(message, kAddChild, {1, 9000});
        message.rewindToRead();
        ASSERT_TRUE(receive(late.get(), message));
    }
    EXPECT_GT(liveObjects(), live);

    const auto serverObjects = server->objectMap;
    THEROLE = server.get();
    late.reset();
    // The server, current meanwhile, heard nothing of it.
    EXPECT_EQ(server.get(), THEROLE);
    EXPECT_EQ(0, server->commandPacket.getLength());
    EXPECT_EQ(serverObjects, server->objectMap);
    EXPECT_EQ(live, liveObjects());

    // A role that is current when it goes stops being current.
    late = join();
    THEROLE = late.get();
    late.reset();
    EXPECT_EQ(nullptr, THEROLE);
}

// ---- references ------------------------------------------------------------------------

// Counts the cleared-reference events it receives.
class Holder : public JexBase {
public:
    bool onEvent(PointerEvent& event) override {
        if (event.type == PointerEvent::REFERENCE_CLEARED) cleared.push_back(event.param2);
        return true;
    }
    std::vector<uintptr_t> cleared;
};

TEST_F(ReplicationTest, ReferencesFollowTheirTargetAndTellTheirHolder) {
    Holder holder;
    ObjectRef first(&holder), second(&holder);
    auto* a = new JexBase;
    JexBase b;
    first.set(a);
    first.set(&b);  // moved, not cleared
    EXPECT_TRUE(holder.cleared.empty());
    EXPECT_EQ(nullptr, a->_referrers._firstChild);
    first.set(a);
    second.set(a);
    delete a;
    EXPECT_EQ(nullptr, first._target);
    EXPECT_EQ(nullptr, second._target);
    EXPECT_EQ((std::vector<uintptr_t>{reinterpret_cast<uintptr_t>(&first),
                                      reinterpret_cast<uintptr_t>(&second)}),
              holder.cleared);
    first.set(nullptr);  // already null: nobody is told
    EXPECT_EQ(2u, holder.cleared.size());
}

TEST_F(ReplicationTest, ReferenceClearsWhenItsTargetIsDeletedOnEveryPeer) {
    TestObject* a = spawnOnServer(serverRoot);
    ASSERT_TRUE(deliver(server.get(), client.get()));
    Holder holder;
    ObjectRef ref(&holder);
    ref.set(onClient(a));
    as(server.get(), [&] { a->release(); });
    ASSERT_TRUE(deliver(server.get(), client.get()));
    EXPECT_EQ(nullptr, ref._target);
    EXPECT_EQ(1u, holder.cleared.size());
}

TEST_F(ReplicationTest, ReferenceTravelsAsItsTargetsUID) {
    TestObject* a = spawnOnServer(serverRoot);
    ASSERT_TRUE(deliver(server.get(), client.get()));
    Holder holder;
    ObjectRefTo<TestObject> sent(&holder), received(&holder);
    sent.set(a);
    Packet packet(Packet::NETWORK, 16);
    as(server.get(), [&] { sent.serialize(packet); });
    sent.set(nullptr);
    as(server.get(), [&] { sent.serialize(packet); });
    packet.rewindToRead();
    as(client.get(), [&] {
        received.serialize(packet);
        EXPECT_EQ(onClient(a), received.get());
        received.serialize(packet);  // null: cleared and told
    });
    EXPECT_EQ(nullptr, received.get());
    EXPECT_FALSE(packet.failed());
    EXPECT_EQ(2u, holder.cleared.size());
}

TEST_F(ReplicationTest, TypedReferenceRefusesATargetOfAnotherClass) {
    Holder holder;
    ObjectRefTo<TestObject> ref(&holder);
    Packet packet(Packet::NETWORK, 16);
    uint32_t rootUID = 1;
    packet.doUInt(rootUID);
    packet.rewindToRead();
    as(client.get(), [&] { ref.serialize(packet); });
    EXPECT_EQ(nullptr, ref.get());
    EXPECT_TRUE(packet.failed());
}

// ---- what a peer may make a role hold ------------------------------------------------

// A call whose body makes its target hold its object argument outside the
// tree, as a game's holder takes an object from a message.
class HoldCall : public RPC {
    JEX_DECLARE_CLASS()

public:
    HoldCall() : RPC(3) {}
    void serialize(Packet& packet) override {
        serializeTarget(packet, target);
        packet.doObject(object);
    }
    void execute() override {
        if (auto* holder = dynamic_cast<TestObject*>(target)) holder->held.hold(object);
    }
    const JexBase* targetObject() const override { return target; }

    JexBase* target = nullptr;
    JexBase* object = nullptr;
};
JEX_REGISTER_CLASS_BY_HASH(HoldCall, 0x7e570107u, RPC, Creation::CALL);

// A way that a message links each of a chain's objects under the one before
// it; uids[0] is the chain's head.
struct ChainCase {
    std::string name;
    void (*link)(Packet& message, const std::vector<uint32_t>& uids);

    friend void PrintTo(const ChainCase& c, std::ostream* out) { *out << c.name; }
};

class ChainTest : public ReplicationTest, public testing::WithParamInterface<ChainCase> {};

// A chain twice as long as the depth bound, made and linked in one message
// and then hung under the root: the message is taken down to the bound
// itself and refused where the next level would pass it.
TEST_P(ChainTest, StopsAtTheDepthBound) {
    std::vector<uint32_t> uids;
    for (uint32_t i = 0; i < 2 * PeerBounds::MOST_TREE_DEPTH; ++i) uids.push_back(9000 + i);
    Packet message(Packet::NETWORK, 4096);
    for (uint32_t uid : uids) writeSpawnNamed(message, &TestObject::classInfo, uid);
    GetParam().link(message, uids);
    writeCall(message, kAddChild, {1, uids.front()});
    message.rewindToRead();
    EXPECT_FALSE(receive(client.get(), message));
    EXPECT_EQ(PeerBounds::MOST_TREE_DEPTH, deepestOf(*client));
    // Linking stays possible where it keeps within the bound, for a client
    // of an honest server.
    rejoin();
    Packet shallow(Packet::NETWORK, 64);
    writeSpawnNamed(shallow, &TestObject::classInfo, 20000);
    writeCall(shallow, kAddChild, {1, 20000});
    shallow.rewindToRead();
    EXPECT_TRUE(receive(client.get(), shallow));
}

INSTANTIATE_TEST_SUITE_P(
    Links, ChainTest,
    testing::Values(
        // Each state names the next object as its child, in UID order, as a
        // full state or a recording holds them.
        ChainCase{"stateCopiesFromTheHead",
                  [](Packet& m, const std::vector<uint32_t>& uids) {
                      for (size_t i = 0; i + 1 < uids.size(); ++i)
                          writeTestObjectState(m, uids[i], {uids[i + 1]}, 0);
                  }},
        ChainCase{"stateCopiesFromTheTail",
                  [](Packet& m, const std::vector<uint32_t>& uids) {
                      for (size_t i = uids.size() - 1; i-- > 0;)
                          writeTestObjectState(m, uids[i], {uids[i + 1]}, 0);
                  }},
        // The head under the root first, then each object under the one
        // before it.
        ChainCase{"addChildCalls",
                  [](Packet& m, const std::vector<uint32_t>& uids) {
                      writeCall(m, kAddChild, {1, uids[0]});
                      for (size_t i = 0; i + 1 < uids.size(); ++i)
                          writeCall(m, kAddChild, {uids[i], uids[i + 1]});
                  }},
        // Each object held outside the tree by the one before it.
        ChainCase{"holdsFromTheHead",
                  [](Packet& m, const std::vector<uint32_t>& uids) {
                      for (size_t i = 0; i + 1 < uids.size(); ++i)
                          writeCall(m, HoldCall::classInfo.hash, {uids[i], uids[i + 1]});
                  }},
        ChainCase{"holdsFromTheTail",
                  [](Packet& m, const std::vector<uint32_t>& uids) {
                      for (size_t i = uids.size() - 1; i-- > 0;)
                          writeCall(m, HoldCall::classInfo.hash, {uids[i], uids[i + 1]});
                  }}),
    [](const testing::TestParamInfo<ChainCase>& info) { return info.param.name; });

// A message of spawns that makes the client hold more engine objects than
// the bound is refused between two commands, once it holds more, and the
// client leaves the game as it would a lost server: the next message of that
// server runs no command. What the server and the rest of the program hold
// counts for nothing there.
TEST_F(ReplicationTest, AMessagePastTheEngineObjectBoundIsRefusedAndTheClientLeaves) {
    const int64_t before = client->heldCost()->objects;
    std::vector<std::unique_ptr<JexBase>> elsewhere(200);
    for (NetRole* role : {server.get(), static_cast<NetRole*>(nullptr)}) {
        THEROLE = role;
        for (size_t i = 0; i < elsewhere.size() / 2; ++i)
            elsewhere[i + (role ? 0 : elsewhere.size() / 2)] = std::make_unique<JexBase>();
    }
    EXPECT_EQ(before, client->heldCost()->objects);
    const int spawns = PeerBounds::MOST_HELD_OBJECTS - int(before) + 100;
    Packet message(Packet::NETWORK, 3 * spawns);
    for (int i = 0; i < spawns; ++i) {
        writeCode(message, NetRole::SPAWNOBJ);
        writeClass(message, &TestObject::classInfo);
    }
    message.rewindToRead();
    EXPECT_FALSE(receive(client.get(), message));
    EXPECT_EQ(PeerBounds::MOST_HELD_OBJECTS + 1, client->heldCost()->objects);
    EXPECT_EQ(NetRole::QUIT_DISCONNECTED, client->quitReason);
    EXPECT_EQ(0, client->getNodeCount());
    const auto objects = client->objectMap;
    Packet next(Packet::NETWORK, 64);
    writeSpawnNamed(next, &TestObject::classInfo, 9000);
    next.rewindToRead();
    EXPECT_FALSE(receive(client.get(), next));
    EXPECT_EQ(objects, client->objectMap);
}

// An engine object built of parts, as the game's are: engine objects as its
// members, and a child that it makes for itself.
class Assembly : public JexBase {
    JEX_DECLARE_CLASS()

public:
    Assembly() { addChild(new JexBase); }

    // Itself, its members and its child.
    static constexpr int OBJECTS = 5;
    JexBase parts[3];
};
JEX_REGISTER_CLASS_BY_HASH(Assembly, 0x7e570108u, JexBase, Creation::SENT);

// A message's object counts as every engine object it is, its members
// included, and as the bytes it allocates, until a later message deletes it:
// each of them ticks and draws.
TEST_F(ReplicationTest, AnObjectCountsWithItsMembersUntilItGoes) {
    const HeldCost& held = *client->heldCost();
    const int64_t objects = held.objects;
    const int64_t bytes = held.bytes;
    Packet spawn(Packet::NETWORK, 64);
    writeSpawnNamed(spawn, &Assembly::classInfo, 9000);
    spawn.rewindToRead();
    ASSERT_TRUE(receive(client.get(), spawn));
    EXPECT_EQ(objects + Assembly::OBJECTS, held.objects);
    EXPECT_EQ(bytes + int64_t(sizeof(Assembly) + sizeof(JexBase)), held.bytes);

    Packet removal(Packet::NETWORK, 64);
    writeCall(removal, kDeleteObject, {1, 9000});
    removal.rewindToRead();
    ASSERT_TRUE(receive(client.get(), removal));
    EXPECT_EQ(nullptr, client->tryFindObject(9000));
    EXPECT_EQ(objects, held.objects);
    EXPECT_EQ(bytes, held.bytes);
}

// ---- what a peer's messages may make a role send ------------------------------------------

// A client's requests whose body on the server sends two calls to every
// client, as a chat line sends the line and the ship's speech: the largest
// message of them would make the server write twice a packet's worth.
class ClientShareTest : public ReplicationTest {
protected:
    ClientShareTest() {
        RequestCall::nested = [](JexBase* target, int value) {
            if (!JexNetwork::currentRole()->isServer) return;
            for (int i = 0; i < 2; ++i) ClientCall(target, value).call();
        };
        Packet datagram(Packet::NETWORK, 0);
        as(server.get(), [&] { sender = server->createNode(&datagram, "client"); });
    }
    ~ClientShareTest() override { RequestCall::nested = nullptr; }

    // Requests of the client's in a message of their own from its node.
    std::unique_ptr<Packet> requests(int count) {
        auto message = std::make_unique<Packet>(Packet::NETWORK, Node::MAX_MESSAGE_BYTES);
        as(client.get(), [&] {
            RequestCall call(clientRoot, 1);
            for (int i = 0; i < count; ++i) client->writeRPC(&call, message.get());
        });
        message->rewindToRead();
        message->node = sender;
        return message;
    }

    // As many requests as the largest message holds.
    int requestsInAMessage() {
        Packet one(Packet::NETWORK, 64);
        as(client.get(), [&] {
            RequestCall call(clientRoot, 1);
            for (int i = 0; i < 4; ++i) client->writeRPC(&call, &one);
        });
        return Node::MAX_MESSAGE_BYTES / one.getLength() * 4;
    }

    // The bytes of the command packet that the server keeps for no client.
    static int sharedBytes() {
        return Packet::DEFAULT_CAPACITY - PeerBounds::LEAST_ROOM_FOR_OWN_WRITES;
    }

    Node* sender = nullptr;
};

// The largest message of requests, whole or cut into small messages that all
// come before the server sends its packet: once the client's messages have
// made the server write more than the client's share, the message is refused
// and the client dropped, the server's packet never fuller than the share.
TEST_F(ClientShareTest, AClientPastItsShareOfTheServersPacketIsDropped) {
    const int total = requestsInAMessage();
    for (const int messages : {1, 64}) {
        SCOPED_TRACE(messages);
        server->clearCommands();
        if (server->getNodeCount() == 0) {
            Packet datagram(Packet::NETWORK, 0);
            as(server.get(), [&] { sender = server->createNode(&datagram, "client"); });
        }
        int refused = 0;
        for (int i = 0; i < messages && server->getNodeCount() == 1; ++i) {
            std::unique_ptr<Packet> message = requests(total / messages);
            if (!receive(server.get(), *message)) ++refused;
        }
        EXPECT_EQ(1, refused);
        EXPECT_EQ(0, server->getNodeCount());
        EXPECT_LE(server->commandPacket.getLength(), sharedBytes());
    }
}

// A client's messages count from the server's last sending: a client that
// keeps within its share in every network period is never dropped.
TEST_F(ClientShareTest, TheShareStartsAfreshWithEverySending) {
    const int share = sharedBytes() - PeerBounds::MOST_BYTES_WRITTEN_BY_ONE_COMMAND;
    for (int period = 0; period < 4; ++period) {
        std::unique_ptr<Packet> message = requests(1);
        ASSERT_TRUE(receive(server.get(), *message));
        const int perRequest = server->commandPacket.getLength();
        message = requests(share / perRequest - 1);
        EXPECT_TRUE(receive(server.get(), *message)) << period;
        as(server.get(), [&] { server->flushCommands(); });
    }
    EXPECT_EQ(1, server->getNodeCount());
}

// A server's message whose calls make the client send twice a packet's worth
// of requests: the client's packet fails when full rather than stop the
// program, and the client leaves that game when it would send it.
TEST_F(ReplicationTest, AClientThatItsServerMakesSendPastItsPacketLeavesTheGame) {
    ClientCall::nested = [](JexBase* target, int value) {
        for (int i = 0; i < 2; ++i) RequestCall(target, value).call();
    };
    Packet message(Packet::NETWORK, Node::MAX_MESSAGE_BYTES);
    as(server.get(), [&] {
        ClientCall call(serverRoot, 1);
        while (message.getLength() < Node::MAX_MESSAGE_BYTES - 16)
            server->writeRPC(&call, &message);
    });
    message.rewindToRead();
    EXPECT_TRUE(receive(client.get(), message));
    ClientCall::nested = nullptr;
    EXPECT_TRUE(client->commandPacket.failed());
    as(client.get(), [&] { client->flushCommands(); });
    EXPECT_EQ(NetRole::QUIT_DISCONNECTED, client->quitReason);
    EXPECT_EQ(0, client->commandPacket.getLength());
    Packet next(Packet::NETWORK, 64);
    writeSpawnNamed(next, &TestObject::classInfo, 9000);
    next.rewindToRead();
    EXPECT_FALSE(receive(client.get(), next));
}

// Its destructor asks the object two levels up to release its children,
// while the object between them is being destroyed.
class Grasping : public JexBase {
public:
    ~Grasping() override {
        auto* parent = dynamic_cast<JexBase*>(_parent);
        auto* grandparent = parent ? dynamic_cast<JexBase*>(parent->_parent) : nullptr;
        if (JexNetwork::currentRole() && grandparent) grandparent->releaseChildren();
    }
};

// The server's own code deletes b, whose child asks a (which holds b) to
// release its children while b is being destroyed: b would be deleted a
// second time. The release is refused, as a fault of the program's own code.
TEST_F(RootGuardTest, ReleasingWhatHoldsAnObjectBeingDestroyedIsRefused) {
    as(server.get(), [&] {
        auto* grasping = new Grasping;
        server->registerObject(grasping, 0);
        b->addChild(grasping);
        EXPECT_FATAL(b->release(), "Refused releasing an object that is being destroyed\\.");
    });
}

}  // namespace
