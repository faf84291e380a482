/*
 * Runs the campaign as a chain of timed states, from the opening through planets and waves to the
 * ending or the game over. A state change is sent to the server and the clients, and the handler
 * of the new state shows titles, spawns objects and schedules the state that follows. Two changes
 * come from the server's per-frame checks instead: a wave layer that has run empty, and no player
 * left with lives. Points and counts gather in waveStats, which is merged into the planet's and
 * the game's totals at a save point. The same counters are replicated to clients and written to
 * checkpoints, with range checks on reading.
 */
#include "campaign/GameController.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/JexAudio.h"
#include "audio/Sound.h"
#include "audio/SoundStream.h"
#include "blend/BlenderCamera.h"
#include "blend/ContextBlender.h"
#include "campaign/BossRoster.h"
#include "campaign/CampaignPlayers.h"
#include "campaign/ContextBackground.h"
#include "campaign/MyRootObject.h"
#include "campaign/PlayerInfo.h"
#include "campaign/StandardWaves.h"
#include "campaign/StoryOverlays.h"
#include "campaign/StreamedWaves.h"
#include "campaign/WaveFrame.h"
#include "campaign/WaveTable.h"
#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "effects/DangerZoneStrip.h"
#include "effects/SafeZoneStrip.h"
#include "enemies/EnemyGroupBatch.h"
#include "enemies/EnemyGroupStream.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Colours.h"
#include "gfx/FontQuad.h"
#include "gfx/Renderable.h"
#include "hud/ContextHud.h"
#include "input/JexInput.h"
#include "language/Language.h"
#include "language/TextRules.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "shell/ScreenFader.h"
#include "widgets/MenuScreenLayout.h"
#include "world/GameObject.h"
#include "world/HitCircle.h"
#include "world/Messenger.h"
#include "world/ObjectRefNode.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(GameController, 0xff6c9f1eu, Context, Creation::ONCE);

