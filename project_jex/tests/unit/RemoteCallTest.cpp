/*
 * Sends a replicated call between a server and a client role and checks its bytes, its
 * registration and where its body runs. A small turret class records each run with the role it ran
 * under, so the recorded lists show both the place and the number of runs. Hand-built messages go
 * in where a test needs arguments that an ordinary call would not produce. The last part checks
 * the argument encodings alone: which values they take, what they leave behind on refusal, and how
 * they describe themselves.
 */
#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/RemoteCall.h"
#include "support/EngineScope.h"
#include "support/PacketBytes.h"
#include "support/TwoRoles.h"

namespace {

// A game-like object with one replicated operation in the compact form.
class Turret : public JexBase {
    JEX_DECLARE_CLASS()

public:
    // Records role, heading, code and the wingman's id, for instance "S3:4:0" on the server with
    // no wingman. The role is looked up at the time of the run, so the body needs a current role.
    void local_aim(int32_t heading, uint32_t code, Turret* wingman) {
        NetRole* role = JexNetwork::currentRole();
        aims.push_back(std::string(role->isServer ? "S" : "C") + std::to_string(heading) + ":" +
                       std::to_string(code) + ":" +
                       std::to_string(wingman ? wingman->objectUID : 0));
    }

    std::vector<std::string> aims;
};
JEX_REGISTER_CLASS_HASHED(Turret, JexBase, Creation::SENT);

constexpr uint32_t kAimHash = 0x7e57a100u;
// The encodings stand in the order of the parameters of local_aim. The object encoding names the
// class an arriving object must have.
JEX_DECLARE_REMOTE_CALL(AimCall, RPC::ON_SERVER | RPC::ON_CLIENTS | RPC::CLIENT_MAY_CALL,
                        &Turret::local_aim, CallArg::Int, CallArg::Word, CallArg::Object<Turret>);
JEX_REGISTER_REMOTE_CALL(AimCall, kAimHash);

class RemoteCallTest : public TwoRoles {
protected:
    // Returns the server's turret. The client gets its own copy only with the next delivery, and
    // onClient finds it from this one.
    Turret* spawnTurret() {
        auto* turret = new Turret;
        as(server.get(), [&] {
            server->registerObject(turret, 0);
            serverRoot->netAddChild(turret);
        });
        return turret;
    }

