/*
 * Carries the shared behaviour of objects in play, with each replicated operation split in two:
 * the public method sends a remote call everywhere, and a local_ body does the work on each peer
 * that runs it. Collisions go from checkCollisions through collide to local_collide, and state
 * changes from onStateChange through sendStateChange to local_onStateChange. The hit circles
 * belong to _hitCircles and follow the object's transform, while other lists reach them only
 * through reference nodes.
 */
#include "world/GameObject.h"

#include <cmath>

#include "audio/Sound.h"
#include "audio/SoundChannel.h"
#include "core/CosmeticRandom.h"
#include "core/ErrorManager.h"
#include "core/RemoteCall.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "world/ClientSoundScope.h"
#include "world/HitCircle.h"
#include "world/ObjectRefNode.h"
#include "world/PlayField.h"
#include "world/PlayRoot.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(GameObject, 0xf8477391u, Renderable, Creation::NONE);

JEX_DECLARE_REMOTE_CALL(GameObjectSetOwnerCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GameObject::local_setOwner, CallArg::Object<PlayerInfo>);
JEX_REGISTER_REMOTE_CALL(GameObjectSetOwnerCall, 0x00329c6bu);
JEX_DECLARE_REMOTE_CALL(GameObjectSetDormantCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GameObject::local_setDormant, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(GameObjectSetDormantCall, 0x762e0d35u);
JEX_DECLARE_REMOTE_CALL(GameObjectSetPositionCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GameObject::local_setPosition, CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(GameObjectSetPositionCall, 0x511ccab5u);
JEX_DECLARE_REMOTE_CALL(GameObjectSendStateChangeCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GameObject::local_onStateChange);
JEX_REGISTER_REMOTE_CALL(GameObjectSendStateChangeCall, 0xce39ae78u);
JEX_DECLARE_REMOTE_CALL(GameObjectCollideCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GameObject::local_collide, CallArg::Object<HitCircle>,
                        CallArg::Object<HitCircle>);
JEX_REGISTER_REMOTE_CALL(GameObjectCollideCall, 0x3f1ccb1cu);

GameObject::GameObject() = default;

GameObject::~GameObject() {
    _owner.set(nullptr);
    // The last child is fetched anew on each pass, since a release that succeeds takes the circle
    // out of the container. Without the check below, a circle that stayed would keep this loop
    // running forever.
    while (BasicLink* circle = _hitCircles._lastChild) {
        static_cast<JexBase*>(circle)->releaseWithOwner();
        // A refused release leaves the circle to the container's own end.
        if (_hitCircles._lastChild == circle) break;
    }
}

void GameObject::draw() {
    Renderable::draw();
    JexBase::draw();
}

void GameObject::serializeState(Packet& packet) {
    JexBase::serializeState(packet);
    _owner.serialize(packet);
    if (packet.isReading() && !_owner.get() && requiresOwner()) packet.setReadError();
    // Placement and heading are read into copies and applied at the end, so a failed read leaves
    // the transform and heading as they were. The owner and the dormant flag go straight into
    // their fields.
    Vec3 newPosition = position;
    Vec3 newRotation = rotation;
    Vec3 newScale = scale;
    float heading = _heading;
    packet.doHalf(newPosition.x);
    packet.doHalf(newPosition.y);
    packet.doHalf(newRotation.z);
    packet.doHalf(newScale.x);
    packet.doHalf(newScale.y);
    packet.doHalf(heading);
    packet.doBool(_bDormant);
    if (packet.isWriting()) {
        _hitCircles.serializeState(packet);
        return;
    }
    readHitCircles(packet);
    if (packet.failed()) return;
    newPosition.z = 0.0f;
    newRotation.x = 0.0f;
    newRotation.y = 0.0f;
    newScale.z = 1.0f;
    set(nullptr, &newPosition, &newRotation, &newScale);
    // Only the angle travels; setHeading rebuilds _headingVector from it so that the two agree.
    setHeading(heading);
}

// The circle container's child references, read like any object's and
// checked by the same rules, except that only hit circles are taken: anything
// else fails the packet before it joins the container.
void GameObject::readHitCircles(Packet& packet) {
    bool hasCircles = false;
    // Read to keep in step with the packet. Its value decides nothing here: the loop ends when
    // doObject returns false.
    packet.doBool(hasCircles);
    HitCircle* circle = nullptr;
    const NetRole* role = JexNetwork::currentRole();
    while (packet.doObject(circle)) {
        // A circle that already has a parent, that the container cannot adopt or that the role
        // holds back fails the whole packet. Circles added before it stay in the container, and
        // without a current role the last check is skipped.
        if (circle->_parent || !_hitCircles.canAdopt(circle) ||
            (role && _hitCircles.holdRefusal(*role, circle))) {
            packet.setReadError();
            return;
        }
        _hitCircles.addLast(circle);
    }
}

void GameObject::updateVisuals() {
    // The transform has to come first, because each circle derives its new centre from it.
    Renderable::updateVisuals();
    for (BasicLink* node = _hitCircles._firstChild; node; node = node->_next) {
        if (!node->isSkipped()) static_cast<HitCircle*>(node)->updatePosition();
    }
}

void GameObject::onStateChange() {
    netSetState(state);
    sendStateChange();
}

// The asserts state the range the three-entry factor table needs. A base value of 50 at difficulty
// 2 gives 50 * 9 = 450.
int GameObject::calcPoints() {
    const PlayField* GC = playField();
    // clang-format off
    JEX_ASSERT(GC->difficulty<=2);
    JEX_ASSERT(GC->difficulty>=0);
    // clang-format on
    return _points * kPointFactors[GC->difficulty];
}

int GameObject::takeDamage(GameObject* fromObject, int amount, int damageType, Vec3 location,
                           HitCircle* areaHit) {
    return 0;
}

void GameObject::local_setDormant(bool bDormant) {
    _bDormant = bDormant;
}

void GameObject::setOwner(PlayerInfo* owner) {
    GameObjectSetOwnerCall(this, owner).executeEverywhere();
}

void GameObject::setDormant(bool bDormant) {
    GameObjectSetDormantCall(this, bDormant).executeEverywhere();
}

void GameObject::setPosition(float x, float y, float z) {
    GameObjectSetPositionCall(this, Vec3(x, y, z)).executeEverywhere();
}

void GameObject::collide(HitCircle* myAreaHit, HitCircle* otherAreaHit) {
    GameObjectCollideCall(this, myAreaHit, otherAreaHit).executeEverywhere();
}

void GameObject::sendStateChange() {
    GameObjectSendStateChangeCall(this).executeEverywhere();
}

void GameObject::local_setOwner(PlayerInfo* owner) {
    // Refused before _owner is touched, so the old owner stays. The refusal is reported to the
    // current role, so this branch needs one.
    if (!owner && requiresOwner()) {
        JexNetwork::currentRole()->refuseCall("taking the owner of an object that needs one");
        return;
    }
    _owner.set(owner);
}

void GameObject::local_setPosition(Vec3 newPosition) {
    position = Vec3(newPosition.x, newPosition.y, 0.0f);
    // The circles follow at once, with their old centres kept as the previous ones, so until the
    // next update swept tests treat the jump as an ordinary move along a straight line.
    updateVisuals();
}

PlayerInfo* GameObject::getOwner() const {
    return _owner.get();
}

void GameObject::gotoState(int newState, double delay) {
    netStateGoto(newState, delay);
}

void GameObject::setHeading(float heading) {
    _heading = heading;
    // A unit vector: heading 0 gives (1, 0) and a quarter turn gives (0, 1).
    _headingVector = Vec3(std::cos(heading), std::sin(heading), 0.0f);
}

HitCircle* GameObject::addHitCircle(float x, float y, float radius) {
    auto* circle = ReplicatedSpawn::make<HitCircle>();
    // Attaching comes before placing, so the circle has its holder, offset and radius by the time
    // it joins the container.
    circle->attach(this, x, y, 0.0f, radius);
    ReplicatedSpawn::place(circle, &_hitCircles);
    return circle;
}

void GameObject::checkCollisions() {
    const JexBase& enemies = playField()->enemyCircles;
    BasicLink* next;
    for (BasicLink* node = _hitCircles._firstChild; node; node = next) {
        // Taken before the tests, because collide runs local_collide, and an override may remove
        // this circle from the list.
        next = node->_next;
        auto* mine = static_cast<HitCircle*>(node);
        if (mine->isSkipped() || !mine->_bActive) continue;
        for (BasicLink* entry = enemies._firstChild; entry; entry = entry->_next) {
            HitCircle* target = static_cast<ObjectRefNode*>(entry)->liveTarget();
            if (target && mine->sweptOverlaps(target)) {
                collide(mine, target);
                // Ends the scan after one hit, so the enemy list is not walked further once the
                // reaction may have changed it. Two circles of this object can still each report
                // the same target.
                break;
            }
        }
    }
}

void GameObject::registerHitCircles(JexBase* list) {
    for (BasicLink* node = _hitCircles._firstChild; node; node = node->_next) {
        // The circle's own links already chain it into _hitCircles, so the list gets a separate
        // node that refers to it.
        if (!node->isSkipped()) list->addChild(new ObjectRefNode(static_cast<HitCircle*>(node)));
    }
}

void GameObject::playSound(Sound* sound) {
    ClientSoundScope scope;
    if (scope.plays()) sound->play();
}

void GameObject::playSoundAt(Sound* sound, Vec3 soundPosition, float pitchMin, float pitchMax) {
    ClientSoundScope scope;
    if (!scope.plays()) return;
    const float r = cosmeticRandom();
    // The handle goes at once; the mixer plays the sound to its end.
    SoundChannel channel(sound);
    channel.setPanFromX(soundPosition);
    // With pitchMin -0.1, pitchMax 0.3 and r = 0.5 the factor is 1 - 0.1 + 0.5 * 0.4 = 1.1.
    channel.setFrequency(1.0f + pitchMin + r * (pitchMax - pitchMin), 0);
    channel.play();
}

// A missing root and a root without a field end in the same error. calcPoints and checkCollisions
// rely on that and use the result untested.
PlayField* GameObject::playField() {
    PlayRoot* root = PlayRoot::current();
    PlayField* field = root ? root->playField() : nullptr;
    if (!field) JEX_ERROR("There is no game controller.");
    return field;
}
