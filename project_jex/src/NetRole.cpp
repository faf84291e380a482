/*
 * Keeps one peer's map from UID to object and translates between that map and a stream of two-bit
 * command codes, each followed by its data. Registering an object, writeRPC() and writeFullState()
 * append commands; processPacket() reads them back in the same field order and passes each to its
 * receive method. A receive method reports bad input by setting the message's read error, which
 * ends the loop, whereas a broken local assumption is fatal through JEX_ASSERT or JEX_ERROR.
 */
#include "NetRole.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ErrorManager.h"
#include "Jex.h"
#include "JexNetwork.h"
#include "Logger.h"
#include "RPC.h"
#include "RuntimeClassManager.h"

namespace {

// The factory of a tree class returns its BasicLink part.
JexBase* createObject(RuntimeClass* runtimeClass) {
    return static_cast<JexBase*>(static_cast<BasicLink*>(runtimeClass->create()));
}

}  // namespace

// Automatic UIDs start between 2 and 257 (a rand() of 255 gives 257), which leaves 1 free for the
// root.
NetRole::NetRole(bool isServer) : isServer(isServer), nextObjectUID(rand() % 256 + 2) {
    // writeRPC() uses the class index to address rpcCounts, so a larger registry would write past
    // the array.
    JEX_ASSERT(RuntimeClassManager::getInstance()->classArray.size() < RPCCOUNT);
    JEX_ASSERT_TEXT(JEX->_network != nullptr, "Network roles need the network service.");
    THEROLE = this;
}

// The objects belong to the tree, not to the map. A role deleted while it is
// current stops being current first, so nothing reaches it afterwards; its
// tree is then released as an ordinary one.
NetRole::~NetRole() {
    objectMap.clear();
    if (JexNetwork::currentRole() == this) THEROLE = nullptr;
}

void NetRole::registerObject(JexBase* o, int uid) {
    // An object must be unregistered before it can be registered again, as its old map entry would
    // otherwise stay behind.
    JEX_ASSERT(!o->isValidUID());
    o->objectUID = uid > 0 ? uid : nextObjectUID++;
    objectMap.emplace(o->objectUID, o);
    // SPAWNOBJ carries the class but no UID: the receiver numbers the object from its own
    // nextObjectUID, so both counters must agree and spawns must be executed in the order they
    // were registered. While bExecutesOnClient is set, nothing is announced.
    if (isServer && !bExecutesOnClient) {
        writeCode(commandPacket, SPAWNOBJ);
        writeClass(commandPacket, o->getClass());
    }
    // This tests the requested uid, so only an explicit 1 makes a root; a second root is fatal.
    if (uid == 1) {
        JEX_ASSERT(root == nullptr);
        root = o;
        addChild(o);
    }
}

void NetRole::unregisterObject(JexBase* o) {
    if (!o) return;
    JEX_ASSERT(o->isValidUID());
    auto entry = objectMap.find(o->objectUID);
    // The entry goes only if it points to this very object; another object registered under the
    // same UID keeps its place.
    if (entry != objectMap.end() && entry->second == o) objectMap.erase(entry);
    o->objectUID = -1;
}

JexBase* NetRole::findObject(int uid) const {
    JexBase* object = tryFindObject(uid);
    if (!object) JEX_ERROR(formatString("Could not find object ID %d", uid));
    return object;
}

JexBase* NetRole::tryFindObject(int uid) const {
    auto entry = objectMap.find(uid);
    return entry == objectMap.end() ? nullptr : entry->second;
}

int NetRole::writeRPC(RPC* call, Packet* packet) {
    Packet& out = packet ? *packet : commandPacket;
    RuntimeClass* callClass = call->getClass();
    writeCode(out, RPCCALL);
    writeClass(out, callClass);
    call->serialize(out);
    ++rpcCounts[callClass->index];
    return callClass->index;
}

void NetRole::writeFullState(Packet* packet) {
    Packet& out = packet ? *packet : commandPacket;
    std::vector<int32_t> uids;
    uids.reserve(objectMap.size());
    for (const auto& entry : objectMap) uids.push_back(entry.first);
    // The hash map has no defined order, so sorting makes the output depend only on the objects.
    // With UIDs 5 and 1 the stream is spawn 1, spawn 5, copy 1, copy 5.
    std::sort(uids.begin(), uids.end());
    for (int32_t uid : uids) {
        writeCode(out, SPAWNNAMED);
        writeClass(out, findObject(uid)->getClass());
        uint32_t wireUID = static_cast<uint32_t>(uid);
        out.doUInt(wireUID);
    }
    for (int32_t uid : uids) {
        writeCode(out, COPYOBJ);
        uint32_t wireUID = static_cast<uint32_t>(uid);
        out.doUInt(wireUID);
        findObject(uid)->serializeState(out);
    }
}

