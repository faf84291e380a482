#include "campaign/PlayerInfo.h"

#include <algorithm>
#include <cstdint>

#include "audio/Sound.h"
#include "campaign/CampaignPlayers.h"
#include "campaign/GameController.h"
#include "campaign/MyRootObject.h"
#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "core/RemoteCall.h"
#include "files/Resources.h"
#include "hud/BonusPopup.h"
#include "hud/ContextHud.h"
#include "input/KeyIndex.h"
#include "language/Language.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/Node.h"
#include "net/RoleSection.h"
#include "players/PlayerObject.h"
#include "shell/Global.h"
#include "text/FloatingText.h"
#include "widgets/MenuScreenLayout.h"
#include "world/GameObject.h"
#include "world/ReplicatedSpawn.h"
#include "world/WeaponType.h"

JEX_REGISTER_CLASS_BY_HASH(PlayerInfo, 0x42d74159u, JexBase, Creation::SENT);

namespace {

constexpr const auto& kExtraLifeSteps = PlayerInfo::EXTRA_LIFE_STEPS;
constexpr int kFirstWeaponName = TEXT_WEAPONNAME0;

bool isExtraLifeStep(int32_t step) {
    return std::find(std::begin(kExtraLifeSteps), std::end(kExtraLifeSteps), step) !=
           std::end(kExtraLifeSteps);
}

// The points between two extra lives, one of the game's steps: a smaller one
// from a peer would hand out a life for every few points, without end.
using ExtraLifeStep = CallArg::CheckedInt<isExtraLifeStep, kExtraLifeSteps[0]>;

// The most extra lives that one addition of points hands out. The game's own
// awards pass one threshold at a time; a threshold set far below the score,
// or a sum of points as large as a peer may send, would pass thousands, each
// with a bonus of its own to show. Beyond this many the threshold moves on to
// the first step above the score.
constexpr int kMostExtraLivesAtOnce = 8;

// A player number from a peer must be one that the session hands out.
using PlayerNumber = CallArg::Index<PlayerInfo::MAX_PLAYERS>;

// A player name is peer text: cleaned and cut to its limit when read.
struct PlayerName {
    using Type = UString;
    static CallArgKind kind() { return {CallArgKind::TEXT}; }
    static void serialize(Packet& packet, Type& value) {
        packet.doUString(value, PlayerInfo::MAX_NAME, Packet::PEER_TEXT);
    }
};

// A chat line is peer text as well.
struct ChatMessage {
    using Type = UString;
    static CallArgKind kind() { return {CallArgKind::TEXT}; }
    static void serialize(Packet& packet, Type& value) {
        packet.doUString(value, PlayerInfo::MAX_CHAT_MESSAGE, Packet::PEER_TEXT);
    }
};

// A key index of the input layer; the root compares it with its pause keys.
using PressedKey = CallArg::Index<KEY_INDEX_COUNT>;

// One raw byte.
struct Ascii {
    using Type = char;
    static CallArgKind kind() { return {CallArgKind::BYTE}; }
    static void serialize(Packet& packet, Type& value) { packet.doBytes(&value, 1); }
};

// A bonus kind indexes the bonus table.
using BonusKind = CallArg::Index<PlayerInfo::BONUS_COUNT>;

// What a bonus looks like and sounds like; its points depend on the
// parameter and are computed apart.
struct BonusLook {
    UColor colour;
    const char* sound;
};

const BonusLook kBonusLooks[PlayerInfo::BONUS_COUNT] = {
    {UColor(0, 128, 255, 128), "bonusBeep"},  {UColor(255, 0, 0, 128), "extraLife"},
    {UColor(255, 0, 0, 128), "extraMissile"}, {UColor(255, 255, 255, 128), "bonusBeep"},
    {UColor(255, 128, 0, 128), "bonusBeep"},  {UColor(255, 128, 0, 128), "bonusBeep"},
    {UColor(255, 0, 255, 128), "bonusBeep"},  {UColor(128, 128, 128, 128), "bonusBeep"},
    {UColor(255, 255, 0, 128), "bonusBeep"},  {UColor(0, 255, 0, 128), "bonusBeep"},
    {UColor(0, 255, 255, 128), "bonusBeep"},  {UColor(0, 0, 255, 192), "bonusBeep"},
};

int64_t bonusPoints(int kind, int p) {
    switch (kind) {
        case PlayerInfo::BONUS_PECKING_ORDER:
            return 500LL * p;
        case PlayerInfo::BONUS_EXTRA_LIFE:
            return 50000;
        case PlayerInfo::BONUS_MAX_POWER:
            return 100000;
        case PlayerInfo::BONUS_WEAPON_SWITCH:
            return 1000LL * (p + 1);
        case PlayerInfo::BONUS_FIREPOWER:
            return 1000 + 100LL * p;
        case PlayerInfo::BONUS_MULTIKILL:
            return 100LL * p;
        case PlayerInfo::BONUS_CLEAN_SWEEP:
            return 50LL * p;
        case PlayerInfo::BONUS_EARLY_BIRD:
            return 1000LL * GameController::current()->planet;
        default:
            return 0;
    }
}

JEX_DECLARE_REMOTE_CALL(PlayerInfoConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &PlayerInfo::local_construct, CallArg::Word, PlayerNumber, PlayerName);
JEX_REGISTER_REMOTE_CALL(PlayerInfoConstructCall, 0xf61b8701u);
JEX_DECLARE_REMOTE_CALL(PlayerInfoSetInputCall, RPC::ON_SERVER | RPC::CLIENT_MAY_CALL,
                        &PlayerInfo::local_setInput, CallArg::Vector2Half, CallArg::Vector2Half,
                        CallArg::Bool, CallArg::Bool, PressedKey, Ascii, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(PlayerInfoSetInputCall, 0xdd4682b6u);
JEX_DECLARE_REMOTE_CALL(PlayerInfoSendChatMessageCall, RPC::ON_SERVER | RPC::CLIENT_MAY_CALL,
                        &PlayerInfo::local_sendChatMessage, ChatMessage);
JEX_REGISTER_REMOTE_CALL(PlayerInfoSendChatMessageCall, 0x486a9aebu);
JEX_DECLARE_REMOTE_CALL(PlayerInfoSetPointerCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &PlayerInfo::local_setPointer, CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(PlayerInfoSetPointerCall, 0x2d0448fbu);
JEX_DECLARE_REMOTE_CALL(PlayerInfoSetPingCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &PlayerInfo::local_setPing, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(PlayerInfoSetPingCall, 0x9527e776u);
JEX_DECLARE_REMOTE_CALL(PlayerInfoSetLivesCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &PlayerInfo::local_setLives, CallArg::Int);
JEX_REGISTER_REMOTE_CALL(PlayerInfoSetLivesCall, 0x39dc966bu);
JEX_DECLARE_REMOTE_CALL(PlayerInfoSetExtraLifeCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &PlayerInfo::local_setExtraLife, CallArg::Int, ExtraLifeStep);
JEX_REGISTER_REMOTE_CALL(PlayerInfoSetExtraLifeCall, 0x473fd708u);
JEX_DECLARE_REMOTE_CALL(PlayerInfoAddScoreCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &PlayerInfo::local_addScore, CallArg::Int);
JEX_REGISTER_REMOTE_CALL(PlayerInfoAddScoreCall, 0x2b6a1ce1u);
JEX_DECLARE_REMOTE_CALL(PlayerInfoSetScoreCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &PlayerInfo::local_setScore, CallArg::Int);
JEX_REGISTER_REMOTE_CALL(PlayerInfoSetScoreCall, 0x3a57db84u);
JEX_DECLARE_REMOTE_CALL(PlayerInfoGiveBonusCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &PlayerInfo::local_giveBonus, BonusKind, CallArg::Int);
JEX_REGISTER_REMOTE_CALL(PlayerInfoGiveBonusCall, 0x8221712eu);
JEX_DECLARE_REMOTE_CALL(PlayerInfoSetFoodCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &PlayerInfo::local_setFood, CallArg::Int);
JEX_REGISTER_REMOTE_CALL(PlayerInfoSetFoodCall, 0x95228550u);
JEX_DECLARE_REMOTE_CALL(PlayerInfoSetSuperWeaponCountCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &PlayerInfo::local_setSuperWeaponCount, CallArg::Int);
JEX_REGISTER_REMOTE_CALL(PlayerInfoSetSuperWeaponCountCall, 0x1fd7388au);

}  // namespace

PlayerInfo::PlayerInfo() = default;

void PlayerInfo::releaseWithShip() {
    if (PlayerObject* playerShip = ship()) playerShip->release();
    release();
}

PlayerObject* PlayerInfo::ship() const {
    return _playerObject.get();
}

int PlayerInfo::extraLifeStepOf(int difficulty) {
    return kExtraLifeSteps[std::clamp(difficulty, 0, 2)];
}

// ---- identity and state -----------------------------------------------------------

void PlayerInfo::serializeState(Packet& packet) {
    JexBase::serializeState(packet);
    packet.doWord(_ownerHostUID);
    _playerObject.serialize(packet);
    PlayerName::serialize(packet, _playerName);
    PlayerNumber::serialize(packet, _playerID);
    packet.doBool(_bOutOfLives);
    for (GuardedPeerInt* counter :
         {&_score, &_lives, &_food, &_superWeaponCount, &_nextExtraLife}) {
        counter->serialize(packet);
    }
    int32_t step = _extraLifeStep.get();
    ExtraLifeStep::serialize(packet, step);
    if (packet.isReading()) _extraLifeStep.set(step);
}

void PlayerInfo::construct(uint32_t ownerHostUID, int playerID, const UString& playerName) {
    PlayerInfoConstructCall(this, ownerHostUID, playerID, playerName).executeEverywhere();
}

void PlayerInfo::local_construct(uint32_t ownerHostUID, int playerID, UString playerName) {
    GameController* GC = GameController::current();
    // clang-format off
    JEX_ASSERT(GC->difficulty<=2);
    // clang-format on
    const int step = extraLifeStepOf(GC->difficulty);
    _nextExtraLife.set(step);
    _extraLifeStep.set(step);
    _ownerHostUID = ownerHostUID;
    _playerID = playerID;
    _playerName = playerName;
    createShip();
    if (JexNetwork::currentRole()->isServer) restoreSavedGame();
}

// Every peer runs this in the same order, so the ship and what it makes get
// the same UIDs everywhere.
void PlayerInfo::createShip() {
    auto* playerShip = ReplicatedSpawn::make<PlayerObject>();
    playerShip->setOwner(this);
    ReplicatedSpawn::place(playerShip, GameController::current()->shipLayer);
    _playerObject.set(playerShip);
}

void PlayerInfo::restoreSavedGame() {
    MyRootObject* root = MyRootObject::current();
    if (!root || (!root->waveSavegame && !root->planetSavegame)) return;
    RoleSection server(RoleSection::SERVER_SECTION);
    CampaignPlayers& players = CampaignPlayers::current();
    if (root->waveSavegame) players.serializeSavegame(*this, 0, *root->waveSavegame);
    if (root->planetSavegame) players.serializeSavegame(*this, 1, *root->planetSavegame);
}

bool PlayerInfo::isLocal() const {
    NetRole* current = JexNetwork::currentRole();
    return current && current->hostUID == _ownerHostUID;
}

UColor playerID2color(const PlayerInfo* player) {
    static const UColor kColours[PlayerInfo::MAX_PLAYERS] = {
        UColor(0, 128, 255, 255), UColor(255, 128, 0, 255), UColor(64, 255, 128, 255),
        UColor(255, 0, 128, 255)};
    const int playerID = player->_playerID;
    // clang-format off
    JEX_ASSERT(playerID<4);
    // clang-format on
    return kColours[std::max(playerID, 0)];
}

// ---- score, lives, food, missiles ----------------------------------------------------

void PlayerInfo::setLives(int lives) {
    PlayerInfoSetLivesCall(this, lives).executeEverywhere();
}

void PlayerInfo::addLives(int delta) {
    setLives(PeerInt::hold(int64_t(_lives.get()) + delta));
}

void PlayerInfo::setExtraLife(int nextExtraLife, int extraLifeStep) {
    PlayerInfoSetExtraLifeCall(this, nextExtraLife, extraLifeStep).executeEverywhere();
}

void PlayerInfo::addScore(int amount) {
    PlayerInfoAddScoreCall(this, amount).executeEverywhere();
}

void PlayerInfo::setScore(int score) {
    PlayerInfoSetScoreCall(this, score).executeEverywhere();
}

void PlayerInfo::setFood(int food) {
    PlayerInfoSetFoodCall(this, food).executeEverywhere();
}

void PlayerInfo::setSuperWeaponCount(int count) {
    PlayerInfoSetSuperWeaponCountCall(this, count).executeEverywhere();
}

// The score stops at the end of its range, and so do the extra-life
// thresholds: the loop below ends whatever a peer or a saved game sent.
void PlayerInfo::local_addScore(int amount) {
    if (_bOutOfLives) return;
    _score.set(int64_t(_score.get()) + amount);
    GameController::current()->waveStats.score.add(amount);
    // The bonus of an extra life adds points itself: only the outermost call
    // hands out lives, once for each step the score has passed.
    if (!_bAwardingExtraLives) {
        _bAwardingExtraLives = true;
        for (int given = 0;
             _score.get() >= _nextExtraLife.get() && _nextExtraLife.get() < PeerInt::LIMIT;
             ++given) {
            const int64_t step = _extraLifeStep.get();
            if (given == kMostExtraLivesAtOnce) {
                const int64_t passed = (int64_t(_score.get()) - _nextExtraLife.get()) / step + 1;
                setExtraLife(PeerInt::hold(_nextExtraLife.get() + passed * step), int(step));
                break;
            }
            setExtraLife(PeerInt::hold(_nextExtraLife.get() + step), int(step));
            giveBonus(BONUS_EXTRA_LIFE, 0);
            addLives(1);
        }
        _bAwardingExtraLives = false;
    }
    if (amount <= 0 || JexNetwork::currentRole()->isServer) return;
    if (!GLOBAL || !GLOBAL->_profiles.getCurrent().isUnlocked(Profile::UNLOCKABLEPOINTSINDICATOR))
        return;
    const PlayerObject* playerShip = ship();
    if (!playerShip) return;
    RoleSection client(RoleSection::CLIENT_SECTION);
    const Vec3& at = playerShip->position;
    GameController::current()->topEffectLayer->addLast(
        new FloatingText(GLOBAL->_fontSmallOutline, at.x, at.y, at.z, formatString("+%d", amount),
                         UColor(0, 255, 0, 255), 0.0f, 64.0f, 0.0f, 0.75));
}

void PlayerInfo::local_setScore(int score) {
    _score.set(score);
}

void PlayerInfo::local_setLives(int lives) {
    if (_bOutOfLives) return;
    _lives.set(lives);
    NetRole* current = JexNetwork::currentRole();
    if (current->isServer && current->gameType == NetHost::GAME_SOLO && GLOBAL) {
        GLOBAL->_profiles.getCurrent().lives = _lives.get();
    }
    if (_lives.get() < 1) _bOutOfLives = true;
}

// The step is one of the game's: a peer's is checked as it is read.
void PlayerInfo::local_setExtraLife(int nextExtraLife, int extraLifeStep) {
    _nextExtraLife.set(nextExtraLife);
    _extraLifeStep.set(extraLifeStep);
}

void PlayerInfo::local_setFood(int food) {
    _food.set(food);
    if (_food.get() < FOOD_PER_MISSILE) return;
    setSuperWeaponCount(PeerInt::hold(int64_t(_superWeaponCount.get()) + 1));
    giveBonus(BONUS_EXTRA_MISSILE, 0);
    _food.set(0);
}

void PlayerInfo::local_setSuperWeaponCount(int count) {
    _superWeaponCount.set(std::clamp(count, 0, MAX_MISSILES));
}

// ---- saved games ---------------------------------------------------------------------

void PlayerInfo::serializeSavegame(int saveType, Packet& packet) {
    if (saveType == 0 && !serializeCounters(packet)) return;
    if (packet.isReading()) {
        setScore(_score.get());
        setLives(_lives.get());
        setFood(_food.get());
        setSuperWeaponCount(_superWeaponCount.get());
        setExtraLife(_nextExtraLife.get(), _extraLifeStep.get());
    }
    if (PlayerObject* playerShip = ship()) playerShip->serializeSavegame(saveType, packet);
}

// Read values are taken only all together and only when they make sense: the
// lives never above what the profile allows, food below one missile, the
// missiles within their limit and the extra-life step one of the game's.
bool PlayerInfo::serializeCounters(Packet& packet) {
    Profile* profile = GLOBAL ? &GLOBAL->_profiles.getCurrent() : nullptr;
    int32_t values[6] = {_score.get(),         _lives.get(),
                         _food.get(),          _superWeaponCount.get(),
                         _nextExtraLife.get(), _extraLifeStep.get()};
    for (int32_t& value : values) packet.doInt(value);
    if (packet.isWriting()) {
        if (profile) profile->lives = _lives.get();
        return true;
    }
    if (packet.failed() || !isExtraLifeStep(values[5]) || values[1] < 0 || values[2] < 0) {
        packet.setReadError();
        return false;
    }
    if (profile && profile->lives < values[1]) values[1] = profile->lives;
    _score.set(values[0]);
    _lives.set(values[1]);
    _food.set(std::min(values[2], FOOD_PER_MISSILE - 1));
    _superWeaponCount.set(std::clamp(values[3], 0, MAX_MISSILES));
    _nextExtraLife.set(values[4]);
    _extraLifeStep.set(values[5]);
    return true;
}

// ---- bonuses and kill chains ---------------------------------------------------------

void PlayerInfo::giveBonus(int bonusEnum, int parameter) {
    PlayerInfoGiveBonusCall(this, bonusEnum, parameter).executeEverywhere();
}

void PlayerInfo::local_giveBonus(int bonusEnum, int parameter) {
    if (bonusEnum < 0 || bonusEnum >= BONUS_COUNT) {
        JexNetwork::currentRole()->refuseCall("Unknown bonus");
        return;
    }
    UString first(MenuScreenLayout::text(TEXT_BONUSNAME0 + bonusEnum));
    UString second;
    if (bonusEnum == BONUS_WEAPON_SWITCH) {
        if (parameter < 0 || parameter >= WEAPON_TYPE_COUNT) {
            JexNetwork::currentRole()->refuseCall("a weapon switch bonus for no weapon");
            return;
        }
        first = MenuScreenLayout::text(kFirstWeaponName + parameter);
    } else if (bonusEnum == BONUS_MEDALS) {
        second = formatString("(\f%d)", parameter);
    }
    const int points = PeerInt::hold(bonusPoints(bonusEnum, parameter));
    if (points >= 1) {
        addScore(points);
        second = Global::formatThousands(points);
    }
    const BonusLook& look = kBonusLooks[bonusEnum];
    showBonus(first, second, look.colour, look.sound);
}

void PlayerInfo::showBonus(const UString& first, const UString& second, UColor colour,
                           const char* sound) const {
    NetRole* current = JexNetwork::currentRole();
    if (current->isServer || current->hostUID != _ownerHostUID) return;
    RoleSection client(RoleSection::CLIENT_SECTION);
    if (ContextHud* hud = GameController::current()->hud)
        hud->addPopup(new BonusPopup(first, second, colour));
    GameObject::playSound(findResource<Sound>(sound));
}

void PlayerInfo::recordKill() {
    ++_killChain;
    _lastKillTime = JexNetwork::now();
    if (!JexNetwork::currentRole()->isServer) return;
    RoleSection server(RoleSection::SERVER_SECTION);
    const CareerStats& stats = GameController::current()->waveStats;
    if (stats.enemiesKilled.get() == 0 && stats.time < 5.0) giveBonus(BONUS_EARLY_BIRD, 0);
}

void PlayerInfo::judgeKillChain() {
    if (!(JexNetwork::now() > _lastKillTime + KILL_CHAIN_GAP)) return;
    CareerStats& stats = GameController::current()->waveStats;
    if (stats.missilesUsed.get() == 0) {
        if (_killChain > 3) giveBonus(BONUS_MULTIKILL, _killChain);
        stats.largestMultikill.set(std::max(stats.largestMultikill.get(), _killChain));
    }
    _killChain = 0;
}

// ---- chat ----------------------------------------------------------------------------

void PlayerInfo::sendChatMessage(const UString& message) {
    PlayerInfoSendChatMessageCall(this, message).executeEverywhere();
}

// A chat line for a record that the sending host does not own is dropped
// without a log line, as input is: a client's message may hold thousands of
// them, and each would be a line of the host's log.
void PlayerInfo::local_sendChatMessage(UString message) {
    NetRole* current = JexNetwork::currentRole();
    const Node* sender = current->callerNode;
    if (sender && sender->nodeUID != _ownerHostUID) return;
    current->consoleLine("local_sendChatMessage",
                         formatString("Chat message: %s", message.c_str()));
    MyRootObject* root = MyRootObject::current();
    if (!root) return;
    root->addSystemMessage(formatString("%s: %s", _playerName.c_str(), message.c_str()), true);
    if (PlayerObject* playerShip = ship()) playerShip->say(0, message, 0.0);
}

// ---- input ---------------------------------------------------------------------------

void PlayerInfo::setInput(Vec3 pointerPos, Vec3 mouseDelta, bool bFireDown, bool bAltFireDown,
                          int key, char ascii, bool bStill) {
    PlayerInfoSetInputCall(this, pointerPos, mouseDelta, bFireDown, bAltFireDown, key, ascii,
                           bStill)
        .executeEverywhere();
}

// Input for a record that the sending host does not own is dropped without a
// log line: a client that keeps sending it would otherwise fill the log.
void PlayerInfo::local_setInput(Vec3 pointerPos, Vec3 mouseDelta, bool bFireDown, bool bAltFireDown,
                                int key, char ascii, bool bStill) {
    const Node* sender = JexNetwork::currentRole()->callerNode;
    if (sender && sender->nodeUID != _ownerHostUID) return;
    const int frame = JEX->_frameCount;
    if (lastInputFrame < frame) {
        mousePositionDelta = Vec3();
        bPrevFire = bFire;
        bPrevAltFire = bAltFire;
    }
    _pointerPos = pointerPos;
    bFire = bFireDown;
    bAltFire = bAltFireDown;
    lastPressedKey = key;
    lastPressedAscii = ascii;
    bNotMoving = bStill;
    mousePositionDelta.x += mouseDelta.x;
    mousePositionDelta.y += mouseDelta.y;
    mousePositionDelta.z += mouseDelta.z;
    bFirePressed = bFire && !bPrevFire;
    bFireReleased = bPrevFire && !bFire;
    bAltFirePressed = bAltFire && !bPrevAltFire;
    bAltFireReleased = bPrevAltFire && !bAltFire;
    lastInputFrame = frame;
}

void PlayerInfo::setPointer(Vec3 p) {
    PlayerInfoSetPointerCall(this, p).executeEverywhere();
}

void PlayerInfo::local_setPointer(Vec3 p) {
    _pointerPos = p;
}

void PlayerInfo::setPing(float ping) {
    PlayerInfoSetPingCall(this, ping).executeEverywhere();
}

void PlayerInfo::local_setPing(float ping) {
    _ping = ping;
}

Vec3 PlayerInfo::getPointerLead() const {
    return Vec3(_localPointer.x - _delayedPointer.x, _localPointer.y - _delayedPointer.y,
                _localPointer.z - _delayedPointer.z);
}

void PlayerInfo::tick(double t, double dt) {
    NetRole* current = JexNetwork::currentRole();
    if (current->isServer) {
        RoleSection server(RoleSection::SERVER_SECTION);
        judgeKillChain();
        broadcastPointerAndPing();
        if (bDiscardInput || lastInputFrame < JEX->_frameCount) dropOneFrameInput();
        return;
    }
    RoleSection client(RoleSection::CLIENT_SECTION);
    if (isLocal()) tickOwner(dt);
}

void PlayerInfo::broadcastPointerAndPing() {
    NetRole* current = JexNetwork::currentRole();
    if (!current->bNetworkTick) return;
    const int n = current->networkTickCount;
    if (n % 10 == 0) setPointer(_pointerPos);
    if (n % 20 != 0) return;
    // A record whose host has no node here has no ping to tell.
    if (const Node* node = current->findNode(_ownerHostUID)) setPing(float(node->ping));
}

void PlayerInfo::dropOneFrameInput() {
    lastPressedAscii = 0;
    bFirePressed = false;
    bFireReleased = false;
    bAltFirePressed = false;
    bAltFireReleased = false;
    lastPressedKey = 0;
    mousePositionDelta = Vec3();
    bDiscardInput = false;
}

void PlayerInfo::tickOwner(double dt) {
    moveByKeys(dt);
    readButtons();
    updateDelayedPointer(dt);
    if (JexNetwork::currentRole()->bNetworkTick) sendInput();
}

namespace {

// v moves towards 0 by step without crossing it, and stays within ±limit.
float damp(float v, float step, float limit) {
    if (v > 0.0f) return std::min(std::max(v - step, 0.0f), limit);
    if (v < 0.0f) return std::max(std::min(v + step, 0.0f), -limit);
    return v;
}

}  // namespace

// A held key accelerates the pointer at half the speed (the other half goes
// to the damping that stops it once the key is let go).
void PlayerInfo::moveByKeys(double dt) {
    const float step = float(_controls.keyAcceleration * dt);
    if (_controls.bLeft) _keyVelocity.x -= step;
    if (_controls.bRight) _keyVelocity.x += step;
    if (_controls.bUp) _keyVelocity.y += step;
    if (_controls.bDown) _keyVelocity.y -= step;
    _keyVelocity.x = damp(_keyVelocity.x, 0.5f * step, _maxKeySpeed);
    _keyVelocity.y = damp(_keyVelocity.y, 0.5f * step, _maxKeySpeed);
    _localPointer.x += float(dt) * _keyVelocity.x;
    _localPointer.y += float(dt) * _keyVelocity.y;
}

void PlayerInfo::readButtons() {
    _localPointer.x += _controls.mouseDelta.x;
    _localPointer.y += _controls.mouseDelta.y;
    _pendingFire = _pendingFire || _controls.bFire;
    _pendingAltFire = _pendingAltFire || _controls.bAltFire;
    if (_controls.newKey) {
        _pendingKey = _controls.newKey;
        _pendingAscii = _controls.newAscii;
    }
}

void PlayerInfo::sendInput() {
    _pointerHistory.append(JEX->getTime(), _localPointer);
    const bool bStill = _localPointer.x == _lastSentPointer.x &&
                        _localPointer.y == _lastSentPointer.y &&
                        _localPointer.z == _lastSentPointer.z;
    const Vec3 delta(_localPointer.x - _lastSentPointer.x, _localPointer.y - _lastSentPointer.y,
                     _localPointer.z - _lastSentPointer.z);
    setInput(_controls.pointerWorld, delta, _pendingFire, _pendingAltFire, _pendingKey,
             _pendingAscii, bStill);
    _pendingAscii = 0;
    _pendingFire = false;
    _pendingAltFire = false;
    _pendingKey = 0;
    _lastSentPointer = _localPointer;
}

// The ping is taken within [0, MAX_PING]; a frame of no time leaves the
// velocity at 0 instead of dividing by it.
void PlayerInfo::updateDelayedPointer(double dt) {
    NetRole* current = JexNetwork::currentRole();
    const auto* node = static_cast<const Node*>(current->nodes._firstChild);
    if (!node) return;
    const double now = JEX->getTime();
    const double lagTime = now - std::clamp(node->ping, 0.0, MAX_PING);
    _prevDelayedPointer = _delayedPointer;
    _delayedPointerDelta = Vec3();
    _pointerHistory.dropOlderThan(lagTime - 1.0);
    if (_pointerHistory.empty()) return;
    _delayedPointer = _pointerHistory.positionAt(lagTime, now, _localPointer);
    _delayedPointerDelta =
        Vec3(_delayedPointer.x - _prevDelayedPointer.x, _delayedPointer.y - _prevDelayedPointer.y,
             _delayedPointer.z - _prevDelayedPointer.z);
    _delayedPointerVelocity = Vec3();
    if (dt > 0.0) {
        const float scale = float(1.0 / dt) / _maxKeySpeed;
        _delayedPointerVelocity.x = std::clamp(_delayedPointerDelta.x * scale, -1.0f, 1.0f);
        _delayedPointerVelocity.y = std::clamp(_delayedPointerDelta.y * scale, -1.0f, 1.0f);
    }
}
