#pragma once

#include <cstdint>

#include "core/JexBase.h"
#include "core/Packet.h"
#include "core/UString.h"
#include "net/NetAddress.h"
#include "net/SenderLogLimiter.h"

class NetConnection;
class Node;

// The link layer of one side of a session. A host keeps one Node per remote
// peer, talks to them through one connection and exchanges two kinds of
// datagram with them:
// - control datagrams (the magic word, a command and its body) for the
//   handshake: CONNECT, ACCEPT, REFUSE, DISCONNECT, each sent once;
// - data datagrams (the sender's host UID, a sequence, flags, an ack, an
//   optional resend request and one chunk with its CRC-32) that carry the
//   roles' messages reliably and in order, cut into fragments of at most 512
//   bytes. A datagram is resent only when the peer asks for it.
//
// Every received datagram is outside input: each field is read within its
// length, a datagram that does not read cleanly is dropped with one log line,
// and peers are only believed where they may speak. What a datagram makes
// the host log is held to a bounded rate for each sender.
class NetHost : public JexBase {
public:
    // The first word of every control datagram; no UID takes this value.
    static constexpr uint32_t CONTROL_MAGIC = 0xFEFDFCFBu;
    enum ControlCommand { CONNECT = 0, ACCEPT = 1, REFUSE = 2, DISCONNECT = 3 };
    // Session kinds; a playback has no peers and counts as connected.
    enum GameType { GAME_SOLO, GAME_TWO_PLAYERS, GAME_LAN, GAME_INTERNET, GAME_PLAYBACK };
    static constexpr int MAX_FRAGMENT_BYTES = 512;
    static constexpr int MAX_APPLICATION_ID = 32;
    static constexpr int MAX_PLAYER_NAME = 16;
    static constexpr int MAX_REFUSAL_REASON = 255;
    // How far ahead of the last sequence received in order a datagram may be;
    // anything further is not from a well-behaved peer.
    static constexpr int SEQUENCE_WINDOW = 4096;
    // How long a node may stay silent before it is dropped, unless a host
    // sets its own.
    static constexpr double DEFAULT_NODE_TIMEOUT = 5.0;

    NetHost(const UString& applicationId, double version, const UString& playerName, int gameType,
            bool isServer);
    // Drops every node with notice, then deletes the connection when owned.
    ~NetHost() override;

    // The node has completed the handshake and is in the table.
    virtual void onConnect(Node* node) {}
    // The node is about to be deleted; it is still usable.
    virtual void onNodeDisconnected(Node* node) {}
    // One whole message from a peer, ready to read from its start; the host
    // deletes it afterwards. False when the message was malformed.
    virtual bool processPacket(Packet& message) { return true; }
    // The handshake was refused; the reason is cleaned and ready to show.
    virtual void onRefused(UString reason) {}
    // Sends every outgoing message pending now, before a new node joins.
    virtual void flushCommands() {}
    // One received datagram; roles may take datagrams of other protocols
    // here and pass the rest on.
    virtual void serviceInPacket(Packet* datagram);

    int getNodeCount() const;
    // One session line on the console (or in the log without one): the
    // role's tag, the reporting function and the text.
    void consoleLine(const char* function, const UString& text) const;

    // Control datagrams. A client remembers where it sent CONNECT: answers
    // are taken only from there, or from anyone while that was a broadcast
    // (to 255.255.255.255 or the LAN discovery address).
    void sendConnect(NetAddress to);
    void sendAccept(Node* node);
    void sendRefuse(NetAddress to, const UString& reason);
    void sendDisconnect(Node* node);
    void serviceInPacketSpecial(Packet* datagram);

    // Makes, names and registers a node for the datagram's sender; a name
    // already borne gets "-1" to "-15" appended.
    Node* createNode(Packet* datagram, const UString& name);
    void dropNode(Node* node, bool bNotify);
    void dropAllNodes();

    Node* findNode(uint32_t uid) const;
    // With an address, the node's IP address must match it too.
    Node* findNodeByUID(uint32_t uid, const NetAddress* address = nullptr) const;
    Node* findNodeByAddress(const NetAddress& address) const;
    bool isNodeNameUsed(const UString& name) const;

    // The data link.
    void sendPacketToNode(Packet& message, Node* node);
    void broadcastPacket(Packet& message);
    void sendFragment(Packet& message, Node* node, int offset, int length);
    void serviceInPacketNormal(Packet* datagram, uint32_t uid);
    // Receives and dispatches every due datagram, hands every joined message
    // to processPacket and drops the nodes silent for over nodeTimeout and
    // those that left a datagram unacknowledged for that long.
    void service();

    // The fragment length of a message of `bytes` bytes: nearly equal
    // fragments of at most MAX_FRAGMENT_BYTES.
    static int fragmentLength(int bytes);

    NetConnection* connection = nullptr;
    bool bOwnsConnection = false;
    uint32_t hostUID = 0;
    int gameType;
    // The node table; its children are the Nodes in joining order.
    JexBase nodes;
    int maxNodes = 0;
    double nodeTimeout = DEFAULT_NODE_TIMEOUT;
    // Joined messages waiting for processPacket, oldest first.
    JexBase inQready;
    bool isServer;
    Packet outPacket{Packet::NETWORK, Packet::DEFAULT_CAPACITY};
    // Each received datagram in turn, read in place.
    Packet inPacket{Packet::NETWORK, Packet::DEFAULT_CAPACITY};
    UString applicationId;
    double version;
    UString playerName;
    // Where this client last sent CONNECT.
    NetAddress connectTarget;

private:
    void sendControl(Packet& datagram, NetAddress to);
    void writeControlHeader(Packet& datagram, uint32_t command);
    // Whether a client believes an ACCEPT or REFUSE from this sender.
    bool isExpectedServer(const NetAddress& sender) const;
    void receiveConnect(Packet* datagram);
    void receiveAccept(Packet* datagram);
    void receiveRefuse(Packet* datagram);
    void receiveDisconnect(Packet* datagram);
    // Reads one data entry; false when the rest of the datagram is to be
    // ignored.
    bool receiveEntry(Packet* datagram, Node* node);
    void receiveResendRequest(Packet* datagram, Node* node);
    bool receiveChunk(Packet* datagram, Node* node);
    void processReadyMessages();
    void dropSilentNodes();
    // Whether log lines go anywhere: their text is made only then, so that
    // a flood of bad datagrams costs no allocation without a log.
    static bool isLogging();
    // Whether the lines about the datagram being serviced may be written:
    // decided once for each datagram, so that its lines come whole or not at
    // all.
    bool mayLogAbout(const Packet& datagram);
    // One console line for each sender whose lines were held back over a
    // window that is now over.
    void reportSuppressed(double now);
    // One log line for a datagram that is dropped.
    void logDropped(const char* function, const Packet* datagram, const char* why);
    static void writeWord(Packet& packet, uint32_t word);
    static uint32_t readWord(Packet& packet);
    static double localVersion();

    enum class LogVerdict { UNDECIDED, LOG, QUIET };
    SenderLogLimiter _logLimiter;
    LogVerdict _datagramLog = LogVerdict::UNDECIDED;
};
