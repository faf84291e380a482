#pragma once

#include <bitset>
#include <climits>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Packet.h"
#include "core/RPC.h"
#include "core/UString.h"
#include "net/NetHost.h"
#include "net/NetRandom.h"
#include "net/ReleaseQueue.h"

class FontQuad;
class HeldCost;
class NetPlayback;
class NetPlaybackRecorder;
class RootObject;
class RPC;
class RuntimeClass;

// One side of a session, the server or a client: a host that owns the
// replicated object space (every object that exists on all peers, registered
// under a UID that is the same on every peer), the command stream that
// creates, updates and calls those objects on the other side, the network
// tick, the shared random generator and, on demand, a recording of what it
// executes or a recording to play back instead of the network.
//
// The server is the authority: from a client's node it executes only calls
// that run on the server and that clients may make. Anything else from a
// client drops the message and the node with a warning. A client that must
// refuse its server's message, or cannot read it, leaves that game: a host
// that sends what the game never sends is not the game's server.
//
// The root object stays under its role for the role's whole life: a message
// whose call would move, release or delete it is refused, as is one whose
// call needs the root before the role has one. So is a message that would
// place an object deeper, or make the role hold more engine objects, than
// PeerBounds allows, and a client's message after which its messages made
// the server write more than the client's share of its command packet.
class NetRole : public NetHost {
public:
    // Calls are counted per class index, so the registry must stay below this.
    static constexpr int RPCCOUNT = 1024;
    // Command codes of the command stream, two bits each.
    enum Command { SPAWNOBJ = 0, SPAWNNAMED = 1, COPYOBJ = 2, RPCCALL = 3 };
    // Why a session ended; 0 while it runs.
    enum QuitReason {
        QUIT_NONE = 0,
        QUIT_USER = 1,
        QUIT_DISCONNECTED = 2,
        QUIT_GAMEOVER = 3,
        QUIT_PLAYBACK_FINISHED = 4,
        QUIT_EMERGENCY = 7
    };
    // One line of the network overlay and how far below the previous one it
    // stands.
    struct OverlayLine {
        int step;
        UString text;
    };

    // Makes the new role the current one.
    NetRole(const UString& applicationId, double version, const UString& playerName, int gameType,
            bool isServer);
    // A role of this game with no connection: a bare object space.
    explicit NetRole(bool isServer);
    // Stops being current and empties the object space, so that nothing
    // reaches the role or its objects any more: every object is unregistered,
    // those outside the tree that messages made or a removal took out, and
    // that nothing adopted, are deleted, and the object tree then goes as an
    // ordinary one.
    ~NetRole() override;

    // One frame: the role's clock moves on by the engine's frame delta; every
    // networkPeriod the network is serviced (or the next recorded message
    // played), the objects tick, and the command packet goes to every node.
    // The time arguments are not used.
    void tick(double time, double timeStep) override;
    // Draws the object tree with this role current.
    void draw() override;
    // Sends commandPacket to every node, empty or not, and empties it. A
    // client's packet fails when full instead: only what its server made it
    // send can fill it, and a client that could not send it leaves the game.
    void flushCommands() override;
    void clearCommands();

    bool isClient() const { return !isServer; }

    // A uid below 1 takes nextObjectUID, when the counter can give it
    // (hasFreeNextUID); an object it cannot give one to is not registered
    // (see dropWithoutUID). Outside any body that runs on the clients, the
    // server announces the object to them; uid 1 makes it the root (which
    // must be a RootObject) and a child of the role.
    void registerObject(JexBase* o, int uid);
    // Whether the counter can hand out nextObjectUID: an object's UID (2 and
    // up; 1 is the root's), below the last one there is, and free. A
    // server's named spawn may have taken it.
    bool hasFreeNextUID() const;
    // Whether a state may set the counter to next: a UID that the counter
    // can hand out, above every registered one, as a server's counter
    // stands.
    bool mayCountFrom(uint32_t next) const;
    // Sets the object's UID back to -1; null is ignored. Unregistering the
    // root leaves the role without one.
    void unregisterObject(JexBase* o);
    // The root while it is there and not being destroyed; null otherwise.
    RootObject* liveRoot() const;
    // For local callers, which know the object exists: unknown is fatal.
    JexBase* findObject(int uid) const;
    // For UIDs read from outside: null when the UID is not registered.
    JexBase* tryFindObject(int uid) const;
    void notifyObjectsJoined();

