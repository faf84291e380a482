#pragma once

#include <cstdint>
#include <unordered_map>

#include "JexBase.h"
#include "NetRandom.h"
#include "Packet.h"

class RPC;

// One side of a session, the server or a client: it owns the replicated
// object space (every object that exists on all peers, registered under a
// UID that is the same on every peer) and the command stream that creates,
// updates and calls those objects on the other side. The transport, the
// network tick and the flushing to peers build on this class.
class NetRole : public JexBase {
public:
    // Calls are counted per class index, so the registry must stay below this.
    static constexpr int RPCCOUNT = 1024;
    // Command codes of the command stream, two bits each.
    enum Command { SPAWNOBJ = 0, SPAWNNAMED = 1, COPYOBJ = 2, RPCCALL = 3 };

    // Makes the new role the current one.
    explicit NetRole(bool isServer);
    ~NetRole() override;

    bool isClient() const { return !isServer; }

    // A uid below 1 takes nextObjectUID. Outside any body that runs on the
    // clients, the server announces the object to them; uid 1 makes it the
    // root and a child of the role.
    void registerObject(JexBase* o, int uid);
    // Sets the object's UID back to -1; null is ignored.
    void unregisterObject(JexBase* o);
    // For local callers, which know the object exists: unknown is fatal.
    JexBase* findObject(int uid) const;
    // For UIDs read from outside: null when the UID is not registered.
    JexBase* tryFindObject(int uid) const;

    // Appends the call (code, class, target and arguments) to the packet, or
    // to commandPacket when it is null; returns the call's class index.
    int writeRPC(RPC* call, Packet* packet);
    // Every registered object in increasing UID order: all spawns, then all
    // states, so every reference in a state finds its object created.
    void writeFullState(Packet* packet);
    // Executes every command of one received message. A malformed message is
    // dropped at the first failed read and logged; the result is false then.
    virtual bool processPacket(Packet& message);
    // Executes one command whose code has been read.
    virtual void processCommand(Packet& message, int code);
    void notifyObjectsJoined();
    void clearCommands();

    bool isServer;
    bool bExecutesOnServer = false;
    bool bExecutesOnClient = false;
    JexBase* root = nullptr;
    NetRandom netRandom;
    int32_t nextObjectUID;
    std::unordered_map<int32_t, JexBase*> objectMap;
    Packet commandPacket{Packet::NETWORK, Packet::DEFAULT_CAPACITY};
    int32_t rpcCounts[RPCCOUNT] = {};
    int32_t rpcCountsLast[RPCCOUNT] = {};

private:
    void writeCode(Packet& packet, int code);
    void writeClass(Packet& packet, RuntimeClass* runtimeClass);
    // A class read from a message that can make an object of the given base.
    RuntimeClass* readCreatableClass(Packet& message, const RuntimeClass* base);
    void receiveSpawn(Packet& message);
    void receiveSpawnNamed(Packet& message);
    void receiveCopy(Packet& message);
    void receiveCall(Packet& message);
};
