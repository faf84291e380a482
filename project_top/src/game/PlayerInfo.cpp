/*
 * Keeps a player's identity the same on every peer and takes chat lines from the owning client to
 * the server. construct() spreads the identity by running local_construct() everywhere, and
 * serializeState() carries the same fields as part of the full state. Chat goes the other way:
 * sendChatMessage() leads to local_sendChatMessage() on the server, which compares the sending
 * host with the record's owner before the root shows the line. Small adapter types limit the
 * values as packets are read.
 */
#include "game/PlayerInfo.h"

#include "core/Logger.h"
#include "core/RemoteCall.h"
#include "game/MyRootObject.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/Node.h"

JEX_REGISTER_CLASS_BY_HASH(PlayerInfo, 0x42d74159u, JexBase, newInstanceOf<PlayerInfo, BasicLink>);

namespace {

// A player number from a peer must be one that the session hands out.
struct PlayerNumber {
    using Type = int32_t;
    static void serialize(Packet& packet, Type& value) {
        packet.doInt(value);
        // With four players, 3 is the last number accepted; 4 fails the packet and reads as 0.
        if (packet.isReading() && (value < 0 || value >= PlayerInfo::MAX_PLAYERS)) {
            packet.setReadError();
            value = 0;
        }
    }
};

// A player name is peer text: cleaned and cut to its limit when read.
struct PlayerName {
    using Type = UString;
    static void serialize(Packet& packet, Type& value) {
        packet.doUString(value, PlayerInfo::MAX_NAME, Packet::PEER_TEXT);
    }
};

// A chat line is peer text as well.
struct ChatMessage {
    using Type = UString;
    static void serialize(Packet& packet, Type& value) {
        packet.doUString(value, PlayerInfo::MAX_CHAT_MESSAGE, Packet::PEER_TEXT);
    }
};

}  // namespace

// Gives a new record its identity on every peer.
JEX_DECLARE_REMOTE_CALL(PlayerInfoConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &PlayerInfo::local_construct, CallArg::Word, PlayerNumber, PlayerName);
JEX_REGISTER_REMOTE_CALL(PlayerInfoConstructCall, 0xf61b8701u);
// A client's chat line for the server.
JEX_DECLARE_REMOTE_CALL(PlayerInfoSendChatMessageCall, RPC::ON_SERVER | RPC::CLIENT_MAY_CALL,
                        &PlayerInfo::local_sendChatMessage, ChatMessage);
JEX_REGISTER_REMOTE_CALL(PlayerInfoSendChatMessageCall, 0x486a9aebu);

void PlayerInfo::tick(double, double) {
    // The key stays buffered until the flag is set. Clearing both together makes the drop happen
    // once, so a key that arrives later is kept.
    if (!bDiscardInput) return;
    lastPressedKey = 0;
    bDiscardInput = false;
}

void PlayerInfo::serializeState(Packet& packet) {
    JexBase::serializeState(packet);
    packet.doWord(_ownerHostUID);
    // Uses the same adapters as the construct call, so the identity obeys the same limits
    // whichever way it arrives.
    PlayerName::serialize(packet, _playerName);
    PlayerNumber::serialize(packet, _playerID);
    packet.doBool(_bOutOfLives);
}

void PlayerInfo::construct(uint32_t ownerHostUID, int playerID, const UString& playerName) {
    PlayerInfoConstructCall(this, ownerHostUID, playerID, playerName).executeEverywhere();
}

void PlayerInfo::local_construct(uint32_t ownerHostUID, int playerID, UString playerName) {
    _ownerHostUID = ownerHostUID;
    _playerID = playerID;
    _playerName = playerName;
}

void PlayerInfo::sendChatMessage(const UString& message) {
    PlayerInfoSendChatMessageCall(this, message).executeEverywhere();
}

void PlayerInfo::local_sendChatMessage(UString message) {
    NetRole* role = JexNetwork::currentRole();
    const Node* sender = role->callerNode;
    // Without a caller node there is no host to compare and the line goes through; otherwise the
    // sender must be the owner.
    if (sender && sender->nodeUID != _ownerHostUID) {
        logComponent("local_sendChatMessage",
                     formatString("Ignored a chat line from host %08x for player '%s'.",
                                  sender->nodeUID, _playerName.c_str()));
        return;
    }
    role->consoleLine("local_sendChatMessage", formatString("Chat message: %s", message.c_str()));
    MyRootObject* root = MyRootObject::current();
    // Without a root object the line ends in the console alone.
    if (!root) return;
    // The chat text is an argument and not the format, so a percent sign typed by a player stays
    // plain text.
    root->addSystemMessage(formatString("%s: %s", _playerName.c_str(), message.c_str()), true);
}

bool PlayerInfo::isLocal() const {
    NetRole* role = JexNetwork::currentRole();
    // Without a current role, no player counts as local.
    return role && role->hostUID == _ownerHostUID;
}
