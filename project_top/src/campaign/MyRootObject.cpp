/*
 * Runs one session from its root object: the server builds the player list and the controller in
 * start(), and a client reads both through serializeState(). A tick goes through chat entry, local
 * controls, then either the game or the overlay, and last, on the server, the pause check. Overlay
 * changes and system messages travel as remote calls: a sender such as setContextOverlay() issues
 * the call, and the matching local_ body does the work on the sides its flags name. livePlayer()
 * passes over skipped records, whereas countPlayers() counts them too.
 */
#include "campaign/MyRootObject.h"

#include "audio/Sound.h"
#include "campaign/ContextChatInput.h"
#include "campaign/ContextOverlay.h"
#include "campaign/GameController.h"
#include "campaign/MyClient.h"
#include "campaign/OverlayPauseMenu.h"
#include "campaign/PlayerInfo.h"
#include "core/CosmeticRandom.h"
#include "core/ErrorManager.h"
#include "core/FieldTable.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "core/RemoteCall.h"
#include "files/Resources.h"
#include "input/JexInput.h"
#include "language/Language.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/Node.h"
#include "net/RoleSection.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "shell/ScreenFader.h"
#include "widgets/MessageLog.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(MyRootObject, 0xa0bbd901u, RootObject, Creation::ONCE);

