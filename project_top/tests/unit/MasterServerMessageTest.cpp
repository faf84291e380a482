/*
 * Checks the byte layout of the messages exchanged with a master server, and that damaged ones are
 * refused. Messages are written into a Packet and compared as bytes, or wrapped in Arrived and
 * read back. Reading takes two steps in a fixed order: readRequestType() or readReplyType()
 * consumes the head, then the reader for that type takes the fields from where the first stopped.
 * Both report failure by returning false, and the tests of cut or bad input rely on that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/Packet.h"
#include "session/MasterServerMessage.h"
#include "support/EngineScope.h"
#include "support/PacketBytes.h"

namespace {

using Message = MasterServerMessage;

// A datagram as it arrives: the bytes, ready to read.
struct Arrived {
    // Works on a copy because doBytes() is given a writable pointer and the argument is const.
    explicit Arrived(const PacketBytes& bytes) {
        std::vector<uint8_t> raw(bytes.begin(), bytes.end());
        // An empty vector may have a null data pointer, so an empty datagram skips the call and
        // leaves the packet empty.
        if (!raw.empty()) packet.doBytes(raw.data(), int(raw.size()));
        // Must follow the filling: reading starts again from the first byte.
        packet.rewindToRead();
    }
    Packet packet{Packet::NETWORK, Packet::DEFAULT_CAPACITY};
};

// Copies the float's bits in the host's byte order, for comparison with what a packet holds.
PacketBytes float32(float value) {
    uint8_t raw[4];
    std::memcpy(raw, &value, 4);
    return PacketBytes(raw, raw + 4);
}

class MasterServerMessageTest : public ::testing::Test {
protected:
    EngineScope scope;

    // A valid heartbeat that each test alters only in the fields it is about, so a refusal can be
    // put down to that change. Fields not set here, such as playersHere and bInGame, keep their
    // defaults.
    static Message::Heartbeat registration() {
        Message::Heartbeat h;
        h.bReplyRequested = true;
        h.language = 0;
        h.productId = "ZRKXmasdemo";
        h.version = 3.6;
        h.location = Vec3(0.0f, 0.0f, -1.0f);
        h.searchRange = 1;
        h.maxPlayers = 4;
        h.keyword = "red";
        return h;
    }

    static PacketBytes write(const Message::Heartbeat& h) {
        Packet packet(Packet::NETWORK, 1024);
        Message::writeHeartbeat(packet, h);
        return bytesOf(packet);
    }
};

// The fourth flag is written after the version but shares the byte of the
// first three.
TEST_F(MasterServerMessageTest, HeartbeatFlagsShareTheFifthByte) {
    struct Case {
        bool bInGame, bReplyRequested, bDoNotMatch, bFriendsGame;
        uint8_t flags;
    };
    // The flags take the bits 1, 2, 4 and 8 in the order of the struct's fields: a reply request
    // in a friends' game gives 2 + 8 = 0x0A.
    const Case cases[] = {
        {false, true, false, false, 0x02}, {false, true, false, true, 0x0A},
        {false, true, true, false, 0x06},  {true, false, false, false, 0x01},
        {true, false, false, true, 0x09},  {true, false, true, false, 0x05},
    };
    for (const Case& c : cases) {
        Message::Heartbeat h = registration();
        h.bInGame = c.bInGame;
        h.bReplyRequested = c.bReplyRequested;
        h.bDoNotMatch = c.bDoNotMatch;
        h.bFriendsGame = c.bFriendsGame;
        const PacketBytes bytes = write(h);
        EXPECT_EQ(PacketBytes({0xFB, 0xFC, 0xFD, 0xFE, 0x01, c.flags}),
                  PacketBytes(bytes.begin(), bytes.begin() + 6))
            << int(c.flags);
    }
}

TEST_F(MasterServerMessageTest, HeartbeatFieldsFollowInOrder) {
    Message::Heartbeat h = registration();
    h.language = -1;
    // Differs from the range of 1 and the maximum of 4, so that swapped fields show in the bytes.
    h.playersHere = 2;
    const PacketBytes bytes = write(h);
    // No language configured goes out as 0.
    EXPECT_EQ(0, bytes[6]);
    // The product id's length, then its 11 scrambled bytes.
    EXPECT_EQ(11, bytes[7]);
    // Four magic bytes, type, flags, language and length make 8; the 11 bytes of the product id
    // bring the version to 19. It is a double in the struct but travels as a 4-byte float.
    const PacketBytes version(bytes.begin() + 19, bytes.begin() + 23);
    EXPECT_EQ(float32(3.6f), version);
    // Three 16-bit floats, then the range, the players and the maximum.
    EXPECT_EQ(PacketBytes({1, 2, 4, 3}), PacketBytes(bytes.begin() + 29, bytes.begin() + 33));
    // The three location floats end at 29 and four single bytes follow, the last being the
    // keyword's length, 3. Its three letters end the message at 33 + 3 = 36.
    EXPECT_EQ(size_t(36), bytes.size());

    Arrived arrived(bytes);
    int type = -1;
    ASSERT_TRUE(Message::readRequestType(arrived.packet, type));
    EXPECT_EQ(Message::HEARTBEAT, type);
    Message::Heartbeat read;
    ASSERT_TRUE(Message::readHeartbeatFields(arrived.packet, read));
    EXPECT_TRUE(read.bReplyRequested);
    EXPECT_FALSE(read.bFriendsGame);
    EXPECT_EQ("ZRKXmasdemo", read.productId.str());
    // The trip through a float changes 3.6 by about 1e-7, so exact equality with the double would
    // fail.
    EXPECT_NEAR(3.6, read.version, 1e-6);
    EXPECT_FLOAT_EQ(-1.0f, read.location.z);
    EXPECT_EQ(2, read.playersHere);
    EXPECT_EQ(4, read.maxPlayers);
    EXPECT_EQ("red", read.keyword.str());
    // The reader has to use up exactly what the writer produced; a field missing on one side would
    // leave bytes over.
    EXPECT_TRUE(arrived.packet.isAtEnd());
}

TEST_F(MasterServerMessageTest, EveryCutOfAHeartbeatIsRefused) {
    const PacketBytes whole = write(registration());
    // Tries each shorter length from 0 up, stopping before the whole message, which is valid.
    for (size_t length = 0; length < whole.size(); ++length) {
        Arrived arrived(PacketBytes(whole.begin(), whole.begin() + long(length)));
        int type = -1;
        Message::Heartbeat read;
        // A cut within the head fails in the first reader and a later one in the second; the &&
        // keeps the second from running after a failed first.
        const bool bRead = Message::readRequestType(arrived.packet, type) &&
                           Message::readHeartbeatFields(arrived.packet, read);
        EXPECT_FALSE(bRead) << length;
    }
}

// Player counts beyond any game's are refused, so that a server adding or
// subtracting them cannot overflow.
TEST_F(MasterServerMessageTest, PlayerCountsOutOfRangeAreRefused) {
    struct Case {
        int playersHere, maxPlayers;
        bool bRead;
    };
    // The limits themselves are accepted, 0 and MAX_PLAYER_COUNT alike, and one step outside is
    // refused. Each field is tried on its own, up to the ends of the int range.
    const Case cases[] = {{0, 0, true},
                          {4, 4, true},
                          {Message::MAX_PLAYER_COUNT, Message::MAX_PLAYER_COUNT, true},
                          {-1, 4, false},
                          {2, -1, false},
                          {Message::MAX_PLAYER_COUNT + 1, 4, false},
                          {2, Message::MAX_PLAYER_COUNT + 1, false},
                          {INT32_MIN, 4, false},
                          {2, INT32_MAX, false}};
    for (const Case& c : cases) {
        Message::Heartbeat h = registration();
        h.playersHere = c.playersHere;
        h.maxPlayers = c.maxPlayers;
        Arrived arrived(write(h));
        int type = -1;
        Message::Heartbeat read;
        // The type must still read, so that the refusal comes from the check of the counts.
        ASSERT_TRUE(Message::readRequestType(arrived.packet, type));
        EXPECT_EQ(c.bRead, Message::readHeartbeatFields(arrived.packet, read))
            << c.playersHere << " of " << c.maxPlayers;
    }
}

// A leave carries its type after the magic word; a probe is the magic word alone, with no type at
// all.
TEST_F(MasterServerMessageTest, LeaveAndProbeAreTheMagicWordAndLittleElse) {
    Packet leave(Packet::NETWORK, 64);
    Message::writeLeave(leave);
    EXPECT_EQ(PacketBytes({0xFB, 0xFC, 0xFD, 0xFE, 0x04}), bytesOf(leave));
    Packet probe(Packet::NETWORK, 64);
    Message::writeProbe(probe);
    EXPECT_EQ(PacketBytes({0xFB, 0xFC, 0xFD, 0xFE}), bytesOf(probe));
}

TEST_F(MasterServerMessageTest, RepliesHaveTheirLayout) {
    Packet registered(Packet::NETWORK, 64);
    Message::writeRegistered(registered, 30.0);
    // Replies start with their type, without the magic word that opens requests.
    PacketBytes expected = {0x02};
    const PacketBytes interval = float32(30.0f);
    expected.insert(expected.end(), interval.begin(), interval.end());
    EXPECT_EQ(expected, bytesOf(registered));

    Packet match(Packet::NETWORK, 64);
    Message::Match m;
    m.bHostLocally = true;
    // The port 23006 is 0x59DE, so its low byte DE comes first. The location is left at its
    // default, which gives the six zero bytes at the end: 1 + 1 + 4 + 2 + 6 = 14.
    m.peer = NetAddress(0x0A000002u, 23006);
    Message::writeMatch(match, m);
    // The address is the host-order number, little-endian: the last dotted
    // byte first; then the port; then the location.
    EXPECT_EQ(PacketBytes({0x03, 0x01, 0x02, 0x00, 0x00, 0x0A, 0xDE, 0x59, 0, 0, 0, 0, 0, 0}),
              bytesOf(match));

    Packet error(Packet::NETWORK, 64);
    Message::writeError(error, "Full");
    // Type, length and the four letters: 1 + 1 + 4 = 6.
    EXPECT_EQ(size_t(6), bytesOf(error).size());
    EXPECT_EQ(0x00, bytesOf(error)[0]);
    EXPECT_EQ(0x04, bytesOf(error)[1]);
}

TEST_F(MasterServerMessageTest, RepliesReadBackWhatWasWritten) {
    Packet packet(Packet::NETWORK, 1024);
    Message::Match m;
    m.peer = NetAddress(0xC0A80105u, 4000);
    m.location = Vec3(1.0f, 0.0f, 0.0f);
    Message::writeMatch(packet, m);
    Arrived arrived(bytesOf(packet));
    int type = -1;
    ASSERT_TRUE(Message::readReplyType(arrived.packet, type));
    EXPECT_EQ(Message::MATCH, type);
    Message::Match read;
    // Set to the opposite of what was sent, so the check below proves that the reader overwrites
    // the field.
    read.bHostLocally = true;
    ASSERT_TRUE(Message::readMatchFields(arrived.packet, read));
    EXPECT_FALSE(read.bHostLocally);
    EXPECT_TRUE(read.peer.sameEndpoint(m.peer));
    EXPECT_FLOAT_EQ(1.0f, read.location.x);
}

// A reply's text is only ever shown: control bytes go and it is cut.
TEST_F(MasterServerMessageTest, AnErrorTextIsCleanedAndCut) {
    Packet packet(Packet::NETWORK, 2048);
    // The literal is split after \x1e because a hex escape takes in each hex digit that follows,
    // and the a of "away" is one.
    Message::writeError(packet,
                        "Go\x1e"
                        "away\x1f\x01\x02" +
                            std::string(400, 'x'));
    Arrived arrived(bytesOf(packet));
    int type = -1;
    UString text;
    ASSERT_TRUE(Message::readReplyType(arrived.packet, type));
    ASSERT_TRUE(Message::readErrorFields(arrived.packet, text));
    // Reaching the full maximum shows that control bytes do not count towards it: a cut made
    // before the cleaning would leave the text four short.
    EXPECT_EQ(size_t(Message::MAX_ERROR_TEXT), text.str().size());
    // Plain char may be signed, and bytes from 0x80 up would then compare as negative.
    for (char c : text.str()) EXPECT_GE(static_cast<unsigned char>(c), 32u);
    // The control byte between the words is dropped, with no space put in its place.
    EXPECT_EQ("Goaway", text.str().substr(0, 6));
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct BadReply {
    const char* name;
    PacketBytes bytes;
};

// Builds a reply of full length around a chosen float, so that only the value can be the reason to
// refuse it.
PacketBytes withFloat(uint8_t type, float value) {
    PacketBytes bytes = {type};
    const PacketBytes f = float32(value);
    bytes.insert(bytes.end(), f.begin(), f.end());
    return bytes;
}

class BadReplyTest : public MasterServerMessageTest,
                     public ::testing::WithParamInterface<BadReply> {};

// Whatever the bytes, a reader stays inside them and refuses what does not
// read as its reply.
TEST_P(BadReplyTest, IsRefused) {
    Arrived arrived(GetParam().bytes);
    int type = -1;
    // Failing at the type is already a refusal, as with the empty reply or the type that runs on,
    // and no fields are left to try.
    if (!Message::readReplyType(arrived.packet, type)) return;
    UString text;
    double interval = 0.0;
    Message::Match match;
    switch (type) {
        case Message::ERROR_REPLY:
            EXPECT_FALSE(Message::readErrorFields(arrived.packet, text));
            break;
        case Message::REGISTERED:
            EXPECT_FALSE(Message::readRegisteredFields(arrived.packet, interval));
            break;
        case Message::MATCH:
            EXPECT_FALSE(Message::readMatchFields(arrived.packet, match));
            break;
        default:
            // A type that reads well but has no reader here fails the test instead of passing
            // unchecked.
            FAIL() << "unexpected type " << type;
    }
}

// Some replies are cut short and others are complete but hold a value that is refused, such as a
// zero interval or port. In errorCutText the length announces five bytes and one follows;
// matchCutInLocation ends after two of the location's six bytes.
INSTANTIATE_TEST_SUITE_P(
    Replies, BadReplyTest,
    ::testing::Values(
        BadReply{"empty", {}}, BadReply{"registeredWithoutInterval", {0x02}},
        BadReply{"registeredCut", {0x02, 0x00, 0x00}},
        BadReply{"registeredNaN", withFloat(0x02, std::numeric_limits<float>::quiet_NaN())},
        BadReply{"registeredZero", withFloat(0x02, 0.0f)},
        BadReply{"registeredNegative", withFloat(0x02, -5.0f)},
        BadReply{"matchWithoutAddress", {0x03, 0x01}},
        BadReply{"matchCutInAddress", {0x03, 0x01, 0x02, 0x00, 0x00}},
        BadReply{"matchCutInLocation", {0x03, 0x01, 0x02, 0x00, 0x00, 0x0A, 0xDE, 0x59, 0, 0}},
        BadReply{"matchWildcard", {0x03, 0x01, 0, 0, 0, 0, 0xDE, 0x59, 0, 0, 0, 0, 0, 0}},
        BadReply{"matchBroadcast",
                 {0x03, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xDE, 0x59, 0, 0, 0, 0, 0, 0}},
        BadReply{"matchMulticast", {0x03, 0x01, 0x01, 0, 0, 0xE0, 0xDE, 0x59, 0, 0, 0, 0, 0, 0}},
        BadReply{"matchPortZero", {0x03, 0x01, 0x02, 0, 0, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0}},
        BadReply{"errorWithoutText", {0x00}}, BadReply{"errorCutText", {0x00, 0x05, 0x41}},
        BadReply{"errorOverlong", {0x00, 0x80, 0x08, 0x41}},
        BadReply{"typeVarintRunsOn", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