namespace {

constexpr int KEY_F1 = 59;
// "Excellent!" stays this long over the field before the ending plays.
constexpr float kExcellentSeconds = 6.0f;

// Indexed by track number, so the order must match the MUSIC_ constants. Entry 0 has no stream.
// The length of the table is also the upper limit for a track received in a packet.
constexpr const char* kMusicStreams[] = {nullptr,      "musicGame1",     "musicGame2",
                                         "musicGame3", "musicBossFight", "musicYolk",
                                         "musicWin",   "musicTheme"};
constexpr int kMusicCount = static_cast<int>(sizeof kMusicStreams / sizeof kMusicStreams[0]);

// The music each planet's title starts; the prologue keeps what plays.
constexpr int kPlanetMusic[GameController::PLANET_COUNT] = {
    -1,
    GameController::MUSIC_GAME1,
    GameController::MUSIC_GAME2,
    GameController::MUSIC_GAME3,
    GameController::MUSIC_GAME1,
    GameController::MUSIC_WIN,
    GameController::MUSIC_GAME2,
    GameController::MUSIC_GAME3,
    GameController::MUSIC_GAME1,
    GameController::MUSIC_GAME2,
    GameController::MUSIC_WIN,
    GameController::MUSIC_GAME3,
    GameController::MUSIC_THEME,
};

// Values from the host that pick a line, a track or a text are checked where
// they are read: a bad one fails the packet, so the call is dropped.
using MessengerArg = CallArg::CheckedInt<isMessenger, MESSENGER_TITLE_ABOVE>;

using TextNumber = CallArg::IntInRange<INT32_MIN, TEXT_MAX - 1, 0>;

// A free text argument, limited to MAX_MESSAGE and handled as text that comes from a peer.
struct MessageText {
    using Type = UString;
    static CallArgKind kind() { return {CallArgKind::TEXT}; }
    static void serialize(Packet& packet, Type& value) {
        packet.doUString(value, GameController::MAX_MESSAGE, Packet::PEER_TEXT);
    }
};

using Track = CallArg::IntInRange<0, kMusicCount - 1, GameController::MUSIC_NONE>;

// A counter that a peer or a file gives must lie in its range; anything else
// fails the packet before the value can reach a table.
void doCheckedInt(Packet& packet, int32_t& value, int32_t low, int32_t high) {
    packet.doInt(value);
    // The check applies to reading only. The value is still set to the lower limit after a
    // failure, so that code running before the packet's error is noticed finds a number in range.
    if (packet.isReading() && (value < low || value > high)) {
        packet.setReadError();
        value = low;
    }
}

// A fraction 0..1 as its raw IEEE single bits, little-endian.
void doProgress(Packet& packet, float& value) {
    // The bits are copied with memcpy because reading a float through an integer pointer is
    // undefined in C++.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    packet.doWord(bits);
    if (packet.isWriting()) return;
    std::memcpy(&value, &bits, sizeof bits);
    // Written as a negated range test so that a NaN fails too: every comparison with NaN is false,
    // hence the negation is true. Testing for below 0 or above 1 would let it through.
    if (!(value >= 0.0f && value <= 1.0f)) {
        packet.setReadError();
        value = 0.0f;
    }
}

void doCheckedCounter(Packet& packet, GuardedInt& counter) {
    // The counter is reached through get and set, so a plain copy travels through the packet. A
    // negative count fails the packet and becomes 0.
    int32_t value = counter.get();
    packet.doInt(value);
    if (packet.isReading() && value < 0) {
        packet.setReadError();
        value = 0;
    }
    counter.set(value);
}

// A statistics block in its stored form, byte for byte.
void doStats(Packet& packet, CareerStats& stats) {
    // The memory layout of CareerStats is the stored format. Adding, removing or reordering a
    // field changes what a wave checkpoint holds.
    packet.doBytes(&stats, sizeof stats);
}

// The current profile's last difficulty; 0 outside the application, as in
// tests of the controller alone.
int32_t profileDifficulty() {
    if (!GLOBAL) return 0;
    return std::clamp<int32_t>(GLOBAL->_profiles.getCurrent().difficulty, 0,
                               GameController::MAX_DIFFICULTY);
}

bool isSoloGame() {
    // Needs a current role; the callers run within a game.
    return JexNetwork::currentRole()->gameType == NetHost::GAME_SOLO;
}

bool isSoloServer() {
    const NetRole* role = JexNetwork::currentRole();
    return role->isServer && role->gameType == NetHost::GAME_SOLO;
}

UString keyName(int key) {
    const JexInput* input = JEX->_input.get();
    // Key numbers from 1 to KEY_INDEX_COUNT - 1 have names; others give an empty string instead of
    // an index outside the table.
    if (!input || key <= 0 || key >= KEY_INDEX_COUNT) return UString();
    return input->_keyNames[key];
}

UString playerKeyName(int action) {
    return keyName(GLOBAL->_settings.key(0, action));
}

// The height that the camera's frustum shows at depth 0, where the atoms and
// the zones are placed: for some view sizes it misses Camera::fovHeight() in
// the last bit of a float.
float frustumHeight() {
    return Camera::fovWidth() * Camera::aspect();
}

// The live player records in list order: released and skipped ones are
// passed over.
template <class F>
void forEachPlayer(F visit) {
    MyRootObject* root = MyRootObject::current();
    if (!root || !root->playerInfoList) return;
    BasicLink* next = nullptr;
    for (BasicLink* link = root->playerInfoList->_firstChild; link; link = next) {
        // The next link is read before the visit, so that a visitor may release the record it is
        // given.
        next = link->_next;
        if (!link->isSkipped()) visit(*static_cast<PlayerInfo*>(link));
    }
}

// Medal ratios pass only above 90 %: 10 of 11 does, 9 of 10 does not.
bool above90Percent(int achieved, int available) {
    // The 64-bit factors keep the products from overflowing an int. With nothing available the
    // test is 0 > 0, which fails.
    return 10LL * achieved > 9LL * available;
}

// The controller's calls; none of them may be sent by a client.
JEX_DECLARE_REMOTE_CALL(GameControllerConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GameController::local_construct);
JEX_REGISTER_REMOTE_CALL(GameControllerConstructCall, 0xaf993106u);
// Messages run on the clients alone, since the server has no line to show them on. The text number
// travels instead of the words where there is one, which lets a client use its own language.
JEX_DECLARE_REMOTE_CALL(GameControllerSetMessageCall, RPC::ON_CLIENTS,
                        &GameController::local_setMessage, MessengerArg, TextNumber, MessageText,
                        CallArg::Half);
JEX_REGISTER_REMOTE_CALL(GameControllerSetMessageCall, 0x500586f2u);
JEX_DECLARE_REMOTE_CALL(GameControllerSetHostMessageCall, RPC::ON_CLIENTS,
                        &GameController::local_setHostMessage, CallArg::Word, MessengerArg,
                        TextNumber, MessageText, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(GameControllerSetHostMessageCall, 0x63db844du);
JEX_DECLARE_REMOTE_CALL(GameControllerDamageAllEnemiesCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GameController::local_damageAllEnemies, CallArg::Object<GameObject>,
                        CallArg::Int, CallArg::Int, CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(GameControllerDamageAllEnemiesCall, 0xe4a7457fu);
// The server runs this one as well: it has to remember the track, because serializeState passes it
// to a client that gets the controller later.
JEX_DECLARE_REMOTE_CALL(GameControllerSetMusicCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GameController::local_setMusic, Track);
JEX_REGISTER_REMOTE_CALL(GameControllerSetMusicCall, 0xf7af2f18u);
JEX_DECLARE_REMOTE_CALL(GameControllerFadeOutMusicCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GameController::local_fadeOutMusic, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(GameControllerFadeOutMusicCall, 0xfc462912u);
// Both sides run the campaign step, so that what a handler spawns, and what it draws from the
// shared random generator, comes out alike on the server and the clients.
JEX_DECLARE_REMOTE_CALL(GameControllerStateChangeCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GameController::local_onStateChange);
JEX_REGISTER_REMOTE_CALL(GameControllerStateChangeCall, 0xde571ec5u);
JEX_DECLARE_REMOTE_CALL(GameControllerShakeCall, RPC::ON_CLIENTS, &GameController::local_shake,
                        CallArg::Half, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(GameControllerShakeCall, 0x25e2f3edu);
JEX_DECLARE_REMOTE_CALL(GameControllerCreateZoneCall, RPC::ON_CLIENTS,
                        &GameController::local_createZone, CallArg::Vector2Half, CallArg::Half,
                        CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(GameControllerCreateZoneCall, 0x47520931u);

}  // namespace

GameController* GameController::current() {
    MyRootObject* root = MyRootObject::current();
    GameController* controller = root ? root->gameController : nullptr;
    if (!controller) JEX_ERROR("There is no game controller.");
    return controller;
}

GameController::GameController() : PlayField(*this) {}

GameController::~GameController() {
    // The engine object or its audio may already be gone when the controller is deleted at
    // shutdown.
    if (JEX && JEX->_audio) JEX->_audio->stopAll();
}

// ---- replication ----------------------------------------------------------------

void GameController::serializeState(Packet& packet) {
    // Reader and writer share this function, so the order of the lines is the packet's format. The
    // parts come before the counters, and the part check between them ends the reading early when
    // it fails.
    JexBase::serializeState(packet);
    serializeStateMachine(packet);
    packet.doObject(background);
    packet.doObject(playField);
    packet.doObject(hud);
    // This order belongs to the packet and differs from that of layers(): enemyShotLayer stands
    // before collectibleLayer here. Replacing the list by layers() would swap the two on a peer
    // that still reads the old order.
    for (JexBase** layer : {&enemyShotLayer, &collectibleLayer, &lowEffectLayer, &waveLayer,
                            &playerShotLayer, &midEffectLayer, &shipLayer, &topEffectLayer}) {
        packet.doObject(*layer);
    }
    // A server's controller has its parts from its construction on. Named
    // twice, in another place or as the player list, a part would be a fixed
    // part of the session where nothing keeps it.
    if (packet.isReading() && !hasPartsInPlace()) {
        packet.setReadError();
        return;
    }
    doCheckedInt(packet, wave, 0, LAST_WAVE);
    doCheckedInt(packet, planet, 0, LAST_PLANET);
    doCheckedInt(packet, waveInPlanet, 0, MAX_WAVE_IN_PLANET);
    doCheckedInt(packet, difficulty, 0, MAX_DIFFICULTY);
    doProgress(packet, gameProgress);
    doProgress(packet, planetProgress);
    Track::serialize(packet, _currentMusic);
    doCheckedCounter(packet, cheatCounter);
    // Of the wave's statistics only the health spawned and the damage dealt travel to the clients;
    // isProgressIndicatorVisible depends on the first of them.
    waveStats.healthSpawned.serialize(packet);
    waveStats.damageDealt.serialize(packet);
}

void GameController::serializeSavegame(int saveType, Packet& packet) {
    doCheckedInt(packet, wave, 0, LAST_WAVE);
    // The won campaign (LAST_PLANET) is never saved: a checkpoint continues
    // at a planet's title.
    doCheckedInt(packet, planet, 0, PLANET_COUNT - 1);
    doCheckedInt(packet, waveInPlanet, 0, MAX_WAVE_IN_PLANET);
    doCheckedInt(packet, difficulty, 0, MAX_DIFFICULTY);
    doProgress(packet, gameProgress);
    doProgress(packet, planetProgress);
    doCheckedCounter(packet, cheatCounter);
    // A planet checkpoint ends here. A wave checkpoint goes on with the planet's and the game's
    // totals. The player's part follows in the same packet, written by writeCheckpoint, so this
    // function must consume exactly what it wrote or the player's part is read from the wrong
    // place.
    if (saveType != SAVE_WAVE) return;
    doStats(packet, planetStats);
    doStats(packet, gameStats);
}

std::array<JexBase*, GameController::LAYER_COUNT> GameController::layers() const {
    // The same order in which local_construct creates the layers as children of the play field.
    return {collectibleLayer, enemyShotLayer, lowEffectLayer, waveLayer,
            playerShotLayer,  midEffectLayer, shipLayer,      topEffectLayer};
}

bool GameController::hasLayers() const {
    for (const JexBase* layer : layers()) {
        if (!layer) return false;
    }
    return true;
}

bool GameController::hasAnyPart() const {
    // One part is enough for true. local_construct asks this, and not hasLayers, so that even a
    // partly filled controller is not constructed a second time.
    for (const JexBase* layer : layers()) {
        if (layer) return true;
    }
    return background || playField || hud;
}

bool GameController::hasPartsInPlace() const {
    // The null checks come first because the parents are read through these pointers right after.
    if (!hasLayers() || !background || !playField || !hud) return false;
    if (background->_parent != this || playField->_parent != this || hud->_parent != this ||
        background == playField) {
        return false;
    }
    // The root's player list, read before, is the root's child: no layer.
    const std::array<JexBase*, LAYER_COUNT> all = layers();
    // std::find looks only at the entries before the current one and returns the current position
    // when none of them matches. If slots 1 and 4 name the same layer, the search at slot 4 stops
    // at slot 1 and the test fails.
    for (auto layer = all.begin(); layer != all.end(); ++layer) {
        // A layer may have no parent or lie in the play field; any other parent fails. The class
        // must be exactly JexBase, since createLayer makes nothing else.
        const bool placed = (*layer)->_parent == nullptr || (*layer)->_parent == playField;
        if (!placed || (*layer)->getClass() != &JexBase::classInfo ||
            std::find(all.begin(), layer, *layer) != layer) {
            return false;
        }
    }
    return true;
}

bool GameController::hasPartWithin(const JexBase& subtree, bool withSelf) const {
    auto owned = [&](const JexBase* part) {
        // Tells whether removing the subtree would take a part of the controller with it. With
        // withSelf false, a question about waveLayer does not count waveLayer itself, only other
        // parts that it owns. The controller counts as a part too.
        return part && part->isOwnedBy(&subtree) && (withSelf || part != &subtree);
    };
    for (const JexBase* part : layers()) {
        if (owned(part)) return true;
    }
    return owned(this) || owned(background) || owned(playField) || owned(hud);
}

// Gives the parent that a part belongs under: the controller for the background, the play field
// and the HUD, the play field for the eight layers. Null means that the object is no part.
const JexBase* GameController::placeOfPart(const JexBase& object) const {
    if (&object == background || &object == playField || &object == hud) return this;
    for (const JexBase* layer : layers()) {
        if (&object == layer) return playField;
    }
    return nullptr;
}

void GameController::netPostReplicate() {
    NetRole* role = JexNetwork::currentRole();
    if (!role->isClient()) return;
    RoleSection client(RoleSection::CLIENT_SECTION);
    // The track arrived as a number in serializeState. Without this call a client that joins in
    // the middle of a wave would hear nothing until the next setMusic.
    playMusic(_currentMusic);
}

// ---- construction and restore ----------------------------------------------------

void GameController::construct() {
    GameControllerConstructCall(this).executeEverywhere();
}

void GameController::local_construct() {
    NetRole* role = JexNetwork::currentRole();
    // Constructed again, it would point its parts anew and leave the old
    // ones to whatever a peer does with them.
    if (hasAnyPart()) {
        role->refuseCall("constructing the game controller again");
        return;
    }
    difficulty = profileDifficulty();

    // The server and the clients run this same sequence. Parts are made in a fixed order so that
    // they match between peers; a part made under a condition on one side would shift those after
    // it.
    background = ReplicatedSpawn::make<ContextBackground>();
    netAddChild(background);
    playField = ReplicatedSpawn::make<ContextBlender>();
    netAddChild(playField);
    hud = ReplicatedSpawn::make<ContextHud>();
    netAddChild(hud);
    // The layers are attached to playField, which must exist by now. Their order as children is
    // the one that layers() lists.
    collectibleLayer = createLayer();
    enemyShotLayer = createLayer();
    lowEffectLayer = createLayer();
    waveLayer = createLayer();
    playerShotLayer = createLayer();
    midEffectLayer = createLayer();
    shipLayer = createLayer();
    topEffectLayer = createLayer();

    // Only the server reads a checkpoint and picks the first state.
    if (role->isServer) {
        RoleSection server(RoleSection::SERVER_SECTION);
        restoreSavedGame();
    }
}

JexBase* GameController::createLayer() {
    // A plain JexBase serves as a container. hasPartsInPlace insists on this exact class, so a
    // layer of a derived class would fail replication.
    auto* layer = ReplicatedSpawn::make<JexBase>();
    playField->netAddChild(layer);
    return layer;
}

// The wave checkpoint before the planet checkpoint. A saved game whose
// counters are out of range is no saved game: the campaign starts anew and
// the player's part is not read either.
void GameController::restoreSavedGame() {
    NetRole* role = JexNetwork::currentRole();
    MyRootObject* root = MyRootObject::current();
    Packet* saved = nullptr;
    int saveType = SAVE_WAVE;
    if (root && root->waveSavegame) {
        role->consoleLine("local_construct", "Restored wave progress...");
        saved = root->waveSavegame.get();
    } else if (root && root->planetSavegame) {
        role->consoleLine("local_construct", "Starting from planet checkpoint...");
        saved = root->planetSavegame.get();
        saveType = SAVE_PLANET;
    }
    if (saved) {
        // Reads straight into the live counters. A packet that fails halfway has therefore already
        // changed some of them, which is why the failure branch sets them all back.
        serializeSavegame(saveType, *saved);
        if (!saved->failed()) {
            // A restored campaign skips the opening and the planet's scene and starts at the
            // title. The packet stays with the root, read up to the player's part.
            netStateGoto(STATE_PLANET_TITLE, 3.0);
            return;
        }
        role->consoleLine("local_construct", "Saved game out of range. Discarding.");
        // Both checkpoints go, even if only one was read, so that no player state from a discarded
        // game is applied to the new campaign.
        root->waveSavegame.reset();
        root->planetSavegame.reset();
        // If wave was read as 50 and planet then failed, wave would still be 50 here; a new
        // campaign has to start from zeros.
        wave = planet = waveInPlanet = 0;
        gameProgress = planetProgress = 0.0f;
        cheatCounter.set(0);
        planetStats.reset();
        gameStats.reset();
        difficulty = profileDifficulty();
    }
    netStateGoto(STATE_INTRO, 0.0);
}

// ---- per frame ------------------------------------------------------------------

void GameController::tickContents(double t, double dt) {
    NetRole* role = JexNetwork::currentRole();
    const JexInput* input = JEX->_input.get();
    if (!JEX->bDebugLocked && input && _camera && playField && playField->_camera) {
        // Comparing this frame's key state with the last one's catches the press and the release
        // once each, so the eye is not set again while the key is held.
        const bool bDown = input->_keys[KEY_F1] && !input->_prevKeys[KEY_F1];
        const bool bUp = !input->_keys[KEY_F1] && input->_prevKeys[KEY_F1];
        if (bDown || bUp) {
            // Pressing F1 moves both eyes to twice the normal distance, and letting go brings them
            // back. The background's own camera is not touched.
            const float eye = bDown ? -Camera::fovWidth() : -Camera::fovWidth() / 2.0f;
            _camera->_eye.z = eye;
            playField->_camera->_eye.z = eye;
        }
    }
    if (role->isServer) {
        MyRootObject* root = MyRootObject::current();
        // Without a player the server's controller stands still: the return also skips the
        // children, so neither the wave nor the state timers below run.
        if (!root || !root->playerInfoList || !root->playerInfoList->_firstChild) return;
        RoleSection server(RoleSection::SERVER_SECTION);
        // The checks come before the children tick and therefore judge the wave layer and the
        // players as the last frame left them.
        tickServerChecks(dt);
    }
    Context::tickContents(t, dt);
    // The lists are cleaned after the children have ticked, so a circle that vanished in this
    // frame leaves no entry behind for the next one.
    purgeCircles(enemyCircles);
    purgeCircles(shipCircles);
}

// A wave cleared in the frame in which the last life goes counts as cleared;
// then the game is over.
void GameController::tickServerChecks(double dt) {
    // The wave's stream lies in waveLayer from the wave's start on, so an empty layer means that
    // the stream and all that it released are gone. The test waits for STATE_WAVE_RUNNING; before
    // the stream is in place the layer would look cleared.
    if (state == STATE_WAVE_RUNNING && waveLayer && !waveLayer->_firstChild) {
        gotoState(STATE_WAVE_CLEARED, 0.0);
    }
    if (state == STATE_WAVE_RUNNING || state == STATE_WAVE_CLEARED || state == STATE_PLANET_CLEAR) {
        // One player with lives left keeps the game going. If no live record is found the flag
        // stays false as well, which also ends the game.
        bool bSomeoneFlies = false;
        forEachPlayer([&](PlayerInfo& player) { bSomeoneFlies |= !player._bOutOfLives; });
        if (!bSomeoneFlies) gotoState(STATE_GAME_OVER, 0.0);
    }
    // The clock runs in all states. Seconds that pass between two waves are dropped by
    // countPointsSinceSavePoint.
    waveStats.time += dt;
}

void GameController::purgeCircles(JexBase& list) {
    BasicLink* next = nullptr;
    for (BasicLink* link = list._firstChild; link; link = next) {
        // Read before release, which takes the entry out of the list.
        next = link->_next;
        auto* entry = static_cast<ObjectRefNode*>(link);
        // An entry whose circle no longer exists is marked dead first, then released together with
        // those that were marked elsewhere.
        if (!entry->isSkipped() && !entry->_ref.get()) entry->bDead = true;
        if (entry->bDead) entry->release();
    }
}

void GameController::drawContents() {
    const NetRole* role = JexNetwork::currentRole();
    // Two players at one computer share the picture: the first player's client draws the game, the
    // second adds nothing but its HUD.
    if (role && role->gameType == NetHost::GAME_TWO_PLAYERS && role->localPlayerIndex != 0) {
        if (hud) hud->render();
        return;
    }
    Context::drawContents();
    if (JEX->debugLevel & DEBUG_GAME) drawDebugOverlay();
}

void GameController::drawDebugOverlay() {
    for (JexBase* list : {&enemyCircles, &shipCircles}) {
        for (BasicLink* link = list->_firstChild; link; link = link->_next) {
            if (link->isSkipped()) continue;
            if (HitCircle* circle = static_cast<ObjectRefNode*>(link)->_ref.get()) {
                circle->drawDebug();
            }
        }
    }
    const NetRole* role = JexNetwork::currentRole();
    if (!role || !role->isServer || !GLOBAL->_fontSmall || !GLOBAL->_fontTiny) return;
    FontQuad* small = GLOBAL->_fontSmall;
    small->drawTextAt(0, 0, 0, kWhite, 0, formatString("wave time: %.3lf", waveStats.time));
    small->drawTextAt(0, -20, 0, kWhite, 0, formatString("planet time: %.3lf", planetStats.time));
    small->drawTextAt(0, -40, 0, kWhite, 0, formatString("game time: %.3lf", gameStats.time));
    struct Row {
        const char* label;
        // A pointer to member lets one table of rows read the same counter from the wave's, the
        // planet's and the game's statistics.
        GuardedInt CareerStats::*counter;
    };
    static const Row rows[] = {
        {"score: %d", &CareerStats::score},
        {"shotsFired: %d", &CareerStats::shotsFired},
        {"shotsImpacted: %d", &CareerStats::shotsImpacted},
        {"missilesUsed: %d", &CareerStats::missilesUsed},
        {"livesLost: %d", &CareerStats::livesLost},
        {"powerupsSpawned: %d", &CareerStats::powerupsSpawned},
        {"powerupsCollected: %d", &CareerStats::powerupsCollected},
        {"foodSpawned: %d", &CareerStats::foodSpawned},
        {"foodCollected: %d", &CareerStats::foodCollected},
        {"coinsSpawned: %d", &CareerStats::coinsSpawned},
        {"coinsCollected: %d", &CareerStats::coinsCollected},
        {"enemiesSpawned: %d", &CareerStats::enemiesSpawned},
        {"enemiesKilled: %d", &CareerStats::enemiesKilled},
        {"largestMultikill: %d", &CareerStats::largestMultikill},
        {"wavesFlown: %d", &CareerStats::wavesFlown},
    };
    FontQuad* tiny = GLOBAL->_fontTiny;
    float y = -100.0f;
    for (const Row& row : rows) {
        // The label is itself the format string, so a new row needs exactly one %d in it. The
        // columns run from right to left: the wave at 0, the planet at -100 and the game at -150.
        tiny->drawTextAt(0, y, 0, kWhite, 0,
                         formatString(row.label, (waveStats.*row.counter).get()));
        tiny->drawTextAt(-100, y, 0, kWhite, 0,
                         formatString("%d", (planetStats.*row.counter).get()));
        tiny->drawTextAt(-150, y, 0, kWhite, 0, formatString("%d", (gameStats.*row.counter).get()));
        y -= 10.0f;
    }
}

// ---- the controller's other calls -------------------------------------------------

void GameController::createZone(Vec3 center, float radius, bool bIsSafeZone) {
    GameControllerCreateZoneCall(this, center, radius, bIsSafeZone).executeEverywhere();
}

// The strip shows on the clients only, as a plain local child of the low
// effect layer.
void GameController::local_createZone(Vec3 center, float radius, bool bIsSafeZone) {
    if (!lowEffectLayer) return;
    // Cuts the position to whole units toward zero: 120.7 becomes 120 and -342.9 becomes -342. The
    // height z and the radius stay as they are.
    const float x = std::trunc(center.x);
    const float y = std::trunc(center.y);
    // The cast gives both branches a common pointer type; without it the conditional has two
    // unrelated classes and does not compile.
    WarningStrip* strip =
        bIsSafeZone ? static_cast<WarningStrip*>(new SafeZoneStrip(x, y, center.z, radius))
                    : new DangerZoneStrip(x, y, center.z, radius);
    lowEffectLayer->addChild(strip);
}

void GameController::shake(float magnitude, float duration) {
    GameControllerShakeCall(this, magnitude, duration).executeEverywhere();
}

void GameController::local_shake(float magnitude, float duration) {
    // Both cameras shake with the same values, so that the stars and the play field move together.
    if (background) background->blenderCamera()->shake(magnitude, duration);
    if (playField) playField->blenderCamera()->shake(magnitude, duration);
}

void GameController::damageAllEnemies(GameObject* fromObject, int amount, int damageType,
                                      Vec3 location) {
    GameControllerDamageAllEnemiesCall(this, fromObject, amount, damageType, location)
        .executeEverywhere();
}

// Consecutive circles of one holder take the damage once, through the first
// active one.
void GameController::local_damageAllEnemies(GameObject* fromObject, int amount, int damageType,
                                            Vec3 location) {
    // Compared only with the holder hit last, which works because a holder's circles follow one
    // another in the list. For circles of A, A and B, the damage goes to A once and to B once.
    const GameObject* lastHolder = nullptr;
    BasicLink* next = nullptr;
    for (BasicLink* link = enemyCircles._firstChild; link; link = next) {
        // The damage may remove the entry, so the next link is read first.
        next = link->_next;
        HitCircle* circle = static_cast<ObjectRefNode*>(link)->liveTarget();
        if (!circle) continue;
        GameObject* holder = circle->holder();
        // lastHolder changes only after damage was dealt. Circles without a live target or a
        // holder are passed over and do not interrupt a run.
        if (!holder || holder == lastHolder) continue;
        circle->applyDamage(fromObject, amount, damageType, location);
        lastHolder = holder;
    }
}

void GameController::sendStateChange() {
    GameControllerStateChangeCall(this).executeEverywhere();
}

void GameController::onStateChange() {
    // The state goes out before the call, because local_onStateChange takes no argument and
    // switches on the state that it finds on its own peer.
    netSetState(state);
    sendStateChange();
}

void GameController::gotoState(int newState, double delay) {
    netStateGoto(newState, delay);
}

bool GameController::isInGameHelpOn() const {
    return isSoloGame() && GLOBAL->_settings.bInGameHelp != 0;
}

bool GameController::isWaveRunning() const {
    return state == STATE_WAVE_RUNNING;
}

float GameController::hyperspaceLevel() const {
    return background ? background->_hyperspaceLevel.value : 0.0f;
}

bool GameController::isProgressIndicatorVisible() const {
    // There is no progress to show before something with health has spawned. After that the last
    // wave of a planet shows the bar for everybody, while other waves need the unlocked feature.
    if (state != STATE_WAVE_RUNNING || waveStats.healthSpawned.get() < 1) return false;
    if (isPlanetsLastWave()) return true;
    return GLOBAL->_profiles.getCurrent().isUnlocked(Profile::UNLOCKABLEPROGRESSINDICATOR);
}

int GameController::waveCount() const {
    // After the last wave planet stands one past the final planet. The clamp then reads the final
    // planet's count, so that isPlanetsLastWave can still be called safely from the last states.
    return wavesPerPlanet[std::clamp<int32_t>(planet, 0, PLANET_COUNT - 1)];
}

bool GameController::isPlanetsLastWave() const {
    // waveInPlanet counts from 0: with ten waves the last one is number 9. Right after a wave is
    // cleared this speaks of the wave to come, since the counter has moved on.
    return waveInPlanet == waveCount() - 1;
}

// ---- music and messages ------------------------------------------------------------

SoundStream* GameController::musicEnum2SoundStream(int track) {
    // Guards the table below against a number that did not come through the checked packet
    // argument.
    if (track < 0 || track >= kMusicCount) JEX_ERROR("Should not be here.");
    if (track == MUSIC_NONE) return nullptr;
    return findResource<SoundStream>(kMusicStreams[track]);
}

void GameController::setMusic(int track) {
    GameControllerSetMusicCall(this, track).executeEverywhere();
}

void GameController::local_setMusic(int track) {
    // Recorded on the server as well, although it plays nothing, so that later replication carries
    // the current track.
    _currentMusic = track;
    if (JexNetwork::currentRole()->isClient()) playMusic(track);
}

// One computer plays music once: the first local player's client, and only
// with in-game music on.
void GameController::playMusic(int track) const {
    const NetRole* role = JexNetwork::currentRole();
    // GLOBAL is tested first, as the controller can run without the application around it.
    if (!GLOBAL || !GLOBAL->_settings.bInGameMusic || role->localPlayerIndex != 0) return;
    SoundStream* stream = musicEnum2SoundStream(track);
    if (JEX->_audio) JEX->_audio->setMusic(stream);
}

void GameController::fadeOutMusic(float duration) {
    GameControllerFadeOutMusicCall(this, duration).executeEverywhere();
}

void GameController::local_fadeOutMusic(float duration) {
    if (JexNetwork::currentRole()->isClient() && JEX->_audio) {
        JEX->_audio->fadeMusic(0.0f, duration);
    }
    // Forgotten at once and not when the fade ends. A client that receives the controller during
    // the fade would otherwise start the old track again.
    _currentMusic = MUSIC_NONE;
}

void GameController::setMessage(int messengerI, int textID, const UString& message,
                                float duration) {
    GameControllerSetMessageCall(this, messengerI, textID, message, duration).executeEverywhere();
}

void GameController::local_setMessage(int messengerI, int textID, UString message, float duration) {
    if (!isMessenger(messengerI)) JEX_ERROR("Unknown messenger.");
    if (textID >= TEXT_MAX) JEX_ERROR("Unknown text.");
    if (!hud) return;
    // A text number of 1 or more is looked up on the client that shows it, and the message is then
    // ignored. With 0 or less the message is shown as sent.
    const UString shown = textID >= 1 ? MenuScreenLayout::text(textID) : message;
    hud->messageLine(messengerI)->setText(shown, duration);
}

void GameController::setHostMessage(uint32_t hostUID, int messengerI, int textID,
                                    const UString& message, float duration) {
    GameControllerSetHostMessageCall(this, hostUID, messengerI, textID, message, duration)
        .executeEverywhere();
}

void GameController::local_setHostMessage(uint32_t hostUID, int messengerI, int textID,
                                          UString message, float duration) {
    // The call reaches all clients, and those with another host number drop it here. The rest is
    // the same as for a message to everybody.
    if (hostUID != JexNetwork::currentRole()->hostUID) return;
    local_setMessage(messengerI, textID, message, duration);
}

void GameController::setTwoLineMessage(int textA, const UString& stringA, int textB,
                                       const UString& stringB, double duration) {
    if (!isInGameHelpOn()) return;
    setMessage(MESSENGER_TIP_ABOVE, textA, stringA, static_cast<float>(duration));
    // The second line is left untouched when it has neither a number nor a string, so a one-line
    // tip passes 0 and an empty string.
    if (textB != 0 || !stringB.isEmpty())
        setMessage(MESSENGER_TIP, textB, stringB, static_cast<float>(duration));
}

void GameController::playerSay(int textID, const UString& message, double duration) {
    if (!isSoloGame()) return;
    MyRootObject* root = MyRootObject::current();
    if (!root) return;
    PlayerInfo* player = root->findSoloPlayerInfo();
    if (player) CampaignPlayers::current().say(*player, textID, message, duration);
}

void GameController::setVelocity(float y, bool bHyperspace) {
    if (background) background->setVelocity(Vec3(0.0f, y, 0.0f), bHyperspace);
}

void GameController::playNamedSound(const char* name) const {
    GameObject::playSound(findResource<Sound>(name));
}

// ---- the campaign ------------------------------------------------------------------

void GameController::local_onStateChange() {
    // The usual round for a planet is scene, approach, title, then start, hint, running, cleared
    // and save point once per wave. After the last wave it passes through planet clear and
    // hyperspace and back to the scene. STATE_WAVE_RUNNING has no case because nothing happens on
    // entry; the server's checks end it.
    switch (state) {
        case STATE_INTRO:
            openOverlay(StoryOverlays::OPENING_TYPE);
            gotoState(STATE_PLANET_SCENE, 1.0);
            break;
        case STATE_PLANET_SCENE:
            enterPlanetScene();
            break;
        case STATE_APPROACH:
            enterApproach();
            break;
        case STATE_PLANET_TITLE:
            enterPlanetTitle();
            break;
        case STATE_WAVE_START:
            enterWaveStart();
            break;
        case STATE_WAVE_HINT:
            enterWaveHint();
            break;
        case STATE_WAVE_CLEARED:
            enterWaveCleared();
            break;
        case STATE_SAVE_POINT:
            enterSavePoint();
            break;
        case STATE_PLANET_CLEAR:
            enterPlanetClear();
            break;
        case STATE_HYPERSPACE:
            enterHyperspace();
            break;
        case STATE_FADE_TO_SCENE:
            fadeScreenOut();
            // The two seconds let the screen go dark before the next planet's overlay opens.
            gotoState(STATE_PLANET_SCENE, 2.0);
            break;
        case STATE_GAME_OVER:
            // Recorded at once, before the game over screen, so a player who leaves during the
            // screen has the game counted already.
            recordGameEnd(false);
            fadeOutMusic(2.0f);
            gotoState(STATE_GAME_OVER_SCREEN, 3.0);
            break;
        case STATE_GAME_OVER_SCREEN:
            enterGameOverScreen();
            break;
        case STATE_VICTORY:
            playNamedSound("soundMinorWin");
            setMessage(MESSENGER_TITLE, TEXT_WAVEEXCELLENT, UString(), kExcellentSeconds);
            // Comes after recordGameEnd, which enterSavePoint called before it chose this state.
            awardUnlockables();
            gotoState(STATE_ENDING, kExcellentSeconds);
            break;
        case STATE_ENDING:
            // The controller stands still while the ending plays, so the
            // game ends in its first tick after the ending has closed.
            openOverlay(StoryOverlays::ENDING_TYPE);
            gotoState(STATE_END, 0.001);
            break;
        case STATE_FADE_TO_END:
            fadeScreenOut();
            gotoState(STATE_END, 2.0);
            break;
        case STATE_END:
            JexNetwork::currentRole()->quitReason = NetRole::QUIT_GAMEOVER;
            break;
        default:
            break;
    }
}

// Made the same way on every peer, so that it has the same UID everywhere.
// The root holds the overlay; a controller outside a game's root opens none.
void GameController::openOverlay(int type) {
    MyRootObject* root = MyRootObject::current();
    if (!root) return;
    root->setContextOverlay(StoryOverlays::create(type));
}

void GameController::enterPlanetScene() {
    // Planet 1 opens overlay type 2, planet 2 type 3 and so on. The prologue has no scene here, as
    // STATE_INTRO has just played the opening.
    if (planet > 0) openOverlay(planet + 1);
    // The prologue hands out weapon 4 at power 10, and planet 1 takes it back to weapon 0 at power
    // 0. From planet 2 on the players keep what they have.
    if (planet <= 1) {
        const int weaponType = planet == 0 ? 4 : 0;
        const int powerLevel = planet == 0 ? 10 : 0;
        forEachPlayer([&](PlayerInfo& player) {
            CampaignPlayers::current().setWeapon(player, weaponType, powerLevel);
        });
    }
    gotoState(STATE_APPROACH, 1.0);
}

void GameController::enterApproach() {
    setVelocity(25.0f, false);
    if (planet == 0) {
        const int gameType = JexNetwork::currentRole()->gameType;
        if (gameType == NetHost::GAME_LAN || gameType == NetHost::GAME_INTERNET) {
            // The key's name has to be put into the sentence, so the finished text is sent with
            // the text number 0.
            setMessage(MESSENGER_TIP, 0,
                       formatString(MenuScreenLayout::text(TEXT_TIPCHAT).c_str(),
                                    keyName(GLOBAL->_settings.chatKey).c_str()),
                       4.0f);
        } else if (isInGameHelpOn()) {
            playerSay(0,
                      formatString(
                          MenuScreenLayout::text(TEXT_TIPFLYAROUND).c_str(),
                          playerKeyName(ACTION_UP).c_str(), playerKeyName(ACTION_DOWN).c_str(),
                          playerKeyName(ACTION_LEFT).c_str(), playerKeyName(ACTION_RIGHT).c_str()),
                      4.0);
        }
    }
    // Planet 1 is reached by a fade without the hyperspace flight, so there is no engine to stop
    // before planet 2.
    if (planet > 1) playNamedSound("hyperspaceEngineStop");
    gotoState(STATE_PLANET_TITLE, 3.0);
}

void GameController::enterPlanetTitle() {
    // The planet indexes kPlanetMusic below and is added to a text number, so it must be in range
    // first.
    if (planet < 0 || planet >= PLANET_COUNT) JEX_ERROR("Should not be here");
    // The planet's totals start from zero with its title.
    planetStats.reset();
    if (planet == 0) {
        setMessage(MESSENGER_TITLE, TEXT_PLANETNAME0, UString(), 3.0f);
    } else {
        setMessage(MESSENGER_TITLE_ABOVE,
                   (planet == 5 || planet == 10) ? TEXT_WAVEENCOUNTER : TEXT_WAVEENROUTE, UString(),
                   3.0f);
        // The planets' names must have consecutive text numbers, in planet order from
        // TEXT_PLANETNAME0.
        setMessage(MESSENGER_TITLE, 0, MenuScreenLayout::text(TEXT_PLANETNAME0 + planet), 3.0f);
    }
    if (kPlanetMusic[planet] >= 0) setMusic(kPlanetMusic[planet]);
    // One second longer than the titles stay, so that they are gone before the wave's own titles
    // appear.
    gotoState(STATE_WAVE_START, 4.0);
}

void GameController::enterWaveStart() {
    // The order of these two calls matters. The charity bonus lands in waveStats and must be
    // carried over as points, while the atoms must be dropped from the counts, so the statistics
    // are reset after the top-up.
    topUpPowerLevels();
    countPointsSinceSavePoint();
    setMessage(MESSENGER_TITLE, 0, formatString(MenuScreenLayout::text(TEXT_WAVEX).c_str(), wave),
               3.0f);
    // The wave's stream lets everything in one per server frame, three
    // seconds from now.
    auto* stream = ReplicatedSpawn::make<EnemyGroupStream>();
    stream->setRelease(3.0, 0.001, 0.001);
    ReplicatedSpawn::announce(stream);
    spawnWaveByKind(stream);
    // Attached when its members are already in. The stream then keeps waveLayer from being empty
    // until the wave is over.
    waveLayer->netAddChild(stream);
    // The same three seconds as the stream's first delay: the hint comes as the wave begins to
    // enter.
    gotoState(STATE_WAVE_HINT, 3.0);
}

// Only the points count: the shots, pick-ups and seconds between two waves
// belong to no wave, and the top-up's atoms are not power-ups the wave
// spawned (they would lose a star system's no-power-ups medal).
void GameController::countPointsSinceSavePoint() {
    CareerStats points;
    // With 500 points and 4 seconds since the save point, the 500 reach both totals and the 4
    // seconds are lost in the reset below.
    points.score.set(waveStats.score.get());
    planetStats.merge(points);
    gameStats.merge(points);
    waveStats.reset();
}

// Players below the wave's power level get atoms up to it, and one charity
// bonus for them. The atom positions come from the shared generator.
void GameController::topUpPowerLevels() {
    // Integer division: on planet 6 an ordinary wave asks for 6 / 2 - 1 = 2 and the last wave for
    // 6 / 2 + 2 = 5. On planet 1 an ordinary wave gives -1, so nobody is topped up.
    const int target = isPlanetsLastWave() ? planet / 2 + 2 : planet / 2 - 1;
    CampaignPlayers& players = CampaignPlayers::current();
    NetRandom& random = JexNetwork::currentRole()->netRandom;
    const float halfWidth = Camera::fovWidth() * 0.5f;
    const float halfHeight = frustumHeight() * 0.5f;
    forEachPlayer([&](PlayerInfo& player) {
        const int level = players.weaponPowerLevel(player);
        if (level >= target) return;
        // A player at level 2 with a target of 5 gets three atoms.
        for (int i = level; i < target; ++i) {
            // The height lies between 1.05 and 1.3 half heights, just above the view, and x within
            // 0.9 of the half width to either side. y is drawn before x; peers that drew in
            // another order would place the atoms differently.
            const float y = (random.getF(0.25f) + 1.05f) * halfHeight;
            const float x = (random.getF(1.8f) - 0.9f) * halfWidth;
            players.spawnAtom(player, *collectibleLayer, Vec3(x, y, 0.0f));
        }
        // One bonus per player, however many atoms were needed.
        players.giveBonus(player, CHARITY_BONUS, 0);
    });
}

void GameController::spawnWaveByKind(EnemyGroupStream* stream) {
    const int count = waveCount();
    const WaveTable::WaveKind kind = WaveTable::kindOf(planet, waveInPlanet, count);
    if (kind == WaveTable::WAVE_BOSS) {
        setMusic(planet == 12 ? MUSIC_YOLK : MUSIC_BOSSFIGHT);
        // The stars ease to a halt for a boss. In the other branches the velocity is set before
        // the spawning in the same way.
        setVelocity(0.0f, false);
        spawnBossWave(stream);
    } else if (kind == WaveTable::WAVE_COMET) {
        setVelocity(350.0f, false);
        setMessage(MESSENGER_TITLE, 0,
                   formatString(MenuScreenLayout::text(TEXT_WAVEWARP).c_str(), waveInPlanet + 1),
                   3.0f);
        if (waveInPlanet == 0) {
            // The centre lies at 0.45 of the height below the middle and the radius is 0.4 of the
            // width. The false makes it a danger zone at the bottom of the view, announced once
            // for the whole comet planet.
            createZone(Vec3(0.0f, -0.9f * frustumHeight() / 2.0f, 0.0f),
                       0.8f * Camera::fovWidth() / 2.0f, false);
        }
        if (waveInPlanet == 8) setMessage(MESSENGER_TITLE_BELOW, TEXT_WAVEWARPB, UString(), 3.0f);
        spawnCometWave(stream);
    } else if (kind == WaveTable::WAVE_METEOR) {
        // The scroll speeds up through the planet: 25 units per second in the first wave, 125 in
        // the fifth.
        setVelocity(25.0f * (waveInPlanet + 1), false);
        setMessage(MESSENGER_TITLE_ABOVE, 0,
                   formatString(MenuScreenLayout::text(TEXT_WAVEX).c_str(), wave), 3.0f);
        setMessage(MESSENGER_TITLE, TEXT_WAVEINCOMING, UString(), 3.0f);
        if (waveInPlanet == 4) {
            setMessage(MESSENGER_TITLE_BELOW, TEXT_WAVEINCOMING2A, UString(), 3.0f);
        } else if (waveInPlanet == count - 2) {
            // The wave before the last one; the last is left to the boss.
            setMessage(MESSENGER_TITLE_BELOW, TEXT_WAVEINCOMING2B, UString(), 3.0f);
        }
        spawnMeteorWave(stream);
    } else if (kind == WaveTable::WAVE_BONUS) {
        setVelocity(25.0f * (waveInPlanet + 1), false);
        if (planet == 12) {
            setMessage(MESSENGER_TITLE_ABOVE, TEXT_WAVEPASSINGTHROUGH, UString(), 3.0f);
            setMessage(MESSENGER_TITLE, TEXT_WAVEPLANETMERCURY, UString(), 3.0f);
        } else {
            setMessage(MESSENGER_TITLE_ABOVE, 0,
                       formatString(MenuScreenLayout::text(TEXT_WAVEX).c_str(), wave), 3.0f);
            setMessage(MESSENGER_TITLE, TEXT_WAVEBONUS, UString(), 3.0f);
        }
        spawnBonusWave(stream);
    } else {
        setVelocity(25.0f * (waveInPlanet + 1), false);
        // Called before the titles of planet 12 because the waves set titles of their own. Those
        // that follow replace them on the same lines.
        spawnWave(stream);
        if (planet == 12) {
            setMessage(MESSENGER_TITLE_ABOVE, TEXT_WAVEPASSINGTHROUGH, UString(), 3.0f);
            setMessage(MESSENGER_TITLE, TEXT_WAVEPLANET0 + waveInPlanet, UString(), 3.0f);
            // Outside wave 6 the number 0 and the empty string blank the third line, which removes
            // whatever the wave wrote there.
            setMessage(MESSENGER_TITLE_BELOW, waveInPlanet == 6 ? TEXT_WAVEWOOHOO : 0, UString(),
                       3.0f);
        }
    }
}

void GameController::spawnWave(EnemyGroupStream* stream) {
    // Handles the kinds that spawnWaveByKind does not, and falls through to the wave table for the
    // rest.
    switch (WaveTable::kindOf(planet, waveInPlanet, waveCount())) {
        case WaveTable::WAVE_STANDARD:
            spawnStandardWave(stream);
            return;
        case WaveTable::WAVE_CLOSED:
            // Nothing comes: the empty stream ends the wave at once.
            setMessage(MESSENGER_TITLE_ABOVE, TEXT_WAVECLOSEDA, UString(), 3.0f);
            setMessage(MESSENGER_TITLE, TEXT_WAVECLOSED, UString(), 3.0f);
            setMessage(MESSENGER_TITLE_BELOW, TEXT_WAVECLOSEDB, UString(), 3.0f);
            return;
        case WaveTable::WAVE_ASTEROIDS:
            spawnAsteroidWave(stream);
            return;
        default:
            break;
    }
    const WaveFrame frame(*this);
    const WaveTable::Row* rows = nullptr;
    // The table is looked up by the campaign's wave number, not by planet. A row's function builds
    // one group, and a wave with several rows puts them into the stream in table order.
    const int count = WaveTable::rowsOf(wave, rows);
    for (int i = 0; i < count; ++i) stream->addMember(rows[i].build(frame));
}

// Asteroids from above, in a direction between 9/8 and 15/8 of a half turn,
// faster on later planets.
void GameController::spawnAsteroidWave(EnemyGroupStream* stream) {
    const WaveFrame frame(*this);
    frame.title(MESSENGER_TITLE, TEXT_WAVEASTEROIDS);
    if (planet == 1) {
        frame.title(MESSENGER_TITLE_BELOW, TEXT_WAVEASTEROIDSB);
    } else {
        frame.waveTitle(MESSENGER_TITLE_ABOVE);
    }
    // Up to 3/4 pi = 2.356 is drawn, and 3.5342917 is 9/8 pi, so the direction runs from 3.534 to
    // 5.890. The middle, 3/2 pi, points straight down.
    const float r = frame.getF(3 * kPi / 4);
    // Planet 6 gives 0.5, so its asteroids fly at 200 to 425 units per second.
    const float progress = float(planet) / 12.0f;
    stream->addMember(spawnAsteroidField(0, 60, r + 3.5342917f, progress * 300.0f + 50.0f,
                                         progress * 550.0f + 150.0f, 15.0));
}

void GameController::spawnStandardWave(EnemyGroupStream* stream) {
    const WaveFrame frame(*this);
    StandardWaves waves(frame);
    const bool bFirstPlanet = planet == 1;
    // Waves 0, 3 and 6 of a planet have a standard form. Any other number adds nothing, so the
    // table of wave kinds must not name another one as standard.
    switch (waveInPlanet) {
        case 0:
            if (bFirstPlanet) {
                frame.title(MESSENGER_TITLE, TEXT_WAVESOBEGINS);
            } else {
                frame.waveTitle(MESSENGER_TITLE_ABOVE);
                frame.title(MESSENGER_TITLE, TEXT_WAVECLASSICINVASION);
            }
            // Planets with an even number pass true, those with an odd number false.
            stream->addMember(waves.createClassicInvasion(planet % 2 == 0));
            return;
        case 3:
            // Six titles with consecutive text numbers are used in turn: planet 7 has the title of
            // planet 1 again.
            frame.title(MESSENGER_TITLE, TEXT_WAVEDOUBLE0 + planet % 6);
            if (bFirstPlanet) {
                frame.title(MESSENGER_TITLE_BELOW, TEXT_WAVEDOUBLEB);
            } else {
                frame.waveTitle(MESSENGER_TITLE_ABOVE);
            }
            stream->addMember(waves.createRowInvasion(2));
            return;
        case 6:
            frame.title(MESSENGER_TITLE, TEXT_WAVETREBLE0 + planet % 6);
            if (bFirstPlanet) {
                frame.title(MESSENGER_TITLE_BELOW, TEXT_WAVETREBLEB);
            } else {
                frame.waveTitle(MESSENGER_TITLE_ABOVE);
            }
            stream->addMember(waves.createColumnInvasion(3));
            return;
        default:
            return;
    }
}

void GameController::spawnBossWave(EnemyGroupStream* stream) {
    // The boss's titles by planet: line 2, then line 3 when there is one.
    static const TextId kTitles[PLANET_COUNT][2] = {{TEXT_BOSSCHICKENA, 0},
                                                    {TEXT_BOSSUCOA, 0},
                                                    {TEXT_BOSSHEN, TEXT_BOSSHEN2},
                                                    {TEXT_BOSSCLOTHESA, TEXT_BOSSCLOTHESA2},
                                                    {TEXT_BOSSUCOB, TEXT_BOSSUCOB2},
                                                    {TEXT_BOSSMYSTERY1, TEXT_BOSSMYSTERY},
                                                    {TEXT_BOSSCHICKENB, 0},
                                                    {TEXT_BOSSUCOC, TEXT_BOSSUCOC2},
                                                    {TEXT_BOSSCLOTHESB, TEXT_BOSSCLOTHESB2},
                                                    {TEXT_BOSSCHICKENC, 0},
                                                    {TEXT_BOSSUCOD, 0},
                                                    {TEXT_BOSSCLOTHESC, 0},
                                                    {TEXT_BOSSYOLK, TEXT_BOSSYOLK2}};
    if (planet < 0 || planet >= PLANET_COUNT) return;
    const WaveFrame frame(*this);
    frame.title(MESSENGER_TITLE, kTitles[planet][0]);
    // A 0 in the second column means that the boss has no third line.
    if (kTitles[planet][1] != 0) frame.title(MESSENGER_TITLE_BELOW, kTitles[planet][1]);
    if (planet == 1) setMessage(MESSENGER_TIP, TEXT_BOSSUCOA2, UString(), 5.0f);
    BossRoster::spawnPlanetBoss(planet, frame, *stream);
    // The danger zone of planet 5 belongs to the fight and is created after the boss.
    if (planet == 5) frame.zone(0.0f, -0.4f * float(frame.fovHeight), 100.0f, false);
}

// More, faster and smaller comets from wave to wave of the planet.
void GameController::spawnCometWave(EnemyGroupStream* stream) {
    // The first wave has x = 0: 20 comets at speed 150 with scales from 0.4 to 1. The tenth has x
    // = 1: 40 comets at speed 350 with scales from 0.125 to 0.25.
    const float x = float(waveInPlanet) / 9.0f;
    stream->addMember(createComets(int(20.0f * x + 20.0f), 200.0f * x + 150.0f, 0.4f - 0.275f * x,
                                   1.0f - 0.75f * x, 12.0));
}

// Burning rocks from one random direction, faster from wave to wave.
void GameController::spawnMeteorWave(EnemyGroupStream* stream) {
    const float r = JexNetwork::currentRole()->netRandom.getF(kTwoPi);
    // The speeds rise from 50 to 150 in the first wave up to 350 to 700 in the tenth.
    const float x = float(waveInPlanet) / 9.0f;
    stream->addMember(spawnAsteroidField(1, 60, r, 300.0f * x + 50.0f, 550.0f * x + 150.0f, 15.0));
}

// Sleighs from above, within an eighth of a half turn of straight down.
void GameController::spawnBonusWave(EnemyGroupStream* stream) {
    const float r = JexNetwork::currentRole()->netRandom.getF(kPi / 4);
    // Unlike the comets this grows with the planet and goes beyond 1: planet 12 gives 1.33 and
    // speeds from about 483 to 750.
    const float x = float(planet) / 9.0f;
    stream->addMember(createSleighs(60, r + float(11 * kPiDouble / 8), 250.0f * x + 150.0f,
                                    450.0f * x + 150.0f, 15.0));
}

EnemyGroupBatch* GameController::createChickenBatch(int count, int batchSize) {
    // The temporary frame lives until the end of the full expression and so outlasts the call that
    // uses it.
    return StandardWaves(WaveFrame(*this)).createChickenBatch(count, batchSize);
}

void GameController::addChickenBatch(int count, int batchSize) {
    // Placed directly in the wave layer, beside the wave's stream, so the wave is not cleared
    // until this batch is gone too.
    waveLayer->netAddChild(createChickenBatch(count, batchSize));
}

EnemyGroupStream* GameController::spawnAsteroidField(int type, int count, float direction,
                                                     float speedMin, float speedMax, double span) {
    return StreamedWaves(WaveFrame(*this))
        .spawnAsteroidField(type, count, direction, speedMin, speedMax, span);
}

EnemyGroupStream* GameController::createComets(int count, float speed, float scaleMin,
                                               float scaleMax, double span) {
    return StreamedWaves(WaveFrame(*this)).createComets(count, speed, scaleMin, scaleMax, span);
}

EnemyGroupStream* GameController::createSleighs(int count, float direction, float speedMin,
                                                float speedMax, double span) {
    return StreamedWaves(WaveFrame(*this))
        .createSleighs(count, direction, speedMin, speedMax, span);
}

void GameController::enterWaveHint() {
    TextId hint = 0;
    if (wave == 0) hint = TEXT_BUBBLEFIREATWILL;
    if (wave == 1) hint = TEXT_BUBBLECHICKENS;
    if (wave == 16) hint = TEXT_BUBBLEMONEYBACK;
    if (hint) playerSay(0, MenuScreenLayout::text(hint), 0.0);
    // The server begins to test for a cleared wave when this state starts, 3.1 seconds after the
    // wave's start.
    gotoState(STATE_WAVE_RUNNING, 0.1);
}

void GameController::enterWaveCleared() {
    // The counters move on before anything else, so the rest of this method, and the save point
    // after it, already speak of the next wave.
    ++wave;
    ++waveInPlanet;
    gameProgress = std::clamp(wave / static_cast<float>(CAMPAIGN_WAVES), 0.0f, 1.0f);
    if (waveInPlanet >= waveCount()) {
        ++planet;
        waveInPlanet = 0;
        // The prologue has no share in this: planet 1 gives 0, planet 12 gives 1, and 13 after the
        // last boss would give 12 / 11, which the clamp cuts to 1.
        planetProgress = std::clamp((planet - 1) / 11.0f, 0.0f, 1.0f);
    }
    JexNetwork::currentRole()->consoleLine("local_onStateChange",
                                           formatString("Wave is now %d", wave));
    waveStats.wavesFlown.add(1);
    CampaignPlayers& players = CampaignPlayers::current();
    const int killed = waveStats.enemiesKilled.get();
    // At least ten enemies, all of them killed. One that escaped, or a wave of nine, earns no
    // clean sweep.
    if (waveStats.enemiesSpawned.get() > 9 && killed == waveStats.enemiesSpawned.get()) {
        forEachPlayer(
            [&](PlayerInfo& player) { players.giveBonus(player, CLEAN_SWEEP_BONUS, killed); });
    }
    // Tested first, because waveInPlanet is 0 here as well and the next branch would send a won
    // campaign to the planet clear titles.
    if (planet > 12) {
        forEachPlayer([&](PlayerInfo& player) {
            // Three lives and two missiles left are worth 75000 + 20000 = 95000 points. They go to
            // the wave's score and are merged at the save point.
            players.addScore(player, 25000 * players.livesLeft(player));
            players.addScore(player, 10000 * players.missilesLeft(player));
        });
        fadeOutMusic(2.0f);
        gotoState(STATE_SAVE_POINT, 3.0);
    } else if (waveInPlanet == 0) {
        fadeOutMusic(2.0f);
        gotoState(STATE_PLANET_CLEAR, 3.0);
    } else if (isPlanetsLastWave()) {
        // The wave to come is the planet's last, so the music fades to make room for the boss's.
        fadeOutMusic(2.0f);
        gotoState(STATE_SAVE_POINT, 3.0);
    } else {
        gotoState(STATE_SAVE_POINT, 1.5);
    }
}

void GameController::enterSavePoint() {
    const bool bPlanetDone = waveInPlanet == 0;
    const bool bComplete = planet > 12;
    // Taken before the medals are awarded, to tell the wave's own points from the bonus that
    // follows.
    const int scoredInWave = waveStats.score.get();
    planetStats.merge(waveStats);
    gameStats.merge(waveStats);
    // The medals read waveStats and planetStats, so they have to come after the merge and before
    // the reset. A game with cheats earns none.
    if (cheatCounter.get() == 0) awardMedals(bPlanetDone);
    // The wave is counted. What the players score from here on, the medal
    // bonus first, counts at the next wave's start or at the game's end, so
    // that the recorded score is the score the players reached.
    const int scoredSince = waveStats.score.get() - scoredInWave;
    waveStats.reset();
    // A wave of 1000 points with a medal bonus of 500 ends at 1500. The 1000 are merged already,
    // and the 500 start the new count.
    waveStats.score.add(scoredSince);
    if (bComplete) {
        // Merges the medal bonus of the last wave, as no further wave start will do it.
        recordGameEnd(true);
        gotoState(STATE_VICTORY, 0.001);
        return;
    }
    // No checkpoint is written when the prologue ends, nor in a game with more than one player.
    const bool bPrologueDone = bPlanetDone && planet == 1;
    if (!bPrologueDone && isSoloServer()) {
        RoleSection server(RoleSection::SERVER_SECTION);
        writeCheckpoint(SAVE_WAVE);
        // A finished planet writes both kinds, so that the wave checkpoint is never older than the
        // planet's.
        if (bPlanetDone) writeCheckpoint(SAVE_PLANET);
    }
    gotoState(bPlanetDone ? STATE_HYPERSPACE : STATE_WAVE_START, 0.001);
}

// The packet stays with the root as the game's latest checkpoint of its
// kind, and goes to the profile's slot through the safe writer.
void GameController::writeCheckpoint(int saveType) {
    MyRootObject* root = MyRootObject::current();
    PlayerInfo* player = root ? root->findSoloPlayerInfo() : nullptr;
    // Without a player record there is nothing to save, and the previous checkpoint stays as it
    // is.
    if (!player) return;
    JexNetwork::currentRole()->consoleLine(
        "local_onStateChange", saveType == SAVE_WAVE
                                   ? formatString("Saving progress: WAVE (%d)", wave)
                                   : formatString("Saving progress: PLANET (%d)", planet));
    std::unique_ptr<Packet>& slot =
        saveType == SAVE_WAVE ? root->waveSavegame : root->planetSavegame;
    slot = std::make_unique<Packet>(Packet::NETWORK, -1);
    // The controller's part first, then the player's. A restore reads them from one packet in the
    // same order, so the two calls must not be swapped.
    serializeSavegame(saveType, *slot);
    CampaignPlayers::current().serializeSavegame(*player, saveType, *slot);
    GLOBAL->_profiles.getCurrent().writeSavegame(saveType, *slot);
}

void GameController::enterPlanetClear() {
    playNamedSound("soundMinorWin");
    if (planet == 1) {
        setMessage(MESSENGER_TITLE, TEXT_WAVEOUTSTANDING, UString(), 3.0f);
        playerSay(0, MenuScreenLayout::text(TEXT_BUBBLESTAYOUT), 4.0);
    } else {
        setMessage(MESSENGER_TITLE, TEXT_WAVESYSTEMCLEAR, UString(), 3.0f);
        setMessage(MESSENGER_TITLE_BELOW, TEXT_WAVESYSTEMCLEARB, UString(), 3.0f);
    }
    gotoState(STATE_SAVE_POINT, 3.0);
}

void GameController::enterHyperspace() {
    const UString none;
    switch (planet) {
        case 1:
            setTwoLineMessage(TEXT_TIPAUTOFIRE1, none, TEXT_TIPAUTOFIRE2, none, 5.0);
            break;
        case 2:
            // The second line names a key, so it is formatted here and sent as a string with the
            // text number 0.
            setTwoLineMessage(TEXT_TIPMISSILES1, none, 0,
                              formatString(MenuScreenLayout::text(TEXT_TIPMISSILES2).c_str(),
                                           playerKeyName(ACTION_ALT_FIRE).c_str()),
                              5.0);
            break;
        case 3:
            setTwoLineMessage(TEXT_TIPOVERHEAT1, none, TEXT_TIPOVERHEAT2, none, 5.0);
            break;
        case 4:
            setTwoLineMessage(TEXT_TIPWEAKNESS1, none, TEXT_TIPWEAKNESS2, none, 5.0);
            break;
        case 5:
            setTwoLineMessage(TEXT_TIPSLOWFIRE1, none, TEXT_TIPSLOWFIRE2, none, 5.0);
            break;
        default:
            break;
    }
    // From the prologue to planet 1 the screen just fades after the tip, with the speed unchanged.
    if (planet == 1) {
        gotoState(STATE_FADE_TO_SCENE, 5.0);
        return;
    }
    // The speed stays up through the fade and the scene; enterApproach brings it back to 25.
    setVelocity(3000.0f, true);
    playNamedSound("hyperspaceEngine");
    gotoState(STATE_FADE_TO_SCENE, 7.0);
}

void GameController::enterGameOverScreen() {
    setMessage(MESSENGER_TITLE, TEXT_GAMEOVER, UString(), 7.0f);
    playNamedSound("soundGameOver");
    showGameOverTip();
    // Three seconds longer than the title, so the screen is empty before it fades.
    gotoState(STATE_FADE_TO_END, 10.0);
}

void GameController::showGameOverTip() {
    const UString none;
    NetRandom& random = JexNetwork::currentRole()->netRandom;
    if (wave == 10) {
        setTwoLineMessage(TEXT_TIPUCO1, none, TEXT_TIPUCO2, none, 5.0);
    } else if (wave == 20) {
        setTwoLineMessage(TEXT_TIPHEN1, none, TEXT_TIPHEN2, none, 5.0);
    } else if (planet == 5 && isPlanetsLastWave()) {
        // The last wave of planet 5 must be tested before planet 5 as a whole, or its tip would
        // never be chosen.
        setTwoLineMessage(TEXT_TIPMYSTERY1, none, TEXT_TIPMYSTERY2, none, 5.0);
    } else if (planet == 5) {
        // The number is drawn even where setTwoLineMessage then shows nothing, so the shared
        // generator advances alike for all peers.
        switch (random.getI(3)) {
            case 0:
                setTwoLineMessage(TEXT_TIPCOMETSA1, none, TEXT_TIPCOMETSA2, none, 5.0);
                break;
            case 1:
                setTwoLineMessage(TEXT_TIPCOMETSB, none, 0, none, 5.0);
                break;
            default:
                setTwoLineMessage(TEXT_TIPCOMETSC1, none, TEXT_TIPCOMETSC2, none, 5.0);
                break;
        }
    } else if (wave == 120) {
        if (random.getI(2) == 0) {
            setTwoLineMessage(TEXT_TIPYOLKA1, none, TEXT_TIPYOLKA2, none, 5.0);
        } else {
            setTwoLineMessage(TEXT_TIPYOLKB1, none, TEXT_TIPYOLKB2, none, 5.0);
        }
    }
}

void GameController::fadeScreenOut() {
    // Fading is a matter of the screen, so only clients do it. In tests or early in a start there
    // may be no manager or fader.
    if (!JexNetwork::currentRole()->isClient()) return;
    if (GLOBAL->_contextManager && GLOBAL->_contextManager->_screenFader) {
        GLOBAL->_contextManager->_screenFader->_target = 1.0f;
    }
}

// ---- statistics, medals and the end of a game ---------------------------------------

void GameController::awardMedals(bool bPlanetDone) {
    if (!isSoloServer()) return;
    RoleSection server(RoleSection::SERVER_SECTION);
    Profile& profile = GLOBAL->_profiles.getCurrent();
    int n = 0;
    // Counts a medal in the profile and remembers how many were won, as the bonus at the end
    // depends on that number.
    auto award = [&](int medal) {
        profile.medals[medal].add(1);
        ++n;
    };
    const CareerStats& w = waveStats;
    if (w.largestMultikill.get() >= 30) award(0);
    // Ten coins are the least that count. With ten, nine are not enough (90 > 90 fails), so all
    // ten are needed; with twenty, nineteen are.
    if (w.coinsSpawned.get() > 9 && above90Percent(w.coinsCollected.get(), w.coinsSpawned.get()))
        award(1);
    if (w.shotsFired.get() > 9 && above90Percent(w.shotsImpacted.get(), w.shotsFired.get()))
        award(2);
    if (w.foodSpawned.get() > 9 && above90Percent(w.foodCollected.get(), w.foodSpawned.get()))
        award(3);
    // planet has already moved on, so 1 means that the prologue has just ended; it earns no medals
    // for a whole planet.
    if (bPlanetDone && planet != 1) {
        const CareerStats& p = planetStats;
        if (p.enemiesSpawned.get() > 9 &&
            above90Percent(p.enemiesKilled.get(), p.enemiesSpawned.get()))
            award(4);
        if (p.livesLost.get() == 0) award(5);
        if (p.missilesUsed.get() == 0) award(6);
        // Skipping power-ups counts only if there were some to skip.
        if (p.powerupsSpawned.get() > 0 && p.powerupsCollected.get() == 0) award(7);
    }
    if (n == 0) return;
    MyRootObject* root = MyRootObject::current();
    PlayerInfo* player = root ? root->findSoloPlayerInfo() : nullptr;
    // One bonus call covers all medals of the save point. Its points come after the wave's score
    // was noted and are carried over by enterSavePoint.
    if (player) CampaignPlayers::current().giveBonus(*player, MEDAL_BONUS, n);
}

void GameController::recordGameEnd(bool bCompleted) {
    if (!isSoloServer()) return;
    RoleSection server(RoleSection::SERVER_SECTION);
    // Counted in the wave's statistics first, so that the merges below take the mission into the
    // planet, the game and from there the career.
    waveStats.missionsFlown.add(1);
    if (bCompleted) waveStats.missionsCompleted.add(1);
    planetStats.merge(waveStats);
    gameStats.merge(waveStats);
    Profile& profile = GLOBAL->_profiles.getCurrent();
    const bool bClean = cheatCounter.get() == 0;
    // A game with cheats does not touch the career. It is still passed to the high scores, marked
    // by the same flag.
    if (bClean) profile.career.merge(gameStats);
    const int rank = GLOBAL->_settings.addHighScore(profile.shownName(), gameStats.score.get(),
                                                    wave, difficulty, bClean);
    GLOBAL->_profiles.setLatestRank(rank);
    profile.clearSavedGameFlag();
    // A won campaign has no planet to continue from; a lost game does not clear this entry here.
    if (bCompleted) profile.savedGame[Profile::SAVE_PLANET] = 0;
}

// Each game earns at most one feature of each group; a feature earned is
// also switched on.
void GameController::awardUnlockables() {
    if (!isSoloServer()) return;
    RoleSection server(RoleSection::SERVER_SECTION);
    Profile& profile = GLOBAL->_profiles.getCurrent();
    bool bAny = false;
    // Gives the first feature in the list that is not earned yet and stops there, so the order of
    // the list is the order in which repeated victories unlock them. With all of them earned
    // nothing happens.
    auto unlockFirst = [&](std::initializer_list<int> features) {
        for (int feature : features) {
            if (profile.earned[feature]) continue;
            profile.earned[feature] = 1;
            profile.switches[feature] = 1;
            bAny = true;
            return;
        }
    };
    unlockFirst({Profile::UNLOCKABLEFORKWEAPON, Profile::UNLOCKABLEALTERNATIVESUPER,
                 Profile::UNLOCKABLEDAMAGEINDICATOR});
    // The groups add up: a victory at difficulty 2 passes this test and the next, and can bring
    // three features at once.
    if (difficulty >= 1)
        unlockFirst({Profile::UNLOCKABLEDIFFICULTY2, Profile::UNLOCKABLEPROGRESSINDICATOR,
                     Profile::UNLOCKABLEPOINTSINDICATOR});
    if (difficulty == 2) unlockFirst({Profile::UNLOCKABLEREDHERRING});
    if (bAny) setMessage(MESSENGER_TIP, TEXT_TIPNEWUNLOCKABLES, UString(), 5.0f);
}
