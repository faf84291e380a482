#include "net/NetRole.h"

#include <algorithm>
#include <cstdlib>

#include "core/ErrorManager.h"
#include "core/GameInfo.h"
#include "core/HeldCost.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "core/RPC.h"
#include "core/RootObject.h"
#include "core/RuntimeClassManager.h"
#include "gfx/FontQuad.h"
#include "gfx/Renderable.h"
#include "language/Language.h"
#include "net/JexNetwork.h"
#include "net/NetConnection.h"
#include "net/NetPlayback.h"
#include "net/NetPlaybackRecorder.h"
#include "net/Node.h"
#include "net/PeerBounds.h"

namespace {

// The factory of a tree class returns its BasicLink part.
JexBase* createObject(RuntimeClass* runtimeClass) {
    return static_cast<JexBase*>(static_cast<BasicLink*>(runtimeClass->create()));
}

}  // namespace

NetRole::NetRole(const UString& applicationId, double version, const UString& playerName,
                 int gameType, bool isServer)
    : NetHost(applicationId, version, playerName, gameType, isServer),
      nextObjectUID(rand() % 256 + 2),
      _heldCost(HeldCost::open()) {
    JEX_ASSERT(RuntimeClassManager::getInstance()->classArray.size() < RPCCOUNT);
    JEX_ASSERT_TEXT(JEX->_network != nullptr, "Network roles need the network service.");
    commandPacket.bFailsWhenFull = !isServer;
    THEROLE = this;
}

NetRole::NetRole(bool isServer)
    : NetRole(GAME_NAME, std::atof(GAME_VERSION), "", GAME_SOLO, isServer) {}

NetRole::~NetRole() {
    netRecorder.reset();
    netPlayback.reset();
    releaseQueue.freeAll();
    // No role is current while the space goes, so that no release waits in
    // another role's queue for a role that is gone.
    NetRole* current = JexNetwork::currentRole();
    THEROLE = nullptr;
    releaseObjectSpace();
    if (current != this) THEROLE = current;
    _heldCost->letGo();
}

// With every UID cleared, the tree below the role goes without a release
// reaching any role, this one or one that is current now.
//
// Registered objects outside the tree are ended too: those that messages
// made and nothing adopted, and those that a removal took out of the tree
// and nothing adopted again, which nothing else would ever end. An object
// made from a message may be held outside the tree by an object in it (a
// motion by its enemy, a container by its owner), as a player who joins a
// running game receives them. The tree goes first, so that such owners end
// what they hold; the objects wait meanwhile in a list that each leaves when
// it is deleted, and only those that nobody held are ended after it. The
// list is an engine object itself, as events climb from such an object to
// its parents.
void NetRole::releaseObjectSpace() {
    JexBase unadopted;
    for (const auto& entry : objectMap) {
        JexBase* object = entry.second;
        object->objectUID = -1;
        if (!object->_parent && (_spawned.count(object) || object->wasTakenOut()))
            unadopted.addLast(object);
    }
    objectMap.clear();
    _spawned.clear();
    _awaitingState.clear();
    root = nullptr;
    releaseAllChildren();
    while (BasicLink* object = unadopted._lastChild) static_cast<JexBase*>(object)->destroy();
}

// ---- time ----------------------------------------------------------------------

void NetRole::tick(double, double) {
    THEROLE = this;
    bNetworkTick = false;
    deltaTime = JEX->getDeltaTime();
    roleTime += deltaTime;
    if (roleTime >= nextNetworkTime) {
        nextNetworkTime = roleTime + networkPeriod;
        ++networkTickCount;
        bNetworkTick = true;
        if (netPlayback) {
            playRecordedMessage();
        } else if (connection) {
            service();
        }
    }
    {
        ReleaseQueue::Scope ticking(releaseQueue);
        JexBase::tick(roleTime, deltaTime);
    }
    if (bNetworkTick) {
        flushCommands();
        rotateCallCounts();
    }
    THEROLE = nullptr;
}