bool NetRole::processPacket(Packet& message) {
    while (!message.isAtEnd() && !message.bReadError) {
        uint8_t code = 0;
        // Two bits hold 0 to 3, exactly the four commands, so a code read here cannot reach the
        // fatal default of processCommand().
        message.doBits(code, 2);
        // Without this check a failed read could leave code at 0 and run as a SPAWNOBJ.
        if (message.bReadError) break;
        processCommand(message, code);
    }
    // Commands executed before the failed read are not undone; only the rest of the message is
    // dropped.
    if (!message.bReadError) return true;
    if (JEX->_logger) JEX->_logger->log("%s(): %s", __func__, "Dropped a malformed message.");
    return false;
}

void NetRole::processCommand(Packet& message, int code) {
    switch (code) {
        case SPAWNOBJ:
            receiveSpawn(message);
            break;
        case SPAWNNAMED:
            receiveSpawnNamed(message);
            break;
        case COPYOBJ:
            receiveCopy(message);
            break;
        case RPCCALL:
            receiveCall(message);
            break;
        default:
            JEX_ERROR(formatString("Unknown packet command: %d", code));
    }
}

// Hooks that register or unregister objects do not disturb the walk.
void NetRole::notifyObjectsJoined() {
    std::vector<JexBase*> objects;
    objects.reserve(objectMap.size());
    for (const auto& entry : objectMap) objects.push_back(entry.second);
    for (JexBase* object : objects) object->netPostCreate();
}

void NetRole::clearCommands() {
    commandPacket.reset();
}

void NetRole::writeCode(Packet& packet, int code) {
    uint8_t bits = static_cast<uint8_t>(code);
    packet.doBits(bits, 2);
}

void NetRole::writeClass(Packet& packet, RuntimeClass* runtimeClass) {
    packet.doClassID(runtimeClass);
}

RuntimeClass* NetRole::readCreatableClass(Packet& message, const RuntimeClass* base) {
    RuntimeClass* runtimeClass = nullptr;
    message.doClassID(runtimeClass);
    if (!runtimeClass) return nullptr;
    // The kind check makes the callers' casts after create() valid, and a class without a factory
    // cannot be created at all. Either failure marks the message as malformed.
    if (runtimeClass->isKindOf(base) && runtimeClass->factory) return runtimeClass;
    message.setReadError();
    return nullptr;
}

void NetRole::receiveSpawn(Packet& message) {
    RuntimeClass* runtimeClass = readCreatableClass(message, &JexBase::classInfo);
    // Passing 0 makes registerObject() take the next automatic UID, the counterpart of the
    // server's unnumbered SPAWNOBJ.
    if (runtimeClass) registerObject(createObject(runtimeClass), 0);
}

// A UID that is already taken would leave an object that nobody can reach or
// delete, so the message is refused instead.
void NetRole::receiveSpawnNamed(Packet& message) {
    RuntimeClass* runtimeClass = readCreatableClass(message, &JexBase::classInfo);
    uint32_t uid = 0;
    message.doUInt(uid);
    if (!runtimeClass || message.bReadError) return;
    // Zero is refused because registerObject() would replace it with an automatic UID, and values
    // above INT32_MAX because they do not fit the signed key. A second root is refused here since
    // registerObject() would stop the program over it.
    bool free =
        uid > 0 && uid <= INT32_MAX && !tryFindObject(static_cast<int>(uid)) && !(uid == 1 && root);
    if (!free) {
        message.setReadError();
        return;
    }
    registerObject(createObject(runtimeClass), static_cast<int>(uid));
}

void NetRole::receiveCopy(Packet& message) {
    uint32_t uid = 0;
    message.doUInt(uid);
    // A UID beyond the signed range counts as unknown; 0xFFFFFFFF would otherwise be looked up as
    // -1, the mark of an unregistered object.
    JexBase* object = uid <= INT32_MAX ? tryFindObject(static_cast<int>(uid)) : nullptr;
    if (!object) {
        message.setReadError();
        return;
    }
    object->serializeState(message);
    // The hook runs only after a complete read, though fields read before a failure may already
    // have changed.
    if (!message.bReadError) object->netPostReplicate();
}

// The server is the authority: from outside it runs only the calls that
// clients may make.
void NetRole::receiveCall(Packet& message) {
    RuntimeClass* callClass = readCreatableClass(message, &RPC::classInfo);
    if (!callClass) return;
    RPC* call = static_cast<RPC*>(callClass->create());
    call->serialize(message);
    // The flags belong to the call object, so it has to be created before they can be tested. Both
    // must be set for a server to execute it; a refusal also drops the remaining commands of the
    // message.
    if (isServer && !(call->bOnServer && call->bClientMayCall)) message.setReadError();
    if (!message.bReadError) call->executeLocally();
    delete call;
}
