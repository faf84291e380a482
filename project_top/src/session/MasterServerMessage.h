#pragma once

#include <cstdint>

#include "core/UString.h"
#include "core/Vec3.h"
#include "net/NetAddress.h"

class Packet;

// The datagrams exchanged with the matchmaking server, in the engine's
// packet encodings. Requests (heartbeat, leave) begin with the magic word;
// replies (error, registered, match) begin with their type; the probe that
// opens the way to a matched peer is the magic word alone.
//
// Replies come from outside: every reader checks each field against the
// datagram's length and returns false for a datagram that does not read
// cleanly, whose values are then not to be used.
class MasterServerMessage {
public:
    static constexpr uint32_t MAGIC = 0xFEFDFCFBu;
    enum Type { ERROR_REPLY = 0, HEARTBEAT = 1, REGISTERED = 2, MATCH = 3, LEAVE = 4 };
    static constexpr int MAX_PRODUCT_ID = 32;
    static constexpr int MAX_KEYWORD = 16;
    // A reply's text is cut to this many bytes when read.
    static constexpr int MAX_ERROR_TEXT = 255;
    // A heartbeat's player counts lie in 0..MAX_PLAYER_COUNT, far above the
    // four players of any game: other counts are no game's and would
    // overflow the server's arithmetic.
    static constexpr int MAX_PLAYER_COUNT = 255;

    struct Heartbeat {
        bool bInGame = false;
        bool bReplyRequested = false;
        bool bDoNotMatch = false;
        bool bFriendsGame = false;
        int language = 0;
        UString productId;
        double version = 0.0;
        Vec3 location;
        int searchRange = 0;
        int playersHere = 0;
        int maxPlayers = 0;
        UString keyword;
    };

    struct Match {
        bool bHostLocally = false;
        NetAddress peer;
        Vec3 location;
    };

    static void writeHeartbeat(Packet& datagram, const Heartbeat& heartbeat);
    static void writeLeave(Packet& datagram);
    static void writeProbe(Packet& datagram);
    static void writeError(Packet& datagram, const UString& text);
    static void writeRegistered(Packet& datagram, double interval);
    static void writeMatch(Packet& datagram, const Match& match);

    // A request's magic and type; false when the datagram holds no request.
    static bool readRequestType(Packet& datagram, int& type);
    // The fields after the type. The product id and the keyword are cleaned
    // as text from a peer; player counts out of range do not read.
    static bool readHeartbeatFields(Packet& datagram, Heartbeat& heartbeat);

    // A reply's type; false when not even that reads.
    static bool readReplyType(Packet& datagram, int& type);
    // The fields after the type. The text is cleaned as text from a peer.
    static bool readErrorFields(Packet& datagram, UString& text);
    // An interval that is no number or not above zero does not read.
    static bool readRegisteredFields(Packet& datagram, double& interval);
    // A peer nobody can reach (the wildcard address, a broadcast or a
    // multicast group, port 0) does not read.
    static bool readMatchFields(Packet& datagram, Match& match);

    // Whether a peer can be sent to at that address.
    static bool isReachable(const NetAddress& address);
};