void NetRole::playRecordedMessage() {
    std::unique_ptr<Packet> message(netPlayback->nextPacket());
    if (message) processPacket(*message);
    if (netPlayback->bEnd) quitReason = QUIT_PLAYBACK_FINISHED;
}

void NetRole::rotateCallCounts() {
    std::copy(std::begin(rpcCounts), std::end(rpcCounts), std::begin(rpcCountsLast));
    std::fill(std::begin(rpcCounts), std::end(rpcCounts), 0);
}

void NetRole::draw() {
    THEROLE = this;
    JexBase::draw();
    THEROLE = nullptr;
}

void NetRole::flushCommands() {
    if (commandPacket.failed()) {
        leaveOverfullGame();
    } else if (connection) {
        broadcastPacket(commandPacket);
    }
    clearCommands();
}

void NetRole::clearCommands() {
    commandPacket.reset();
    _countedCommandBytes = 0;
    for (BasicLink* link = nodes._firstChild; link; link = link->_next)
        static_cast<Node*>(link)->commandBytesCaused = 0;
}

// Nothing of the client's own fills its packet: a few calls a frame.
void NetRole::leaveOverfullGame() {
    logComponent("flushCommands",
                 formatString("WARNING: refused a game whose server made this client send more "
                              "than %d bytes in one network tick; leaving it.",
                              commandPacket.getCapacity()));
    leaveGame();
}

// ---- object space --------------------------------------------------------------

void NetRole::registerObject(JexBase* o, int uid) {
    JEX_ASSERT(!o->isValidUID());
    if (uid <= 0 && !hasFreeNextUID()) {
        dropWithoutUID(*o);
        return;
    }
    o->objectUID = uid > 0 ? uid : nextObjectUID++;
    const bool bAdded = objectMap.emplace(o->objectUID, o).second;
    JEX_ASSERT_TEXT(bAdded, "An object UID was registered twice.");
    if (isServer && !bExecutesOnClient) writeSpawnObj(o, nullptr);
    if (uid == 1) {
        JEX_ASSERT(root == nullptr);
        JEX_ASSERT(o->getClass()->isKindOf(&RootObject::classInfo));
        root = o;
        addChild(o);
    }
}

bool NetRole::hasFreeNextUID() const {
    return nextObjectUID >= 2 && nextObjectUID < INT32_MAX && !tryFindObject(nextObjectUID);
}

bool NetRole::mayCountFrom(uint32_t next) const {
    if (next < 2 || next >= static_cast<uint32_t>(INT32_MAX)) return false;
    return std::none_of(objectMap.begin(), objectMap.end(), [next](const auto& entry) {
        return static_cast<uint32_t>(entry.first) >= next;
    });
}

// The counter stands at a UID that a server's named spawn took, or at the
// last one there is: the object never joins the object space. It goes at
// once, as a released object does (it neither ticks nor draws, a call on it
// runs only here), and is freed when the message or the tick that made it
// ends, while the code that made it runs on: until then whatever holds it
// or points at it already still does, as the holder that took it into its
// keeping before registering it uses it right after. The message is
// refused; outside one, the role's own play has used every UID.
void NetRole::dropWithoutUID(JexBase& object) {
    JEX_ASSERT_TEXT(releaseQueue.defers() && JexNetwork::currentRole() == this,
                    "No object UID is left to give.");
    const UString what =
        formatString("an object of class '%s' at object UID %d, which is taken or the last",
                     object.getClass()->name.c_str(), nextObjectUID);
    if (_message) {
        refuse(*_message, what);
    } else {
        logComponent("registerObject", formatString("WARNING: dropped %s.", what.c_str()));
    }
    releaseQueue.retireMade(object);
}

void NetRole::unregisterObject(JexBase* o) {
    if (!o) return;
    JEX_ASSERT(o->isValidUID());
    auto entry = objectMap.find(o->objectUID);
    if (entry != objectMap.end() && entry->second == o) objectMap.erase(entry);
    _spawned.erase(o);
    _awaitingState.erase(o);
    if (o == root) root = nullptr;
    o->objectUID = -1;
}