    // Writers: each appends one command to the packet, or to commandPacket
    // when it is null, and counts it.
    void writeSpawnObj(JexBase* o, Packet* packet);
    void writeSpawnNamed(JexBase* o, Packet* packet);
    void writeCopyObj(JexBase* o, Packet* packet);
    // Returns the call's class index.
    int writeRPC(RPC* call, Packet* packet);
    // Every registered object in increasing UID order: all spawns, then all
    // states, so every reference in a state finds its object created. Stops
    // as soon as the packet holds more than maxBytes, or has failed (one
    // whose writes fail when full), and then returns false.
    bool writeFullState(Packet* packet, int maxBytes = INT_MAX);

    // Executes every command of one message, recording it first when a
    // recording runs. A malformed or refused message stops at the failing
    // command and is logged; the result is false then. A client that refused
    // its server's message (or a recorded one), or could not read it, has
    // left that game: it executes nothing more.
    bool processPacket(Packet& message) override;
    // Executes one command whose code has been read.
    virtual void processCommand(Packet& message, int code);
    // Whether a state copy may be read into the object now; a game whose
    // objects need the root's state first refuses the others until then.
    virtual bool mayTakeState(const JexBase& object) const { return true; }
    // Refuses what the running command asked for: the message being executed
    // is dropped and logged (the server drops the client that sent it). With
    // no message being executed a local caller is at fault, which is fatal.
    void refuseCall(const UString& what);
    // A peer's message is being executed: what runs now is the peer's doing.
    bool executesMessage() const { return _message != nullptr; }

    // The text of quitReason in the current language.
    UString getQuitReasonText() const;
    // Records every message this role executes from now on, after a first
    // record that holds the whole object space. A space larger than a
    // record holds (a server's messages may make it so) is not recorded:
    // that is logged, and the game goes on.
    void startRecording(const UString& fileName);
    // Plays the recording instead of servicing the network.
    void startPlayback(const UString& fileName);
    // What the engine objects made while this role was current hold.
    HeldCost* heldCost() const { return _heldCost; }
    // Writes the object space to the log.
    void dumpObjectMap() const;
    // The network overlay's text, top to bottom.
    std::vector<OverlayLine> debugOverlayLines() const;
    // Draws the overlay's lines downwards from (x, y, z) and the traffic
    // graphs, when the engine's debug level has bit 512.
    virtual void drawDebugOverlay(float x, float y, float z, FontQuad* font);