namespace {

// A system message is shown to players: the server's text in its language,
// cleaned and cut to its limit when read.
struct SystemMessage {
    using Type = UString;
    static CallArgKind kind() { return {CallArgKind::TEXT}; }
    static void serialize(Packet& packet, Type& value) {
        packet.doUString(value, MyRootObject::MAX_SYSTEM_MESSAGE, Packet::TRANSLATED_TEXT);
    }
};

// Only sets the fader's target and returns, so callers do not wait for the fade.
void fadeScreenIn() {
    if (GLOBAL && GLOBAL->_contextManager && GLOBAL->_contextManager->_screenFader) {
        GLOBAL->_contextManager->_screenFader->_target = 0.0f;
    }
}

// True only in the frame where the key is up after being down in the frame before, so holding it
// down does not count again and again. The range check comes first because the setting is used as
// an index into both key arrays.
bool isChatKeyReleased() {
    const JexInput* input = JEX->_input.get();
    const int key = GLOBAL->_settings.chatKey;
    if (!input || key <= 0 || key >= KEY_INDEX_COUNT) return false;
    return !input->_keys[key] && input->_prevKeys[key];
}

// The text is finished here, in this process's language; a client that gets it in a system message
// receives words, not a text number.
UString localText(TextId number, const UString& argument) {
    return formatString(JEX->_language->getText(number), argument.c_str());
}

// The flags decide where a body runs. Setting and closing an overlay run on the server and the
// clients, so that both hold the same one.
JEX_DECLARE_REMOTE_CALL(MyRootObjectSetContextOverlayCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &MyRootObject::local_setContextOverlay, CallArg::Object<ContextOverlay>);
JEX_REGISTER_REMOTE_CALL(MyRootObjectSetContextOverlayCall, 0xc730e76fu);
JEX_DECLARE_REMOTE_CALL(MyRootObjectCloseContextOverlayCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &MyRootObject::local_closeContextOverlay);
JEX_REGISTER_REMOTE_CALL(MyRootObjectCloseContextOverlayCall, 0x71539314u);
// The one call here that a client may issue. Its body runs on the server alone, which then decides
// whether to close the overlay for everyone.
JEX_DECLARE_REMOTE_CALL(MyRootObjectRequestCloseOverlayCall, RPC::ON_SERVER | RPC::CLIENT_MAY_CALL,
                        &MyRootObject::local_requestCloseOverlay, CallArg::Int);
JEX_REGISTER_REMOTE_CALL(MyRootObjectRequestCloseOverlayCall, 0x3454081du);
JEX_DECLARE_REMOTE_CALL(MyRootObjectAddSystemMessageCall, RPC::ON_CLIENTS,
                        &MyRootObject::local_addSystemMessage, SystemMessage, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(MyRootObjectAddSystemMessageCall, 0x58a6fe57u);

}  // namespace

MyRootObject::MyRootObject() = default;

// A client's role deletes the overlay it was sent before the tree goes, which
// clears the reference; what is left is the server's own copy.
MyRootObject::~MyRootObject() {
    contextOverlay.releaseHeld();
}

// Null also when the role has no root yet or its root is of another class, so callers must check
// the result.
MyRootObject* MyRootObject::current() {
    NetRole* role = JexNetwork::currentRole();
    return role ? dynamic_cast<MyRootObject*>(role->root) : nullptr;
}

// The overlay is left out: a value put into the reference's slot from
// outside would pass by the target's list of referrers.
void MyRootObject::declareFields(FieldTable& table) {
    RootObject::declareFields(table);
    table.add("gameController", 0, gameController);
    table.add("playerInfoList", 0, playerInfoList);
}

// The same statements write and read, so their order is the message's format and must match on
// both sides. A failed check while reading returns before the role's UID counter is touched.
void MyRootObject::serializeState(Packet& packet) {
    JexBase::serializeState(packet);
    packet.doObject(gameController);
    packet.doObject(playerInfoList);
    // A server's root always holds both from its start, as its children.
    if (packet.isReading() &&
        (!gameController || !isPlayerList(playerInfoList) || gameController->_parent != this ||
         playerInfoList->_parent != this)) {
        packet.setReadError();
        return;
    }
    contextOverlay.serialize(packet);
    // The server's object UID counter, which every peer's counter follows:
    // one that hands out a UID the join takes, or none, is refused.
    NetRole* role = JexNetwork::currentRole();
    // The counter passes through a copy so that a refused value never reaches the role. When
    // writing, the copy is unchanged and the assignment below puts the same number back.
    uint32_t next = static_cast<uint32_t>(role->nextObjectUID);
    packet.doUInt(next);
    if (packet.isReading() && !role->mayCountFrom(next)) {
        packet.setReadError();
        return;
    }
    role->nextObjectUID = static_cast<int32_t>(next);
}

// The class must be JexBase itself; a derived class is refused. The total is checked here at the
// end because mayHold() does not apply its limit to a child that is already in the list.
bool MyRootObject::isPlayerList(const JexBase* list) const {
    if (!list || list->getClass() != &JexBase::classInfo) return false;
    int records = 0;
    for (const BasicLink* link = list->_firstChild; link; link = link->_next, ++records) {
        if (!mayHold(*list, *static_cast<const JexBase*>(link))) return false;
    }
    return records <= PlayerInfo::MAX_PLAYERS;
}

// A session holds at most MAX_PLAYERS players, and every record costs each
// frame its tick and its draw: a server's message that would give the list
// another is not the game's.
bool MyRootObject::mayHold(const JexBase& parent, const JexBase& child) const {
    const bool bRecord = child.getClass()->isKindOf(&PlayerInfo::classInfo);
    // Refuses both mismatches in one test: a record under another parent gives true against false,
    // and some other object in the list gives false against true.
    if (bRecord != (&parent == playerInfoList)) return false;
    const NetRole* role = JexNetwork::currentRole();
    const bool bFromPeer = role && role->executesMessage();
    // The limit binds only a record that a peer's message newly brings in. The server's own
    // additions are limited by getAvailablePlayerID() instead, and a record already in this list
    // may be placed in it again even when the list is full.
    return !bRecord || !bFromPeer || child._parent == &parent ||
           countPlayers() < PlayerInfo::MAX_PLAYERS;
}

// True when the subtree contains the player list or a part of the controller. With withSelf false
// the subtree's top object does not count: asked about the player list itself, the list part of
// the answer is then false.
bool MyRootObject::keepsWithin(const JexBase& subtree, bool withSelf) const {
    const bool listWithin = playerInfoList && playerInfoList->isOwnedBy(&subtree) &&
                            (withSelf || playerInfoList != &subtree);
    return listWithin || (gameController && gameController->hasPartWithin(subtree, withSelf));
}

// Null means that the object has no fixed place, or that there is no controller yet to ask about
// its parts.
const JexBase* MyRootObject::fixedPlaceOf(const JexBase& object) const {
    if (&object == playerInfoList || &object == gameController) return this;
    return gameController ? gameController->placeOfPart(object) : nullptr;
}

bool MyRootObject::hasGame() const {
    return gameController && gameController->hasLayers() && playerInfoList;
}

// ---- session start and players --------------------------------------------------

void MyRootObject::start() {
    RootObject::start();
    NetRole* role = JexNetwork::currentRole();
    playerInfoList = ReplicatedSpawn::make<JexBase>();
    netAddChild(playerInfoList);
    // The saved game is loaded before the controller is built, so that the packet is already there
    // for the controller to restore.
    if (role->gameType == NetHost::GAME_SOLO) loadSavedGame();
    createGameController();
}

// Slot 0 is tried first and slot 1 only when it gives nothing, so at most one of the two packets
// is set. With neither, both stay null and nothing is logged.
void MyRootObject::loadSavedGame() {
    const Profile& profile = GLOBAL->_profiles.getCurrent();
    waveSavegame = profile.loadSavegamePacket(0);
    if (!waveSavegame) planetSavegame = profile.loadSavegamePacket(1);
    if (!waveSavegame && !planetSavegame) return;
    JexNetwork::currentRole()->consoleLine(
        "start", formatString("Found savegame type %d. ", waveSavegame ? 0 : 1));
}

void MyRootObject::createGameController() {
    auto* controller = ReplicatedSpawn::make<GameController>();
    // The member is set before construct() runs, so that code reached from there finds the
    // controller through the root. It also lets fixedPlaceOf() recognise the controller by the
    // time it is placed in the tree.
    gameController = controller;
    controller->construct();
    ReplicatedSpawn::place(controller, this);
}

void MyRootObject::server_playerConnected(Node* node) {
    NetRole* role = JexNetwork::currentRole();
    const int playerID = getAvailablePlayerID();
    if (playerID < 0) {
        role->consoleLine(
            "server_playerConnected",
            formatString("No player number left for '%s'; turned away.", node->name.c_str()));
        role->dropNode(node, true);
        return;
    }
    auto* player = ReplicatedSpawn::make<PlayerInfo>();
    player->construct(node->nodeUID, playerID, node->name);
    ReplicatedSpawn::place(player, playerInfoList);
    role->consoleLine("server_playerConnected",
                      formatString("Player '%s' joined.", player->_playerName.c_str()));
    addSystemMessage(localText(TEXT_PLAYERJOINED, player->_playerName), false);
    // The new seed comes after the record is placed, so the newcomer is already on the list when
    // the shared generator behind findRandomPlayerInfo() starts afresh.
    netSetSeed(Global::randomBits());
}

// A host that was turned away has no record: there is nothing to remove.
void MyRootObject::server_playerDisconnected(Node* node) {
    NetRole* role = JexNetwork::currentRole();
    PlayerInfo* player = findPlayerInfoByHostUID(node->nodeUID);
    if (!player) {
        role->consoleLine(
            "server_playerDisconnected",
            formatString("Host '%s' left without a player record.", node->name.c_str()));
        return;
    }
    role->consoleLine("server_playerDisconnected",
                      formatString("Player '%s' left.", player->_playerName.c_str()));
    // The message is sent before the record is released, since the name is read from it.
    addSystemMessage(localText(TEXT_PLAYERLEFT, player->_playerName), false);
    player->releaseWithShip();
}

// ---- tick and draw --------------------------------------------------------------

void MyRootObject::tick(double t, double dt) {
    if (!hasGame()) return;
    NetRole* role = JexNetwork::currentRole();
    // Chat goes before the controls because handOutControls() withholds the keyboard while an
    // entry exists; an entry opened in this tick thus takes effect in the same tick.
    tickChatInput(t, dt);
    handOutControls();
    if (contextOverlay.get()) {
        tickOverlay(t, dt);
    } else {
        JexBase::tick(t, dt);
    }
    if (role->isServer) {
        RoleSection server(RoleSection::SERVER_SECTION);
        // The check runs after the game's tick, so a menu opened here stops the game from the next
        // tick on.
        checkPauseRequest();
    }
}

// An entry is opened only in LAN and internet games and gets its first update in the same tick.
// One that finishes during its update stays until the next tick removes it, and until then it is
// still drawn.
void MyRootObject::tickChatInput(double t, double dt) {
    NetRole* role = JexNetwork::currentRole();
    const bool bNetworkClient = role->isClient() && (role->gameType == NetHost::GAME_LAN ||
                                                     role->gameType == NetHost::GAME_INTERNET);
    if (bNetworkClient) {
        RoleSection client(RoleSection::CLIENT_SECTION);
        if (!chatInput && isChatKeyReleased()) {
            chatInput = std::make_unique<ContextChatInput>();
        } else if (chatInput && chatInput->bFinished) {
            chatInput.reset();
        }
    }
    if (chatInput) chatInput->update(t, dt);
}

// The local player's record reads no device: it flies by the controls read
// here once a frame. While the chat line is open it has the keyboard.
void MyRootObject::handOutControls() {
    NetRole* role = JexNetwork::currentRole();
    if (role->isServer) return;
    // Without a record for this host in the list, nothing is read and no controls are handed out.
    if (PlayerInfo* local = findPlayerInfoByHostUID(role->hostUID))
        local->_controls = PlayerControls::read(role->localPlayerIndex, !chatInput);
}

// The game stands still; the records keep ticking so that input still
// reaches the server.
void MyRootObject::tickOverlay(double t, double dt) {
    if (playerInfoList) playerInfoList->tick(t, dt);
    if (JexNetwork::currentRole()->isServer) return;
    RoleSection client(RoleSection::CLIENT_SECTION);
    // The overlay is looked up after the records have ticked, so that one released meanwhile is
    // not updated.
    if (ContextOverlay* overlay = contextOverlay.get()) overlay->update(t, dt);
}

// One request from any live player is enough, and the search stops at the first. While an overlay
// is up the keys are ignored here, so a second menu cannot replace the first.
void MyRootObject::checkPauseRequest() {
    if (contextOverlay.get() || !playerInfoList) return;
    bool bRequested = false;
    for (int k = 0; PlayerInfo* player = livePlayer(k); ++k) {
        if (player->lastPressedKey == KEY_ESCAPE || player->lastPressedKey == KEY_PAUSE) {
            bRequested = true;
            break;
        }
    }
    if (!bRequested) return;
    auto* menu = ReplicatedSpawn::make<OverlayPauseMenu>();
    setContextOverlay(menu);
}

void MyRootObject::draw() {
    if (!hasGame()) return;
    ContextOverlay* overlay = contextOverlay.get();
    if (!overlay) {
        // The game is drawn here only without an overlay. An overlay that wants the game behind it
        // draws the controller itself, as the pause menu does.
        JexBase::draw();
    } else if (JexNetwork::currentRole()->localPlayerIndex == 0) {
        overlay->render();
    }
    if (chatInput) chatInput->render();
}

// ---- overlays and messages ------------------------------------------------------

void MyRootObject::setContextOverlay(ContextOverlay* overlay) {
    MyRootObjectSetContextOverlayCall(this, overlay).executeEverywhere();
}

void MyRootObject::closeContextOverlay() {
    MyRootObjectCloseContextOverlayCall(this).executeEverywhere();
}

void MyRootObject::requestCloseOverlay(int overlayUID) {
    MyRootObjectRequestCloseOverlayCall(this, overlayUID).executeEverywhere();
}

void MyRootObject::addSystemMessage(const UString& message, bool bBeep) {
    MyRootObjectAddSystemMessageCall(this, message, bBeep).executeEverywhere();
}

// An overlay that is replaced goes, so that nothing is left that no one
// shows or closes.
void MyRootObject::local_setContextOverlay(ContextOverlay* overlay) {
    if (JexNetwork::currentRole()->isClient()) {
        RoleSection client(RoleSection::CLIENT_SECTION);
        fadeScreenIn();
    }
    contextOverlay.hold(overlay);
}

// The UID ties the request to the overlay the player saw. If a request for overlay 40 arrives when
// 41 is shown, 40 does not match 41 and nothing happens; a second request after the close finds no
// overlay at all.
void MyRootObject::local_requestCloseOverlay(int overlayUID) {
    ContextOverlay* overlay = contextOverlay.get();
    if (overlay && overlay->objectUID == overlayUID) closeContextOverlay();
}

void MyRootObject::local_closeContextOverlay() {
    NetRole* role = JexNetwork::currentRole();
    if (role->isClient()) {
        RoleSection client(RoleSection::CLIENT_SECTION);
        fadeScreenIn();
        // onDeactivate() must come before releaseHeld() below, after which the reference no longer
        // leads to the overlay.
        if (ContextOverlay* overlay = contextOverlay.get()) overlay->onDeactivate(true);
    }
    contextOverlay.releaseHeld();
    // The key that closed the overlay must neither reach the game nor open
    // the pause menu again.
    if (role->isServer) {
        RoleSection server(RoleSection::SERVER_SECTION);
        for (int k = 0; PlayerInfo* player = livePlayer(k); ++k) player->bDiscardInput = true;
    }
}

void MyRootObject::local_addSystemMessage(UString message, bool bBeep) {
    NetRole* role = JexNetwork::currentRole();
    // Holds because the call is declared for clients only.
    JEX_ASSERT(role->isClient());
    if (auto* client = dynamic_cast<MyClient*>(role)) client->addLogLine(message);
    // One computer plays each sound once: the first local player's role.
    if (bBeep && role->localPlayerIndex == 0) {
        findResource<Sound>("messageBeep")->play();
    }
}

// ---- player queries -------------------------------------------------------------

PlayField* MyRootObject::playField() const {
    return gameController;
}

JexBase* MyRootObject::players() const {
    return playerInfoList;
}

int MyRootObject::countPlayers() const {
    return playerInfoList ? playerInfoList->countChildren() : 0;
}

// Marks the numbers of live records, then takes the first gap: with 0 and 2 in use it returns 1. A
// number outside the range is passed over, as it would index beyond the array.
int MyRootObject::getAvailablePlayerID() const {
    bool taken[PlayerInfo::MAX_PLAYERS] = {};
    for (int k = 0; PlayerInfo* player = livePlayer(k); ++k) {
        if (player->_playerID >= 0 && player->_playerID < PlayerInfo::MAX_PLAYERS) {
            taken[player->_playerID] = true;
        }
    }
    for (int id = 0; id < PlayerInfo::MAX_PLAYERS; ++id) {
        if (!taken[id]) return id;
    }
    return -1;
}

// Counts k down over live records only. With records A, B (skipped) and C, k = 1 gives C: A lowers
// k to 0, B leaves it alone and C matches. The cast relies on mayHold() letting only records into
// the list. Callers loop from 0 until null, and each call walks from the head again.
PlayerInfo* MyRootObject::livePlayer(int k) const {
    if (!playerInfoList) return nullptr;
    for (BasicLink* link = playerInfoList->_firstChild; link; link = link->_next) {
        if (link->isSkipped()) continue;
        if (k-- == 0) return static_cast<PlayerInfo*>(link);
    }
    return nullptr;
}

PlayerInfo* MyRootObject::findPlayerInfoByHostUID(uint32_t hostUID) const {
    for (int k = 0; PlayerInfo* player = livePlayer(k); ++k) {
        if (player->_ownerHostUID == hostUID) return player;
    }
    return nullptr;
}

PlayerInfo* MyRootObject::findLocalPlayerInfo() const {
    NetRole* role = JexNetwork::currentRole();
    JEX_ASSERT(role->isClient());
    return findPlayerInfoByHostUID(role->hostUID);
}

// The asserted count of one is what makes the first child the player; in any other game type this
// would be an arbitrary record.
PlayerInfo* MyRootObject::findSoloPlayerInfo() const {
    JEX_ASSERT(JexNetwork::currentRole()->gameType == NetHost::GAME_SOLO);
    JEX_ASSERT(countPlayers() == 1);
    return static_cast<PlayerInfo*>(playerInfoList->_firstChild);
}

PlayerInfo* MyRootObject::findRandomPlayerInfo_local() const {
    NetRole* role = JexNetwork::currentRole();
    // The cosmetic generator is not shared between peers, so a body running for both sides at once
    // must not choose with it.
    JEX_ASSERT(!(role->bExecutesOnServer && role->bExecutesOnClient));
    const int n = countPlayers();
    return n > 0 ? livePlayer(cosmeticPick(n)) : nullptr;
}

// Each call advances the role's shared generator, so it must be made on every peer in the same
// order, or their later choices differ.
PlayerInfo* MyRootObject::findRandomPlayerInfo() const {
    const int n = countPlayers();
    return n > 0 ? livePlayer(static_cast<int>(JexNetwork::currentRole()->netRandom.getI(n)))
                 : nullptr;
}