RootObject* NetRole::liveRoot() const {
    return root && !root->isDying() ? static_cast<RootObject*>(root) : nullptr;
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

// Hooks that register or unregister objects do not disturb the walk.
void NetRole::notifyObjectsJoined() {
    std::vector<JexBase*> objects;
    objects.reserve(objectMap.size());
    for (const auto& entry : objectMap) objects.push_back(entry.second);
    for (JexBase* object : objects) object->netPostCreate();
}

// ---- writers -------------------------------------------------------------------

void NetRole::writeSpawnObj(JexBase* o, Packet* packet) {
    Packet& out = packet ? *packet : commandPacket;
    writeCode(out, SPAWNOBJ);
    writeClass(out, o->getClass());
}

void NetRole::writeSpawnNamed(JexBase* o, Packet* packet) {
    Packet& out = packet ? *packet : commandPacket;
    writeCode(out, SPAWNNAMED);
    writeClass(out, o->getClass());
    uint32_t wireUID = static_cast<uint32_t>(o->objectUID);
    out.doUInt(wireUID);
}

void NetRole::writeCopyObj(JexBase* o, Packet* packet) {
    Packet& out = packet ? *packet : commandPacket;
    writeCode(out, COPYOBJ);
    uint32_t wireUID = static_cast<uint32_t>(o->objectUID);
    out.doUInt(wireUID);
    o->serializeState(out);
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

bool NetRole::writeFullState(Packet* packet, int maxBytes) {
    std::vector<int32_t>& uids = _fullStateUIDs;
    uids.clear();
    for (const auto& entry : objectMap) uids.push_back(entry.first);
    std::sort(uids.begin(), uids.end());
    auto full = [&] { return packet->getLength() > maxBytes || packet->failed(); };
    for (int32_t uid : uids) {
        writeSpawnNamed(findObject(uid), packet);
        if (full()) return false;
    }
    for (int32_t uid : uids) {
        writeCopyObj(findObject(uid), packet);
        if (full()) return false;
    }
    return true;
}

void NetRole::writeCode(Packet& packet, int code) {
    uint8_t bits = static_cast<uint8_t>(code);
    packet.doBits(bits, 2);
    countCommand(code);
}

void NetRole::writeClass(Packet& packet, RuntimeClass* runtimeClass) {
    packet.doClassID(runtimeClass);
}

void NetRole::countCommand(int code) {
    if (connection) connection->getCurrentStats()->commandCounts[code] += 1;
}

// ---- reader --------------------------------------------------------------------

bool NetRole::processPacket(Packet& message) {
    if (_bLeftGame) return false;
    if (netRecorder) netRecorder->writePacket(message);
    Node* savedCaller = callerNode;
    Packet* savedMessage = _message;
    const HeldSoFar savedHeld = _heldBefore;
    callerNode = isServer ? message.node : nullptr;
    _message = &message;
    _heldBefore = {_heldCost->objects, _heldCost->bytes};
    _countedCommandBytes = commandPacket.getLength();
    _refusal.clear();
    {
        // What the message's calls release is freed once the whole message
        // ran, while it is still the message being executed: a release that
        // a deletion refuses then drops it.
        ReleaseQueue::Scope executing(releaseQueue);
        while (!message.isAtEnd() && !message.failed() && holdsWithinBounds(message) &&
               writesWithinShare(message)) {
            uint8_t code = 0;
            message.doBits(code, 2);
            if (message.failed()) break;
            processCommand(message, code);
        }
        if (!message.failed() && holdsWithinBounds(message)) writesWithinShare(message);
    }
    callerNode = savedCaller;
    _message = savedMessage;
    _heldBefore = savedHeld;
    if (!savedMessage) _awaitingState.clear();
    if (!_refusal.isEmpty()) {
        dropRefusedSender(message);
        return false;
    }
    if (!message.failed()) return true;
    logComponent("processPacket", "Dropped a malformed message.");
    // The link delivers a server's messages whole and in order, and a
    // recording holds what one executed: a message that does not read is no
    // honest server's, and the commands before its fault already ran.
    if (!isServer) leaveGame();
    return false;
}

// Counted between commands: one command makes at most what one spawn or one
// call's body makes, so the role never holds much more than the bounds. Only
// a message that made some of what passes a bound is refused for it.
bool NetRole::holdsWithinBounds(Packet& message) {
    const bool tooMany = _heldCost->objects > PeerBounds::MOST_HELD_OBJECTS &&
                         _heldCost->objects > _heldBefore.objects;
    const bool tooLarge =
        _heldCost->bytes > PeerBounds::MOST_HELD_BYTES && _heldCost->bytes > _heldBefore.bytes;
    if (!tooMany && !tooLarge) return true;
    refuse(message,
           formatString("a message that makes the game hold more than %d engine objects "
                        "or %d MiB of them",
                        PeerBounds::MOST_HELD_OBJECTS, int(PeerBounds::MOST_HELD_BYTES >> 20)));
    return false;
}

// Counted between commands, as what a role holds: the last command of a
// client's share writes at most PeerBounds::MOST_BYTES_WRITTEN_BY_ONE_COMMAND
// more, which the share leaves room for.
bool NetRole::writesWithinShare(Packet& message) {
    Node* sender = callerNode;
    if (!sender) return true;
    const int length = commandPacket.getLength();
    sender->commandBytesCaused += std::max(0, length - _countedCommandBytes);
    _countedCommandBytes = length;
    const int share = clientShareOfCommands();
    if (sender->commandBytesCaused <= share) return true;
    refuse(message, formatString("messages that make the server send more than %d bytes to its "
                                 "clients in one network tick",
                                 share));
    return false;
}

int NetRole::clientShareOfCommands() const {
    const int shared = commandPacket.getCapacity() - PeerBounds::LEAST_ROOM_FOR_OWN_WRITES;
    return shared / std::max(maxNodes, 1) - PeerBounds::MOST_BYTES_WRITTEN_BY_ONE_COMMAND;
}

void NetRole::processCommand(Packet& message, int code) {
    // Only the server creates objects and sets their state; a client's
    // message may only make calls.
    if (callerNode && code != RPCCALL) {
        refuse(message, "a spawn or copy-state command");
        return;
    }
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

void NetRole::refuseCall(const UString& what) {
    if (!_message) JEX_ERROR(formatString("Refused %s.", what.c_str()));
    refuse(*_message, what);
}

// A body may go on after its message was refused and be refused again; the
// first refusal says why the message went.
void NetRole::refuse(Packet& message, const UString& why) {
    if (_refusal.isEmpty()) _refusal = why;
    message.setReadError();
}

void NetRole::dropRefusedSender(Packet& message) {
    Node* sender = isServer ? message.node : nullptr;
    if (!sender) {
        logComponent("processPacket", formatString("WARNING: refused %s.", _refusal.c_str()));
        if (!isServer) leaveGame();
        return;
    }
    logComponent(
        "processPacket",
        formatString("WARNING: refused %s from client %08x (%s); dropping it.", _refusal.c_str(),
                     sender->nodeUID, sender->address.toString().c_str()));
    if (sender->_parent == &nodes && !sender->isSkipped()) dropNode(sender, true);
}

// The server that sent the message, or the game that a recording holds, is
// not the game's: the client leaves it at once, as it would a lost server,
// and executes nothing more of it.
void NetRole::leaveGame() {
    _bLeftGame = true;
    if (quitReason == QUIT_NONE)
        quitReason = netPlayback ? QUIT_PLAYBACK_FINISHED : QUIT_DISCONNECTED;
    if (netPlayback) netPlayback->bEnd = true;
    dropAllNodes();
}

RuntimeClass* NetRole::readSpawnedClass(Packet& message) {
    RuntimeClass* runtimeClass = nullptr;
    message.doClassID(runtimeClass);
    if (!runtimeClass) return nullptr;
    const bool made =
        runtimeClass->creation == Creation::SENT || runtimeClass->creation == Creation::ONCE;
    if (made && runtimeClass->isKindOf(&JexBase::classInfo)) return runtimeClass;
    refuse(message, formatString("a spawn of class '%s', which no server sends",
                                 runtimeClass->name.c_str()));
    return nullptr;
}

// The root is object 1, and any other object that a session has once takes
// its place from the root's state (the game checks it there). A role takes
// each such class once in its life: a second object would not be the one
// that the root and the game's checks know, and nothing would keep what it
// points at alive.
bool NetRole::mayMakeAt(Packet& message, const RuntimeClass& runtimeClass, int uid) {
    if (runtimeClass.isKindOf(&RootObject::classInfo)) {
        if (root || _madeOnce.test(runtimeClass.index)) {
            refuse(message, "a second root object");
        } else if (uid != 1) {
            refuse(message, formatString("a root object at UID %d", uid));
        }
    } else if (runtimeClass.creation != Creation::ONCE) {
        return true;
    } else if (_madeOnce.test(runtimeClass.index)) {
        refuse(message, formatString("a second object of class '%s', which a session has once",
                                     runtimeClass.name.c_str()));
    }
    return !message.failed();
}

void NetRole::makeSpawned(RuntimeClass& runtimeClass, int uid) {
    if (runtimeClass.creation == Creation::ONCE) _madeOnce.set(runtimeClass.index);
    JexBase* object = createObject(&runtimeClass);
    _spawned.insert(object);
    _awaitingState.insert(object);
    registerObject(object, uid);
}

// The object takes nextObjectUID, which a named spawn or a root's state may
// have made unusable: taken, the root's, or the last one there is.
void NetRole::receiveSpawn(Packet& message) {
    RuntimeClass* runtimeClass = readSpawnedClass(message);
    if (!runtimeClass) return;
    if (!hasFreeNextUID()) {
        message.setReadError();
        return;
    }
    if (mayMakeAt(message, *runtimeClass, nextObjectUID)) makeSpawned(*runtimeClass, 0);
}

// A UID that is already taken would leave an object that nobody can reach or
// delete, and an object at UID 1 of a class that is no RootObject could not
// serve as the root, so the message is dropped instead.
void NetRole::receiveSpawnNamed(Packet& message) {
    RuntimeClass* runtimeClass = readSpawnedClass(message);
    uint32_t uid = 0;
    message.doUInt(uid);
    if (!runtimeClass || message.failed()) return;
    if (uid == 0 || uid > INT32_MAX) {
        message.setReadError();
        return;
    }
    if (!mayMakeAt(message, *runtimeClass, static_cast<int>(uid))) return;
    if (tryFindObject(static_cast<int>(uid)) ||
        (uid == 1 && !runtimeClass->isKindOf(&RootObject::classInfo))) {
        message.setReadError();
        return;
    }
    makeSpawned(*runtimeClass, static_cast<int>(uid));
}

void NetRole::receiveCopy(Packet& message) {
    uint32_t uid = 0;
    message.doUInt(uid);
    JexBase* object = uid <= INT32_MAX ? tryFindObject(static_cast<int>(uid)) : nullptr;
    if (!object) {
        message.setReadError();
        return;
    }
    if (_awaitingState.erase(object) == 0) {
        refuse(message,
               formatString("a state copy of object %d, which has its state", object->objectUID));
        return;
    }
    if (!mayTakeState(*object)) {
        refuse(message, formatString("a state copy of object %d before the root's state",
                                     object->objectUID));
        return;
    }
    // The copy reads into the object itself. One that fails part-way puts
    // back the state the object was made with and lets go of the children it
    // adopted, so that no half-read field remains: the object is as if it had
    // never been copied.
    _stateBefore.rewindToWrite();
    object->serializeState(_stateBefore);
    BasicLink* lastChildBefore = object->_lastChild;
    object->serializeState(message);
    if (message.failed()) {
        unreadState(*object, lastChildBefore);
        return;
    }
    object->netPostReplicate();
}

void NetRole::unreadState(JexBase& object, BasicLink* lastChildBefore) {
    // A copy adopts only objects that had no parent.
    while (object._lastChild && object._lastChild != lastChildBefore)
        object.unlinkChild(object._lastChild);
    // Putting the state back is no message of its own: what it refuses is
    // not the sender's doing.
    const UString refusal = _refusal;
    _stateBefore.rewindToRead();
    object.serializeState(_stateBefore);
    _refusal = refusal;
}

// The server is the authority: from outside it runs only the calls that
// clients may make.
void NetRole::receiveCall(Packet& message) {
    RuntimeClass* callClass = nullptr;
    message.doClassID(callClass);
    if (!callClass) return;
    if (callClass->creation != Creation::CALL) {
        message.setReadError();
        return;
    }
    // Every argument is read afresh, so nothing of the class's last call
    // remains in the object.
    std::unique_ptr<RPC>& call = _callObjects[callClass];
    if (!call) call.reset(static_cast<RPC*>(callClass->create()));
    call->serialize(message);
    if (message.failed()) return;
    if (isServer && !(call->bOnServer && call->bClientMayCall)) {
        refuse(message, formatString("the call '%s'", callClass->name.c_str()));
        return;
    }
    call->executeLocally();
}

// ---- recording and playback ----------------------------------------------------

// The first record is written into a packet of the largest record that a
// playback reads, whose writes fail past its end: what a server's messages
// made the space hold is not bounded by any one message.
void NetRole::startRecording(const UString& fileName) {
    netRecorder.reset();
    NetRole* saved = JexNetwork::currentRole();
    THEROLE = this;
    Packet state(Packet::NETWORK, NetPlayback::MAX_RECORD_BYTES);
    state.bFailsWhenFull = true;
    state.time = JexNetwork::now();
    const bool bFits = writeFullState(&state);
    THEROLE = saved;
    if (!bFits) {
        logComponent("startRecording",
                     formatString("The game's state is larger than %d bytes, more than a "
                                  "recording holds: this game is not recorded.",
                                  NetPlayback::MAX_RECORD_BYTES));
        return;
    }
    netRecorder = std::make_unique<NetPlaybackRecorder>(fileName);
    netRecorder->writeHeader(static_cast<int32_t>(hostUID));
    netRecorder->writePacket(state);
}

void NetRole::startPlayback(const UString& fileName) {
    JEX_ASSERT(netPlayback == nullptr);
    netPlayback = std::make_unique<NetPlayback>(fileName);
    netPlayback->playbackHeader(hostUID);
}

// ---- diagnostics ---------------------------------------------------------------

UString NetRole::getQuitReasonText() const {
    TextId number = TEXT_QUITUNKNOWN;
    switch (quitReason) {
        case QUIT_USER:
            number = TEXT_QUITUSERQUIT;
            break;
        case QUIT_DISCONNECTED:
            number = TEXT_QUITDISCONNECTED;
            break;
        case QUIT_GAMEOVER:
            number = TEXT_QUITGAMEOVER;
            break;
        case QUIT_PLAYBACK_FINISHED:
            number = TEXT_QUITPLAYBACKFINISHED;
            break;
        case QUIT_EMERGENCY:
            number = TEXT_QUITEMERGENCY;
            break;
        default:
            break;
    }
    return JEX->_language->getText(number);
}

void NetRole::dumpObjectMap() const {
    logComponent("dumpObjectMap", "Starting dump..");
    logComponent("dumpObjectMap", formatString("Map size: %d", static_cast<int>(objectMap.size())));
    for (const auto& entry : objectMap) {
        logComponent(
            "dumpObjectMap",
            formatString("Object ID %d (%08llx) (class=%s)", entry.first,
                         static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(entry.second)),
                         entry.second->getClass()->name.c_str()));
    }
    logComponent("dumpObjectMap", "Dump done.");
}

std::vector<NetRole::OverlayLine> NetRole::debugOverlayLines() const {
    std::vector<OverlayLine> lines;
    auto add = [&lines](int step, const UString& text) { lines.push_back({step, text}); };
    add(20, formatString("hostUID: %08x", hostUID));
    add(20, "STATS (in/out)");
    if (connection) {
        const NetStatsBucket& total = connection->statsTotal;
        add(10, formatString("packets: %8d %8d", total.packetsIn, total.packetsOut));
        add(10, formatString("bytes:   %8d %8d", total.bytesIn, total.bytesOut));
        add(10, formatString("packetsLost: %d", total.packetsLost));
        add(10, formatString("resendRequests: %d", total.resendRequests));
        add(10, formatString("resends: %d", total.resends));
        add(10, formatString("outOfOrder: %d", total.outOfOrder));
    }
    add(20, formatString("STATE: %d", state));
    add(20,
        formatString(isServer ? "--- SERVER objectMap (%d) ---" : "--- CLIENT objectMap (%d) ---",
                     static_cast<int>(objectMap.size())));
    add(20, "--- PACKET CONTENTS ---");
    if (connection) {
        const int32_t* counts = connection->getCurrentStats()->commandCounts;
        add(10, formatString("SPAWNOBJ: %d ", counts[SPAWNOBJ]));
        add(10, formatString("SPAWNNAMED: %d ", counts[SPAWNNAMED]));
        add(10, formatString("COPYOBJ: %d ", counts[COPYOBJ]));
        add(10, formatString("RPC: %d ", counts[RPCCALL]));
        add(10, formatString("  -- inQsimulated %d", connection->countHeldBack()));
    }
    add(20, formatString("--- %d NODES ---", getNodeCount()));
    for (BasicLink* link = nodes._firstChild; link; link = link->_next) {
        if (link->isSkipped()) continue;
        auto* node = static_cast<Node*>(link);
        add(10, formatString("nodeUID: %08x (%s) ping: %.3lf", node->nodeUID,
                             node->address.toString().c_str(), node->ping));
        add(10, formatString("  -- sequenceIn %d", node->sequenceIn));
        add(10, formatString("  -- outQunacked %d", node->outQunacked.countChildren()));
        add(10, formatString("  -- inQarrived %d", node->inQarrived.countChildren()));
        add(10, formatString("  -- inQcontiguous %d", node->inQcontiguous.countChildren()));
    }
    add(10, formatString("  -- inQready %d", inQready.countChildren()));
    add(20, "OUTGOING RPCs");
    const auto& classes = RuntimeClassManager::getInstance()->classArray;
    for (int i = 0; i < RPCCOUNT && i < static_cast<int>(classes.size()); ++i) {
        if (rpcCountsLast[i] > 0) {
            add(10, formatString("%d x %s", rpcCountsLast[i], classes[i]->name.c_str()));
        }
    }
    return lines;
}

// A temporary renderable serves as the text cursor, each line one step
// below the previous one; the graphs keep their own fixed rectangles.
void NetRole::drawDebugOverlay(float x, float y, float z, FontQuad* font) {
    if (!(JEX->debugLevel & DEBUG_NETWORK)) return;
    Renderable cursor;
    cursor.position = Vec3(x, y, z);
    for (const OverlayLine& line : debugOverlayLines()) {
        cursor.position.y -= static_cast<float>(line.step);
        cursor.updateVisuals();
        font->drawText(&cursor, 0, line.text);
    }
    if (!connection) return;
    connection->drawGraph(font, x, -250.0f, x + 98.0f, -298.0f, "bytes in",
                          NetStatsBucket::BYTES_IN);
    connection->drawGraph(font, x + 100.0f, -250.0f, x + 198.0f, -298.0f, "bytes out",
                          NetStatsBucket::BYTES_OUT);
    connection->drawGraph(font, x + 200.0f, -250.0f, x + 298.0f, -298.0f, "resends",
                          NetStatsBucket::RESENDS);
}
