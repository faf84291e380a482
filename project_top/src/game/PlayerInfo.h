#pragma once

#include <cstdint>

#include "core/JexBase.h"
#include "core/UString.h"

// The replicated record of one player of a session: whose host it belongs
// to, the player's number and name, whether the player is out of lives and
// the key the owner last pressed, as the server last received it. The
// server creates one per joining host; every peer holds a copy.
class PlayerInfo : public JexBase {
    JEX_DECLARE_CLASS()

public:
    // Player numbers go from 0 to MAX_PLAYERS - 1: a session holds at most
    // four players.
    static constexpr int MAX_PLAYERS = 4;
    static constexpr int MAX_NAME = 32;
    static constexpr int MAX_CHAT_MESSAGE = 40;

    // Clears the buffered input once bDiscardInput is set; no children, no
    // state machine.
    void tick(double t, double dt) override;
    // The identity and the out-of-lives flag; a player number or a name that
    // a peer sends out of its range fails the packet or is cut to its limit.
    void serializeState(Packet& packet) override;

    // Gives the record its identity on every peer.
    void construct(uint32_t ownerHostUID, int playerID, const UString& playerName);
    void local_construct(uint32_t ownerHostUID, int playerID, UString playerName);
    // A line of chat from the owning client. The server shows it on every
    // client, with a beep, only when the host that sent it owns the record.
    void sendChatMessage(const UString& message);
    void local_sendChatMessage(UString message);
    // Whether the current role's host owns this player.
    bool isLocal() const;

    uint32_t _ownerHostUID = 0;
    UString _playerName;
    int32_t _playerID = 0;
    bool _bOutOfLives = false;
    // Key code of the last key in the owner's input, as the server last
    // received it.
    int32_t lastPressedKey = 0;
    // Set to drop the buffered input on the next tick.
    bool bDiscardInput = false;
};