    bool bExecutesOnServer = false;
    bool bExecutesOnClient = false;
    JexBase* root = nullptr;
    NetRandom netRandom;
    // The object UID counter. Every peer numbers the objects it makes itself
    // from it, and it follows the server's: the root's state carries it, as
    // far as mayCountFrom allows. An object it has no UID for never joins the
    // object space: it goes at once, as a released object does, and the
    // message that made it is refused (dropWithoutUID); a role whose own play
    // used every UID logs it.
    int32_t nextObjectUID;
    uint8_t localPlayerIndex = 0;
    int32_t quitReason = QUIT_NONE;
    std::unordered_map<int32_t, JexBase*> objectMap;
    std::unique_ptr<NetPlaybackRecorder> netRecorder;
    std::unique_ptr<NetPlayback> netPlayback;
    Packet commandPacket{Packet::NETWORK, Packet::DEFAULT_CAPACITY};
    bool bNetworkTick = false;
    int32_t networkTickCount = 0;
    double roleTime = 0.0;
    double deltaTime = 0.0;
    double nextNetworkTime = 0.0;
    double networkPeriod = 0.05;
    int32_t rpcCounts[RPCCOUNT] = {};
    int32_t rpcCountsLast[RPCCOUNT] = {};
    // On the server, the client node whose message is being executed, so
    // that a call's body can check that the sender owns what it acts on;
    // null for everything else.
    Node* callerNode = nullptr;
    // What is released while a message executes or the tree ticks, until the
    // message or the tick ends.
    ReleaseQueue releaseQueue{*this};

private:
    void writeCode(Packet& packet, int code);
    void writeClass(Packet& packet, RuntimeClass* runtimeClass);
    void countCommand(int code);
    // The object that registerObject had no UID for.
    void dropWithoutUID(JexBase& object);
    // The class of a spawn command: one that a server may make objects of.
    // Any other is refused, and the result is null.
    RuntimeClass* readSpawnedClass(Packet& message);
    // Whether the role takes an object of the class at the UID: a root only
    // as object 1, and what a session has once (Creation::ONCE) only as the
    // first of its class; the spawn is refused otherwise.
    bool mayMakeAt(Packet& message, const RuntimeClass& runtimeClass, int uid);
    // A new object of the class, registered under the UID (0: the next one),
    // that takes one state copy in this message.
    void makeSpawned(RuntimeClass& runtimeClass, int uid);
    void receiveSpawn(Packet& message);
    void receiveSpawnNamed(Packet& message);
    void receiveCopy(Packet& message);
    // Undoes a first state copy that failed part-way (see receiveCopy).
    void unreadState(JexBase& object, BasicLink* lastChildBefore);
    void receiveCall(Packet& message);
    // Stops the message; the server then drops the client that sent it.
    void refuse(Packet& message, const UString& why);
    // Whether the role holds no more than a peer's messages may make it hold
    // (PeerBounds); refuses the message otherwise.
    bool holdsWithinBounds(Packet& message);
    // On the server, counts what the command packet took since the last
    // count as the doing of the client whose message runs, and whether that
    // client stays within its share of the packet; refuses the message
    // otherwise. True for every other message.
    bool writesWithinShare(Packet& message);
    // The bytes of the command packet that one client's messages may fill
    // between two sendings (PeerBounds).
    int clientShareOfCommands() const;
    // A client whose command packet overflowed for what its server made it
    // send leaves that game (see flushCommands).
    void leaveOverfullGame();
    void dropRefusedSender(Packet& message);
    // Ends a client's game after a refused or malformed message: the quit
    // reason of a lost server (or the playback's end), the server node
    // dropped with a notice.
    void leaveGame();
    void playRecordedMessage();
    void rotateCallCounts();
    void releaseObjectSpace();

    // Why the message being executed was refused; empty while it is not.
    UString _refusal;
    // A client that refused its server's message has left the game.
    bool _bLeftGame = false;
    // What the role holds, and what it held when the message being executed
    // began.
    HeldCost* _heldCost;
    struct HeldSoFar {
        int64_t objects = 0;
        int64_t bytes = 0;
    } _heldBefore;
    // How much of the command packet writesWithinShare has counted.
    int _countedCommandBytes = 0;
    // The message being executed; null outside processPacket.
    Packet* _message = nullptr;
    // The registered objects that this role made from messages: until
    // something adopts them, nobody else owns them.
    std::unordered_set<JexBase*> _spawned;
    // The objects that the message being executed made: each takes one state
    // copy, in the same message. A copy of any other object would overwrite
    // a live one that the game already relies on.
    std::unordered_set<JexBase*> _awaitingState;
    // The classes that a session has once of which this role made an object
    // from a message: a second one is refused, even once the first is gone.
    std::bitset<RPCCOUNT> _madeOnce;
    // The state that an object taking its first copy was made with.
    Packet _stateBefore{Packet::NETWORK, Packet::DEFAULT_CAPACITY};
    // The registered UIDs in order while the full state is written, kept so
    // that writing it again allocates nothing.
    std::vector<int32_t> _fullStateUIDs;
    // One call object per call class, read again for every call of that
    // class that arrives, so that receiving calls allocates nothing once
    // each class has arrived once.
    std::unordered_map<const RuntimeClass*, std::unique_ptr<RPC>> _callObjects;
};
