/*
 * Runs a player's ship as a replicated state machine. The public setters wrap remote calls whose
 * local_ bodies change the fields, and local_onStateChange() does the work of entering a state and
 * asks for the next one. Each tick() first moves the ship, by the input on the server or by
 * pointer or prediction on a client, then lets the kick fade, recharges the blaster and ticks the
 * held parts. _refPosition is the flown position that both sides share; position adds the kick to
 * it for display and collisions. Overheating, collisions and the return from the zombie state are
 * checked in the server's branch alone.
 */
#include "players/PlayerObject.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "effects/ShipExplosion.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Skin.h"
#include "gfx/Texture.h"
#include "language/Language.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "players/InvincibilityRing.h"
#include "players/Weapon.h"
#include "shell/EffectDetail.h"
#include "shell/Global.h"
#include "text/FloatingText.h"
#include "world/HitCircle.h"
#include "world/Messenger.h"
#include "world/PlayField.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(PlayerObject, 0x62d4dd84u, GameObject, Creation::SENT);

namespace {

// The speech bubble's corner stands this far beside and above the ship.
constexpr float kSpeechBubbleOffset = 10.0f;
constexpr int kMaxSay = 256;
// Installed by the weapons while the program starts.
PlayerObject::SuperWeaponMaker gSuperWeaponMaker = nullptr;

// Without an installed maker this logs an error and returns null, so the launcher is tested for
// null wherever it is ticked or drawn.
JexBase* createSuperWeapon(PlayerInfo* owner) {
    if (!gSuperWeaponMaker) {
        JEX_ERROR("There is no super weapon maker.");
        return nullptr;
    }
    return gSuperWeaponMaker(owner);
}

// A weapon type from a peer must name one of the seven weapons.
using WeaponTypeArg = CallArg::Index<WEAPON_TYPE_COUNT>;

// A text number from a peer must name a text; below 1 the literal is meant.
using SayTextID = CallArg::IntInRange<INT32_MIN, TEXT_MAX - 1, 0>;

// What a ship says is shown to players: cleaned and cut when read.
struct SayText {
    using Type = UString;
    static CallArgKind kind() { return {CallArgKind::TEXT}; }
    static void serialize(Packet& packet, Type& value) {
        packet.doUString(value, kMaxSay, Packet::PEER_TEXT);
    }
};

// Before there is a role the period falls back to 0.05, which gives the predictor in the
// constructor a rate of 20.
float networkPeriod() {
    const NetRole* current = JexNetwork::currentRole();
    return current ? float(current->networkPeriod) : 0.05f;
}

JEX_DECLARE_REMOTE_CALL(PlayerObjectSetOwnerCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &PlayerObject::local_setOwner, CallArg::Object<PlayerInfo>);
JEX_REGISTER_REMOTE_CALL(PlayerObjectSetOwnerCall, 0x40a3bdecu);
// Collisions and state changes reach the ship through the game object's own
// calls; the ship's are part of the protocol all the same.
JEX_DECLARE_REMOTE_CALL(PlayerObjectCollideCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &PlayerObject::local_collide, CallArg::Object<HitCircle>,
                        CallArg::Object<HitCircle>);
JEX_REGISTER_REMOTE_CALL(PlayerObjectCollideCall, 0x0279228fu);
JEX_DECLARE_REMOTE_CALL(PlayerObjectKickbackCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &PlayerObject::local_kickback, CallArg::Half, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(PlayerObjectKickbackCall, 0x841a31c6u);
JEX_DECLARE_REMOTE_CALL(PlayerObjectSayCall, RPC::ON_CLIENTS, &PlayerObject::local_say, SayTextID,
                        SayText, CallArg::HalfDouble);
JEX_REGISTER_REMOTE_CALL(PlayerObjectSayCall, 0x2519647cu);
// Clients only: the server has already moved its own _refPosition by the input when it sends this.
JEX_DECLARE_REMOTE_CALL(PlayerObjectMoveCall, RPC::ON_CLIENTS, &PlayerObject::local_moveTo,
                        CallArg::Vector2Half, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(PlayerObjectMoveCall, 0xb28b68c7u);
JEX_DECLARE_REMOTE_CALL(PlayerObjectSendStateChangeCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &PlayerObject::local_onStateChange);
JEX_REGISTER_REMOTE_CALL(PlayerObjectSendStateChangeCall, 0xda09aeabu);
JEX_DECLARE_REMOTE_CALL(PlayerObjectSetRefPositionCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &PlayerObject::local_setRefPosition, CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(PlayerObjectSetRefPositionCall, 0x7c2cf485u);
JEX_DECLARE_REMOTE_CALL(PlayerObjectSetBlasterCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &PlayerObject::local_setBlaster, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(PlayerObjectSetBlasterCall, 0xc2afc840u);
JEX_DECLARE_REMOTE_CALL(PlayerObjectSetBlasterRechargeRateCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &PlayerObject::local_setBlasterRechargeRate, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(PlayerObjectSetBlasterRechargeRateCall, 0x4a7ffa0du);
JEX_DECLARE_REMOTE_CALL(PlayerObjectSetBlasterRechargingCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &PlayerObject::local_setBlasterRecharging, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(PlayerObjectSetBlasterRechargingCall, 0xbc5dc25au);
JEX_DECLARE_REMOTE_CALL(PlayerObjectSetWeaponCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &PlayerObject::local_setWeapon, WeaponTypeArg, CallArg::Int);
JEX_REGISTER_REMOTE_CALL(PlayerObjectSetWeaponCall, 0x90a00ca8u);

}  // namespace

// The flight bounds are the view less its margins: 20 units at the left and right, 60 at the top
// and 90 at the bottom. They are taken from the camera once, here, and not again.
PlayerObject::PlayerObject()
    : _minX(20.0f - Camera::halfWidth()),
      _maxY(Camera::halfHeight() - 60.0f),
      _maxX(Camera::halfWidth() - 20.0f),
      _minY(90.0f - Camera::halfHeight()),
      _shipTexture(findResource<Texture>("spaceship")),
      _networkPredictor(0, 1.0f / networkPeriod(), true) {
    _sprite.skin = findResource<Skin>("spaceship:0");
    // The ship keeps its bubble for the next words.
    _speechBubble.bRemoveWhenDone = false;
    _exhaust.rotation.z = kHalfPi;
    for (Renderable* trail : {&_wingTrailLeft, &_wingTrailRight}) {
        trail->bSkipVisibility = true;
        trail->color = UColor(255, 255, 255, 128);
    }
    _predictorSprite.skin = findResource<Skin>("networkPredictor:0");
}

// The parts go while the ship is still whole: their ends may ask for it.
PlayerObject::~PlayerObject() {
    // Released by hand because member destructors run only after this body, the last declared
    // first, when the bubble and the exhaust would already be gone.
    _attachments.releaseHeld();
    _weapon.releaseHeld();
    _superWeapon.releaseHeld();
}

// ---- owner, weapon and blaster --------------------------------------------------

void PlayerObject::setOwner(PlayerInfo* owner) {
    PlayerObjectSetOwnerCall(this, owner).executeEverywhere();
}

// The base call comes first because local_setWeapon() hands _owner to the new weapon. The
// container and the circle must exist before the first state is entered: waiting empties the
// container, spawning puts a ring into it, and tickServer() expects the primary circle at the head
// of the list. The circles stay inactive until enterSpawning().
void PlayerObject::local_setOwner(PlayerInfo* owner) {
    GameObject::local_setOwner(owner);
    setWeapon(ION_BLASTER, 0);
    _superWeapon.hold(createSuperWeapon(owner));
    _attachments.hold(ReplicatedSpawn::make<JexBase>());
    addHitCircle(0.0f, 0.0f, HIT_RADIUS)->setPrimary(true);
    setCirclesActive(false);
    gotoState(SHIP_WAITING, 0.0);
}

bool PlayerObject::installSuperWeaponMaker(SuperWeaponMaker maker) {
    gSuperWeaponMaker = maker;
    return true;
}

void PlayerObject::setWeapon(int weaponType, int powerLevel) {
    PlayerObjectSetWeaponCall(this, weaponType, powerLevel).executeEverywhere();
}

// A new weapon always starts with a full blaster.
void PlayerObject::local_setWeapon(int weaponType, int powerLevel) {
    _weapon.releaseHeld();
    // The type must name a weapon, as the result is used without a null test; WeaponTypeArg keeps
    // types from a peer in range. The weapon is registered and held first, then gets its owner,
    // and only then is it announced.
    Weapon* weapon = Weapon::createByType(weaponType);
    ReplicatedSpawn::registerMade(weapon);
    _weapon.hold(weapon);
    weapon->setOwner(_owner.get());
    ReplicatedSpawn::announce(weapon);
    weapon->setPowerLevel(powerLevel);
    setBlaster(1.0f);
}

void PlayerObject::setBlaster(float value) {
    PlayerObjectSetBlasterCall(this, value).executeEverywhere();
}

void PlayerObject::local_setBlaster(float value) {
    // Only the lower end is limited here; tick() caps the value at 1.
    _blaster = std::max(value, 0.0f);
}

void PlayerObject::local_setBlasterRechargeRate(float rate) {
    _blasterRechargeRate = rate;
}

void PlayerObject::setBlasterRecharging(bool bRecharging) {
    PlayerObjectSetBlasterRechargingCall(this, bRecharging).executeEverywhere();
}

// Every client shows the overheat over any ship, not only its own player's.
void PlayerObject::local_setBlasterRecharging(bool bRecharging) {
    // Stored before the early return, since mayFire() and checkOverheat() need the flag on the
    // server too. The text and the sound belong to the start of an overheat, not to its end.
    _bBlasterRecharging = bRecharging;
    if (JexNetwork::currentRole()->isServer || !bRecharging) return;
    RoleSection client(RoleSection::CLIENT_SECTION);
    playField()->topEffectLayer->addLast(new FloatingText(
        GLOBAL ? GLOBAL->_fontSmallOutline : nullptr, position.x, position.y + 20.0f, position.z,
        UString(JEX->_language->getText(TEXT_OVERHEAT)), UColor(255, 128, 0, 255), 0.0f, 64.0f,
        0.0f, 1.5));
    playSoundAt(findResource<Sound>("overheat"), position, 0.0f, 0.0f);
}

Weapon* PlayerObject::weapon() const {
    return _weapon.get();
}

bool PlayerObject::mayFire(bool bIgnoreOverheat) const {
    return state == SHIP_PLAYING && (bIgnoreOverheat || !_bBlasterRecharging);
}

void PlayerObject::checkOverheat() {
    if (!_bBlasterRecharging && _blaster <= 0.0f) {
        setBlasterRecharging(true);
    } else if (_bBlasterRecharging && _blaster >= 1.0f) {
        setBlaster(1.0f);
        setBlasterRecharging(false);
    }
}

// ---- states ---------------------------------------------------------------------

void PlayerObject::local_onStateChange() {
    // Entering a state usually requests the next: waiting leads to spawning, spawning to playing,
    // killed to waiting or zombie. Playing needs no work on entry and ends through takeDamage().
    switch (state) {
        case SHIP_WAITING:
            gotoState(SHIP_SPAWNING, 1.0);
            if (JexBase* attachments = _attachments.get()) attachments->netReleaseChildren();
            break;
        case SHIP_SPAWNING:
            enterSpawning();
            break;
        case SHIP_KILLED:
            enterKilled();
            break;
        case SHIP_ZOMBIE:
            enterZombie();
            break;
        default:
            break;
    }
}

// The ship keeps its x and rises from 256 units below its spawn height.
void PlayerObject::enterSpawning() {
    _exhaust.clearParticles();
    setRefPosition(_refPosition.x, -Camera::quarterHeight());
    // The kick starts at -256 and its factor falls by 1 a second, so the ship reaches its
    // reference height after one second, while _refPosition stands there from the start.
    kickback(-256.0f, 1.0f);
    setBlaster(1.0f);
    // The ring's three seconds outlast the one-second rise, which leaves about two seconds of
    // protection in play.
    spawnInvincibilityRing();
    setCirclesActive(true);
    gotoState(SHIP_PLAYING, 1.0);
}

void PlayerObject::spawnInvincibilityRing() {
    JexBase* attachments = _attachments.get();
    if (!attachments) return;
    auto* ring = ReplicatedSpawn::make<InvincibilityRing>();
    // The ring gets its owner and time before it is placed in the container, so isInvincible()
    // finds it there already set up.
    ring->construct(_owner.get(), INVINCIBILITY_TIME);
    ReplicatedSpawn::place(ring, attachments);
}

// The ship keeps its weapon type and loses power; a player who is out of
// lives keeps the count.
void PlayerObject::enterKilled() {
    if (JexBase* attachments = _attachments.get()) attachments->netReleaseChildren();
    setCirclesActive(false);
    if (const Weapon* current = _weapon.get()) {
        // Small levels are halved, larger ones lose 5: 12 becomes 7, 8 becomes 4, 3 becomes 1 and
        // 0 stays 0. setWeapon() releases the weapon that current points to, so both values are
        // read beforehand and current must not be used afterwards.
        const int level = current->_powerLevel;
        setWeapon(current->_weaponType, std::max(level - 5, level / 2));
    }
    PlayerInfo* owner = getOwner();
    if (!owner) return;
    // The life is taken before _bOutOfLives is read, so the branch below sees the result of this
    // death. In a solo game with no lives left neither branch applies, and nothing here moves the
    // ship out of the killed state.
    owner->addLives(-1);
    playField()->waveStats.livesLost.add(1);
    if (!owner->_bOutOfLives) {
        gotoState(SHIP_WAITING, 1.0);
    } else if (JexNetwork::currentRole()->gameType != NetHost::GAME_SOLO) {
        gotoState(SHIP_ZOMBIE, 1.0);
    }
}

// Told only while a wave runs: fire plays along then.
void PlayerObject::enterZombie() {
    PlayField* controller = playField();
    const PlayerInfo* owner = getOwner();
    // Outside a wave tickServer() ignores the fire button of a zombie, so the tips would promise
    // something that does not work yet.
    if (!controller->isWaveRunning() || !owner) return;
    const uint32_t host = owner->_ownerHostUID;
    controller->setHostMessage(host, MESSENGER_TIP_ABOVE, TEXT_TIPZOMBIE1, UString(), 10.0f);
    controller->setHostMessage(host, MESSENGER_TIP, TEXT_TIPZOMBIE2, UString(), 10.0f);
}

void PlayerObject::setCirclesActive(bool bActive) {
    for (BasicLink* node = _hitCircles._firstChild; node; node = node->_next) {
        if (!node->isSkipped()) static_cast<HitCircle*>(node)->setActive(bActive);
    }
}

// ---- damage, collisions, speech -------------------------------------------------

bool PlayerObject::isInvincible() const {
    // The container may hold objects of other kinds, hence the checked cast. One unskipped
    // attachment with the flag is enough; without a container the ship is vulnerable.
    const JexBase* attachments = _attachments.get();
    if (!attachments) return false;
    for (const BasicLink* node = attachments->_firstChild; node; node = node->_next) {
        const auto* attachment = dynamic_cast<const ShipAttachment*>(node);
        if (attachment && !node->isSkipped() && attachment->_bGrantsInvincibility) return true;
    }
    return false;
}

int PlayerObject::takeDamage(GameObject* fromObject, int amount, int damageType, Vec3 location,
                             HitCircle* areaHit) {
    // Returns 0 when the hit has no effect and the whole amount when it kills. There is no health
    // to reduce: a hit of 1 ends the ship just as one of 5000 does.
    if (state != SHIP_PLAYING || isInvincible()) return 0;
    gotoState(SHIP_KILLED, 0.0);
    if (!JexNetwork::currentRole()->isServer) showDeath();
    return amount;
}

void PlayerObject::showDeath() const {
    RoleSection client(RoleSection::CLIENT_SECTION);
    JexBase* layer = playField()->topEffectLayer;
    // The pieces go to the play field's effect layer, not to the ship, because draw() shows
    // nothing of a killed ship.
    ShipExplosion::make(position, [layer](JexBase* piece) { layer->addLast(piece); });
    playSoundAt(findResource<Sound>("explosionPlayer"), position, 0.0f, 0.0f);
    playField()->shake(0.05f, 1.5f);
}

void PlayerObject::local_collide(HitCircle* myAreaHit, HitCircle* otherAreaHit) {
    // If either circle is missing, neither side is damaged. Otherwise both calls are made,
    // whatever the first one achieved.
    if (!myAreaHit || !otherAreaHit) return;
    myAreaHit->applyDamage(otherAreaHit->holder(), RAM_DAMAGE, DAMAGE_RAM, otherAreaHit->_center);
    otherAreaHit->applyDamage(this, RAM_DAMAGE, DAMAGE_RAM, position);
}

void PlayerObject::say(int textID, const UString& text, double forcedLife) {
    PlayerObjectSayCall(this, textID, text, forcedLife).executeEverywhere();
}

void PlayerObject::local_say(int textID, UString text, double forcedLife) {
    // A numbered text is looked up where it is shown, so it appears in that client's language;
    // with 0 or less the sent text is used as it is.
    const UString message = textID < 1 ? text : UString(JEX->_language->getText(textID));
    _speechBubble.setText(message, forcedLife);
    playSound(findResource<Sound>("speechBeep"));
}

// ---- movement -------------------------------------------------------------------

void PlayerObject::kickback(float magnitude, float speed) {
    PlayerObjectKickbackCall(this, magnitude, speed).executeEverywhere();
}

// A weaker kick does not interrupt a running stronger one.
void PlayerObject::local_kickback(float magnitude, float speed) {
    // The comparison uses the size the running kick started with, not what is left of it, and
    // ignores direction. While the spawn kick of 256 fades, even at an offset of 2, a kick of 100
    // is dropped; one of equal size starts afresh.
    if (_kickbackFactor != 0.0f && std::fabs(magnitude) < std::fabs(_kickbackMagnitude)) return;
    _kickbackFactor = 1.0f;
    _kickbackMagnitude = magnitude;
    _kickbackSpeed = speed;
}

// Squaring the factor makes the offset shrink fast at first and settle gently: a kick of -256
// gives -64 at factor 0.5 and -16 at 0.25.
float PlayerObject::kickbackOffset() const {
    return _kickbackMagnitude * _kickbackFactor * _kickbackFactor;
}

void PlayerObject::move(float x, float y, bool bStill) {
    PlayerObjectMoveCall(this, Vec3(x, y, 0.0f), bStill).executeEverywhere();
}

void PlayerObject::local_moveTo(Vec3 p, bool bStill) {
    // Unpacks the vector of the remote call for the virtual local_move(), so a subclass's override
    // is reached as well.
    local_move(p.x, p.y, p.z, bStill);
}

// The owning client keeps its own prediction while its player moves.
void PlayerObject::local_move(float x, float y, float z, bool bStill) {
    PlayerInfo* owner = _owner.get();
    if (!owner) return;
    // Taking each server position here would pull the ship back to where it was a moment ago. A
    // still player's ship accepts it, which removes any drift, and a playback has no live pointer
    // to follow.
    if (owner->isLocal()) {
        if (JexNetwork::currentRole()->gameType == NetHost::GAME_PLAYBACK || bStill)
            _refPosition = Vec3(x, y, z);
        return;
    }
    // bankAndFrame() reads the x of this difference to lean a remote ship. _refPosition is not
    // written here: the predictor eases to the target and tickClient() copies its value.
    owner->_delayedPointerDelta = Vec3(x - _refPosition.x, y - _refPosition.y, z - _refPosition.z);
    _networkPredictor.setTarget(x, y, z);
}

void PlayerObject::setRefPosition(float x, float y) {
    PlayerObjectSetRefPositionCall(this, Vec3(x, y, 0.0f)).executeEverywhere();
}

void PlayerObject::local_setRefPosition(Vec3 p) {
    _refPosition = p;
    // The predictor has to jump along, or the next tickClient() of a remote ship would overwrite
    // the new position with the old eased one.
    _networkPredictor.setValue(p.x, p.y, p.z);
}

void PlayerObject::clampRefPosition() {
    // std::clamp needs the lower bound not to exceed the upper, which with these margins means a
    // view at least 40 wide and 150 high.
    _refPosition.x = std::clamp(_refPosition.x, _minX, _maxX);
    _refPosition.y = std::clamp(_refPosition.y, _minY, _maxY);
}

void PlayerObject::placeAtRefPosition() {
    // The kick is added to position alone. Were it added to _refPosition it would pile up frame by
    // frame and be sent out by move().
    position = Vec3(_refPosition.x, _refPosition.y + kickbackOffset(), _refPosition.z);
    updateVisuals();
}

int PlayerObject::bankFrame(float bank, int frames, bool& bMirrored) {
    // The cast cuts toward zero. With 5 frames a bank of 0.6 gives frame 2, -0.6 gives frame 2
    // mirrored, and 0.2 gives 0. Frame 0 is reported as mirrored too, as the test includes zero.
    const int index = static_cast<int>(bank * float(frames - 1));
    bMirrored = index <= 0;
    return bMirrored ? -index : index;
}

// ---- the frame --------------------------------------------------------------------

void PlayerObject::tick(double t, double dt) {
    // Must stay first: tickServer(), tickClient() and bankAndFrame() use the owner without a null
    // test.
    if (hasLostItsPlayer()) return;
    JexBase::tick(t, dt);
    if (JexNetwork::currentRole()->isServer) {
        tickServer();
    } else {
        tickClient(t, dt);
    }
    // Follows the branch above, which has just placed the ship; the sprite takes its matrix from
    // there.
    _sprite.setParentMatrix(xform);
    _sprite.updateVisuals();
    // Fades after the ship was placed, so a new kick shows its full offset for one frame before it
    // shrinks.
    _kickbackFactor = std::max(0.0f, _kickbackFactor - float(dt) * _kickbackSpeed);
    _blaster = std::min(1.0f, _blaster + float(dt) * _blasterRechargeRate);
    // The attachments tick after the ship has moved, so the invincibility ring copies this frame's
    // position and does not trail behind.
    if (JexBase* attachments = _attachments.get()) attachments->tick(t, dt);
    if (Weapon* current = _weapon.get()) current->tick(t, dt);
    if (JexBase* launcher = _superWeapon.get()) launcher->tick(t, dt);
}

bool PlayerObject::hasLostItsPlayer() {
    if (_owner.get()) return false;
    if (!_bLostPlayerReported) {
        logComponent("PlayerObject",
                     formatString("WARNING: the ship %d has no player; it stays idle.", objectUID));
        _bLostPlayerReported = true;
    }
    return true;
}

void PlayerObject::tickServer() {
    RoleSection server(RoleSection::SERVER_SECTION);
    PlayerInfo* owner = getOwner();
    _refPosition.x += owner->mousePositionDelta.x;
    _refPosition.y += owner->mousePositionDelta.y;
    _refPosition.z += owner->mousePositionDelta.z;
    clampRefPosition();
    placeAtRefPosition();
    // Sent after clamping, so clients receive a position within the bounds, and only on network
    // ticks to limit the traffic.
    if (JexNetwork::currentRole()->bNetworkTick)
        move(_refPosition.x, _refPosition.y, owner->bNotMoving);
    checkOverheat();
    // The cast relies on the first link being the primary circle that local_setOwner() adds.
    const auto* primary = static_cast<const HitCircle*>(_hitCircles._firstChild);
    // clang-format off
    JEX_ASSERT(primary->_bPrimary);
    // clang-format on
    if (state == SHIP_PLAYING && !isInvincible()) checkCollisions();
    // A press of fire during a wave brings the player back through waiting and spawning, with a
    // new ring.
    if (state == SHIP_ZOMBIE && playField()->isWaveRunning() && owner->bFirePressed) {
        gotoState(SHIP_WAITING, 0.0);
    }
}

void PlayerObject::tickClient(double t, double dt) {
    RoleSection client(RoleSection::CLIENT_SECTION);
    PlayerInfo* owner = getOwner();
    if (owner->isLocal()) {
        _refPosition.x += owner->_delayedPointerDelta.x;
        _refPosition.y += owner->_delayedPointerDelta.y;
        _refPosition.z += owner->_delayedPointerDelta.z;
        clampRefPosition();
        // The lead is added after clamping, so this sprite may stand outside the flight bounds;
        // the ship itself does not move by it.
        const Vec3 lead = owner->getPointerLead();
        _predictorSprite.position =
            Vec3(_refPosition.x + lead.x, _refPosition.y + lead.y, _refPosition.z + lead.z);
        _predictorSprite.updateVisuals();
    } else {
        _networkPredictor.tick(t, dt);
        // Copied back so that placing, banking and the effects below work the same for local and
        // remote ships.
        _refPosition = _networkPredictor.value;
    }
    placeAtRefPosition();
    bankAndFrame(dt);
    _exhaust.position = Vec3(position.x, position.y - 12.0f, position.z);
    _exhaust.updateVisuals();
    if (EffectDetail::isSetHigh()) placeWingTrails();
    const Vec3& velocity = owner->_delayedPointerVelocity;
    const float hyperspace = playField()->hyperspaceLevel();
    // Sideways speed adds to the thrust in either direction, while downward speed reduces it. At
    // hyperspace 1 with a velocity of (2, 0) the value is 1 + 7 + 1 = 9; at hyperspace 0 with (0,
    // -1) it is 0.5.
    _exhaust.setThrust(ExhaustSpaceship::BASE_WIDTH,
                       1.0f + 7.0f * hyperspace + 0.5f * std::fabs(velocity.x) + 0.5f * velocity.y);
    _exhaust.tick(t, dt);
    placeSpeechBubble();
    _speechBubble.tick(t, dt);
}

void PlayerObject::bankAndFrame(double dt) {
    const float d = getOwner()->_delayedPointerDelta.x;
    // At a rate of 4 a level ship is fully banked after a quarter of a second. Without movement it
    // levels at the same rate, and the max and min stop it exactly at 0 so that it does not swing
    // past.
    const float step = BANK_RATE * float(dt);
    if (d > 0.0f) {
        _bank += step;
    } else if (d < 0.0f) {
        _bank -= step;
    } else if (_bank > 0.0f) {
        _bank = std::max(0.0f, _bank - step);
    } else {
        _bank = std::min(0.0f, _bank + step);
    }
    _bank = std::clamp(_bank, -1.0f, 1.0f);
    bool bMirrored = false;
    const int frames = int(_shipTexture->skins.size());
    const int frame = bankFrame(_bank, frames, bMirrored);
    const Vec3 spriteScale(bMirrored ? -1.0f : 1.0f, 1.0f, 1.0f);
    Skin* frameSkin = _shipTexture->skins[size_t(std::min(frame, frames - 1))].get();
    // The sprite is touched only when the frame or the mirroring changes, which is seldom compared
    // with the number of ticks.
    if (_sprite.skin != frameSkin || _sprite.scale.x != spriteScale.x) {
        _sprite.skin = frameSkin;
        _sprite.scale = spriteScale;
        _sprite.updateVisuals();
    }
}

// The bubble stands to the upper right of the ship; where it would leave the
// view there, it turns to the upper left, and it comes down as far as its
// height needs below the view's top.
void PlayerObject::placeSpeechBubble() {
    const Skin* frame = _speechBubble.skin;
    // The side is chosen by where the right edge would fall. In a view 400 to each side, a ship at
    // 300 with a bubble 100 wide would reach 410, so the bubble is anchored at 290 and mirrored by
    // a scale of -1.
    const float right = position.x + kSpeechBubbleOffset + frame->width;
    const bool bLeft = right > Camera::halfWidth();
    const float x = bLeft ? position.x - kSpeechBubbleOffset : position.x + kSpeechBubbleOffset;
    const float y =
        std::min(position.y + kSpeechBubbleOffset, Camera::halfHeight() - frame->height);
    _speechBubble.position = Vec3(x, y, position.z);
    _speechBubble.scale = Vec3(bLeft ? -1.0f : 1.0f, 1.0f, 1.0f);
    _speechBubble.updateVisuals();
}

// The trails stream from the wing tips, as long as the ship banks.
void PlayerObject::placeWingTrails() {
    // Maps the bank from [-1, 1] to [0, 1]. Level flight gives 0.5, which puts the trails evenly
    // at 21 to either side and 19 below; at full right bank they lie at (-16, -15) and (26, -23).
    // The scale uses the bank itself, so the trails have no extent in level flight.
    const float f = (_bank + 1.0f) / 2.0f;
    const Vec3 rotated(0.0f, 0.0f, kHalfPi);
    const Vec3 trailScale(std::fabs(_bank), 0.1f, 1.0f);
    const Vec3 left(position.x - 24.0f + 10.0f * f - 2.0f, position.y - 21.0f + 8.0f * f - 2.0f,
                    position.z);
    const Vec3 right(position.x + 24.0f + 10.0f * f - 8.0f, position.y - 21.0f - 8.0f * f + 6.0f,
                     position.z);
    _wingTrailLeft.set(nullptr, &left, &rotated, &trailScale);
    _wingTrailRight.set(nullptr, &right, &rotated, &trailScale);
}

void PlayerObject::draw() {
    if (state != SHIP_SPAWNING && state != SHIP_PLAYING) return;
    GameObject::draw();
    const PlayerInfo* owner = _owner.get();
    if (JexNetwork::currentRole()->gameType == NetHost::GAME_INTERNET && owner &&
        owner->isLocal()) {
        _predictorSprite.draw();
    }
    // The order of the calls is the stacking: attachments marked as behind, then flame, weapon,
    // launcher and trails, then the body, with the other attachments and the bubble over it.
    drawAttachments(true);
    _exhaust.draw();
    if (Weapon* current = _weapon.get()) current->draw();
    if (JexBase* launcher = _superWeapon.get()) launcher->draw();
    if (EffectDetail::isSetHigh()) {
        _wingTrailLeft.draw();
        _wingTrailRight.draw();
    }
    _sprite.draw();
    drawAttachments(false);
    if (!JexNetwork::currentRole()->isServer) {
        RoleSection client(RoleSection::CLIENT_SECTION);
        _speechBubble.draw();
    }
}

// Called twice a frame with opposite arguments, so that an attachment is drawn in exactly one of
// the two passes.
void PlayerObject::drawAttachments(bool bBehind) {
    JexBase* attachments = _attachments.get();
    if (!attachments) return;
    for (BasicLink* node = attachments->_firstChild; node; node = node->_next) {
        auto* attachment = dynamic_cast<ShipAttachment*>(node);
        if (attachment && !node->isSkipped() && attachment->_bDrawBehind == bBehind) {
            attachment->draw();
        }
    }
}

// ---- replication and saved games --------------------------------------------------

void PlayerObject::serializeState(Packet& packet) {
    GameObject::serializeState(packet);
    serializeStateMachine(packet);
    // A bad state fails the packet and is also replaced, so that the ship is left in a state the
    // switches and tests here know.
    if (packet.isReading() && (state < SHIP_WAITING || state > SHIP_ZOMBIE)) {
        packet.setReadError();
        state = SHIP_WAITING;
    }
    _attachments.serializeHeld(packet, &OwningRef::isBareContainer);
    _weapon.serialize(packet);
    _superWeapon.serialize(packet);
    // Goes through a copy that is taken back only when reading, so writing a packet leaves the
    // flown position as it was. The order of the fields is the packet format and must be the same
    // for reader and writer.
    Vec3 ref = _refPosition;
    packet.doVector2Half(ref);
    packet.doHalf(_blaster);
    packet.doHalf(_blasterRechargeRate);
    packet.doBool(_bBlasterRecharging);
    if (packet.isReading()) _refPosition = ref;
}

void PlayerObject::netPostReplicate() {
    registerHitCircles(&playField()->shipCircles);
    applyPlayerColour();
    // Starts the predictor at the position just read; otherwise a remote ship would begin from the
    // predictor's earlier value.
    _networkPredictor.setValue(_refPosition.x, _refPosition.y, _refPosition.z);
}

void PlayerObject::applyPlayerColour() {
    const PlayerInfo* owner = _owner.get();
    // Without an owner the skins stay as they are.
    if (!owner) return;
    const int playerID = owner->_playerID;
    _exhaust.colorizeExhaust(playerID);
    Skin* trail = ExhaustSpaceship::flameSkin(playerID);
    _wingTrailLeft.skin = trail;
    _wingTrailRight.skin = trail;
}

// The level read never exceeds what the profile remembers; a type that names
// no weapon fails the packet and changes nothing.
void PlayerObject::serializeSavegame(int saveType, Packet& packet) {
    const Weapon* current = _weapon.get();
    // A ship without a weapon is saved as an ion blaster of level 0, so the packet has the same
    // two numbers in either case.
    int32_t weaponType = current ? current->_weaponType : ION_BLASTER;
    int32_t powerLevel = current ? current->_powerLevel : 0;
    packet.doInt(weaponType);
    packet.doInt(powerLevel);
    Profile* profile = GLOBAL ? &GLOBAL->_profiles.getCurrent() : nullptr;
    if (packet.isWriting()) {
        if (profile) profile->powerLevel = powerLevel;
        return;
    }
    if (packet.failed() || weaponType < 0 || weaponType >= WEAPON_TYPE_COUNT) {
        packet.setReadError();
        return;
    }
    // A saved level of 12 with 8 in the profile loads as 8, and a negative level is raised to 0
    // below. Going through setWeapon() also fills the blaster.
    if (profile && profile->powerLevel < powerLevel) powerLevel = profile->powerLevel;
    setWeapon(weaponType, std::max(powerLevel, 0));
}