    // The call's bytes: the target, then the arguments in order.
    PacketBytes argumentBytes(int32_t target, int32_t heading, uint32_t code, int32_t wingman) {
        Packet packet(Packet::NETWORK, 32);
        uint32_t uid = uint32_t(target);
        packet.doUInt(uid);
        packet.doInt(heading);
        // The word always takes four bytes, lowest first: 0xA1B2C3D4 is sent as D4 C3 B2 A1.
        uint8_t word[4] = {uint8_t(code), uint8_t(code >> 8), uint8_t(code >> 16),
                           uint8_t(code >> 24)};
        packet.doBytes(word, 4);
        // Objects travel as their ids, with 0 standing for none.
        uid = uint32_t(wingman);
        packet.doUInt(uid);
        return bytesOf(packet);
    }
};

TEST_F(RemoteCallTest, TravelsAsTargetThenArgumentsAndRunsItsBodyOnEveryPeer) {
    Turret* turret = spawnTurret();
    Turret* wingman = spawnTurret();
    // The client must have both turrets before the call arrives, since the call names them by id.
    ASSERT_TRUE(deliver(server.get(), client.get()));

    AimCall call(turret, -300, 0xA1B2C3D4u, wingman);
    Packet packet(Packet::NETWORK, 32);
    as(server.get(), [&] { call.serialize(packet); });
    EXPECT_EQ(argumentBytes(turret->objectUID, -300, 0xA1B2C3D4u, wingman->objectUID),
              bytesOf(packet));

    // The same arguments are now executed and not just written. One entry in each list proves that
    // the body ran once on either side.
    as(server.get(), [&] { AimCall(turret, -300, 0xA1B2C3D4u, wingman).executeEverywhere(); });
    ASSERT_TRUE(deliver(server.get(), client.get()));
    const std::string args =
        "-300:" + std::to_string(0xA1B2C3D4u) + ":" + std::to_string(wingman->objectUID);
    EXPECT_EQ(std::vector<std::string>{"S" + args}, turret->aims);
    EXPECT_EQ(std::vector<std::string>{"C" + args}, static_cast<Turret*>(onClient(turret))->aims);
}

TEST_F(RemoteCallTest, AnArgumentObjectOfAnotherClassDropsTheCall) {
    Turret* turret = spawnTurret();
    ASSERT_TRUE(deliver(server.get(), client.get()));
    // A call message naming the root, which is no turret, as the wingman.
    Packet message(Packet::NETWORK, 64);
    // A call message is a two-bit code, the id of the call's class and then the argument bytes.
    uint8_t code = NetRole::RPCCALL;
    message.doBits(code, 2);
    RuntimeClass* callClass = &AimCall::classInfo;
    message.doClassID(callClass);
    for (int b : argumentBytes(turret->objectUID, 1, 2, clientRoot->objectUID)) {
        uint8_t byte = uint8_t(b);
        message.doBytes(&byte, 1);
    }
    message.rewindToRead();
    EXPECT_FALSE(receive(client.get(), message));
    EXPECT_TRUE(static_cast<Turret*>(onClient(turret))->aims.empty());
}

// A role reads every call of a class into the same object: a call that
// fails to read between two good ones runs nowhere, and nothing of one call
// (the wingman) carries over into the next. A server reads its clients'
// calls so, and goes on after one that does not read (a client leaves a
// game whose message does not read).
TEST_F(RemoteCallTest, EachArrivingCallRunsWithItsOwnArgumentsOnly) {
    Turret* turret = spawnTurret();
    Turret* wingman = spawnTurret();
    auto receiveCall = [&](const PacketBytes& arguments) {
        Packet message(Packet::NETWORK, 64);
        uint8_t code = NetRole::RPCCALL;
        message.doBits(code, 2);
        RuntimeClass* callClass = &AimCall::classInfo;
        message.doClassID(callClass);
        for (int b : arguments) {
            uint8_t byte = uint8_t(b);
            message.doBytes(&byte, 1);
        }
        message.rewindToRead();
        return receive(server.get(), message);
    };
    EXPECT_TRUE(receiveCall(argumentBytes(turret->objectUID, 1, 2, wingman->objectUID)));
    // The root is no turret, so this call fails after its target and numbers have been read. None
    // of the 7s may show up in the results.
    EXPECT_FALSE(receiveCall(argumentBytes(turret->objectUID, 7, 7, serverRoot->objectUID)));
    // Names no wingman. Had the one from an earlier call stayed in the shared object, the last
    // entry would end in its id and not in 0.
    EXPECT_TRUE(receiveCall(argumentBytes(turret->objectUID, 3, 4, 0)));

    EXPECT_EQ((std::vector<std::string>{"S1:2:" + std::to_string(wingman->objectUID), "S3:4:0"}),
              turret->aims);
}

// The class is named after its hash, an underscore followed by the hex digits. The three flags of
// the declaration must also be set on an object created from the class alone.
TEST_F(RemoteCallTest, IsRegisteredUnderItsHashWithItsFlags) {
    RuntimeClass* found = RuntimeClassManager::getInstance()->findByHash(kAimHash);
    ASSERT_EQ(&AimCall::classInfo, found);
    EXPECT_EQ("_7e57a100", found->name);
    EXPECT_TRUE(found->isKindOf(&RPC::classInfo));
    std::unique_ptr<RPC> created(static_cast<RPC*>(found->create()));
    EXPECT_EQ(&AimCall::classInfo, created->getClass());
    EXPECT_TRUE(created->bOnServer && created->bOnClients && created->bClientMayCall);
}

// A call created from its class alone tells what it is written with.
TEST_F(RemoteCallTest, ReportsItsTargetClassAndArgumentKinds) {
    std::unique_ptr<RPC> created(static_cast<RPC*>(AimCall::classInfo.create()));
    EXPECT_EQ(&Turret::classInfo, created->targetClass());
    const std::vector<CallArgKind> kinds = created->argumentKinds();
    ASSERT_EQ(3u, kinds.size());
    EXPECT_EQ(CallArgKind::INT, kinds[0].encoding);
    EXPECT_EQ(CallArgKind::WORD, kinds[1].encoding);
    EXPECT_EQ(CallArgKind::OBJECT, kinds[2].encoding);
    EXPECT_EQ(&Turret::classInfo, kinds[2].objectClass);
    // The base class has no target class and no arguments to report.
    EXPECT_EQ(nullptr, RPC().targetClass());
    EXPECT_TRUE(RPC().argumentKinds().empty());
}

// The body runs on the client that asks and, after delivery, on the server. Both record the same
// wingman id, since the two copies of a turret share it.
TEST_F(RemoteCallTest, AClientMayAskTheServerForACallThatAllowsIt) {
    Turret* turret = spawnTurret();
    ASSERT_TRUE(deliver(server.get(), client.get()));
    auto* mine = static_cast<Turret*>(onClient(turret));
    as(client.get(), [&] { AimCall(mine, 5, 6, mine).executeEverywhere(); });
    ASSERT_TRUE(deliver(client.get(), server.get()));
    const std::string args = "5:6:" + std::to_string(turret->objectUID);
    EXPECT_EQ(std::vector<std::string>{"C" + args}, mine->aims);
    EXPECT_EQ(std::vector<std::string>{"S" + args}, turret->aims);
}

// The checked integer encodings: what a peer sends is read back when it is
// acceptable; anything else fails the packet and reads as the fallback.
bool isOdd(int32_t value) {
    // Compares with 0 and not with 1, because the remainder of a negative odd number is -1, as for
    // -3.
    return value % 2 != 0;
}

template <class Arg>
void expectReads(std::initializer_list<std::pair<int32_t, int32_t>> sentAndRead,
                 std::initializer_list<int32_t> refused, int32_t fallback) {
    // Sends the value as a plain int, so that values the encoding refuses reach it as well. Each
    // call has its own packet, so one failure cannot spill into the next reading.
    auto read = [](int32_t sent, bool& bFailed) {
        Packet packet(0, -1);
        packet.doInt(sent);
        packet.rewindToRead();
        // A start value that no case expects, so a fallback that was never stored would show.
        int32_t value = 12345;
        Arg::serialize(packet, value);
        bFailed = packet.failed();
        return value;
    };
    bool bFailed = false;
    for (const auto& [sent, expected] : sentAndRead) {
        EXPECT_EQ(expected, read(sent, bFailed)) << sent;
        EXPECT_FALSE(bFailed) << sent;
    }
    for (int32_t sent : refused) {
        EXPECT_EQ(fallback, read(sent, bFailed)) << sent;
        EXPECT_TRUE(bFailed) << sent;
    }
}

// Packets are engine objects.
class CallArgTest : public testing::Test {
protected:
    EngineScope engine;
};

// Index<3> takes 0 to 2 and falls back to 0. IntInRange includes both its ends and falls back to
// its third argument, so -3 and 6 are read as 4. With INT32_MIN as the lower end only the upper
// one limits, and 10 is refused.
TEST_F(CallArgTest, CheckedIntegersRefuseWhatTheyDoNotTake) {
    expectReads<CallArg::Index<3>>({{0, 0}, {2, 2}}, {-1, 3, INT32_MIN, INT32_MAX}, 0);
    expectReads<CallArg::IntInRange<-2, 5, 4>>({{-2, -2}, {5, 5}}, {-3, 6}, 4);
    expectReads<CallArg::IntInRange<INT32_MIN, 9, 0>>({{-70000, -70000}, {9, 9}}, {10}, 0);
    expectReads<CallArg::CheckedInt<isOdd, 1>>({{-3, -3}, {7, 7}}, {0, 8}, 1);
}

// Each encoding's kind names the packet encoding it uses and, for an
// integer, the values it accepts.
TEST_F(CallArgTest, EncodingsReportTheirKind) {
    struct Row {
        CallArgKind kind;
        CallArgKind::Encoding encoding;
        int32_t low;
        int32_t high;
    };
    // Encodings that are no integers report the full int range. So does CheckedInt, although it
    // refuses even numbers: a condition given as a function does not show in the range.
    const Row rows[] = {
        {CallArg::Int::kind(), CallArgKind::INT, INT32_MIN, INT32_MAX},
        {CallArg::Index<3>::kind(), CallArgKind::INT, 0, 2},
        {CallArg::IntInRange<-2, 5, 4>::kind(), CallArgKind::INT, -2, 5},
        {CallArg::CheckedInt<isOdd, 1>::kind(), CallArgKind::INT, INT32_MIN, INT32_MAX},
        {CallArg::Half::kind(), CallArgKind::HALF, INT32_MIN, INT32_MAX},
        {CallArg::HalfDouble::kind(), CallArgKind::HALF, INT32_MIN, INT32_MAX},
        {CallArg::Float::kind(), CallArgKind::FLOAT32, INT32_MIN, INT32_MAX},
        {CallArg::Vector2Half::kind(), CallArgKind::VECTOR2_HALF, INT32_MIN, INT32_MAX},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.encoding, row.kind.encoding);
        EXPECT_EQ(row.low, row.kind.low);
        EXPECT_EQ(row.high, row.kind.high);
    }
}

// The range is checked without changing the bytes, so a checked argument can be read as a plain
// int and the other way round.
TEST_F(CallArgTest, CheckedIntegersTravelAsInt) {
    Packet plain(0, -1), checked(0, -1);
    int32_t value = -300;
    plain.doInt(value);
    CallArg::IntInRange<-1000, 1000>::serialize(checked, value);
    EXPECT_EQ(bytesOf(plain), bytesOf(checked));
}

}  // namespace
