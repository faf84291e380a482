/*
 * Turns contact between an item and a ship into a reward that runs on each peer. On the server,
 * tick looks for a toucher among the field's ship circles and sends the touch call; local_touch is
 * virtual, so a derived item's override runs. The base body finds the player through the circle's
 * holder, pays the points and, on the server, marks the item dead. setMeantFor narrows the search
 * to one player.
 */
#include "enemies/Collectible.h"

#include "core/Jex.h"
#include "core/RemoteCall.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "world/HitCircle.h"
#include "world/ObjectRefNode.h"
#include "world/PlayField.h"

JEX_REGISTER_CLASS_HASHED(Collectible, GameObject, Creation::NONE);

JEX_DECLARE_REMOTE_CALL(CollectibleTouchCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Collectible::local_touch, CallArg::Object<HitCircle>);
JEX_REGISTER_REMOTE_CALL(CollectibleTouchCall, RuntimeClass::nameHash("CollectibleTouchCall"));
JEX_DECLARE_REMOTE_CALL(CollectibleSetMeantForCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Collectible::local_setMeantFor, CallArg::Object<PlayerInfo>);
JEX_REGISTER_REMOTE_CALL(CollectibleSetMeantForCall,
                         RuntimeClass::nameHash("CollectibleSetMeantForCall"));

Collectible::Collectible() {
    collisionSensitivity = 0.75f;
}

void Collectible::tick(double t, double dt) {
    {
        RoleSection server = RoleSection::serverOnly();
        if (server.runs()) {
            if (HitCircle* circle = findToucher()) touch(circle);
        }
    }
    GameObject::tick(t, dt);
}

HitCircle* Collectible::findToucher() const {
    const PlayerInfo* meantFor = _meantFor.get();
    // An item with a bounding radius of 20 reaches 15 units; when two circles qualify, list order
    // decides, not distance.
    const float reach = boundsRadius * collisionSensitivity;
    for (const BasicLink* entry = playField()->shipCircles._firstChild; entry;
         entry = entry->_next) {
        HitCircle* circle = static_cast<const ObjectRefNode*>(entry)->liveTarget();
        if (!circle) continue;
        // toucherOf may give null, which never equals a set meantFor, so circles without a player
        // are passed over here.
        if (meantFor && toucherOf(circle) != meantFor) continue;
        if (circle->_bPrimary && circle->contains(position, reach)) return circle;
    }
    return nullptr;
}

PlayerInfo* Collectible::toucherOf(const HitCircle* areaTouched) {
    const GameObject* holder = areaTouched ? areaTouched->holder() : nullptr;
    return holder ? holder->_owner.get() : nullptr;
}

void Collectible::serializeState(Packet& packet) {
    GameObject::serializeState(packet);
    // The packet works on a plain pointer, so a read must store it back into _meantFor; when
    // writing, the reference stays untouched.
    PlayerInfo* meantFor = _meantFor.get();
    packet.doObject(meantFor);
    if (packet.isReading()) _meantFor.set(meantFor);
}

void Collectible::touch(HitCircle* areaTouched) {
    CollectibleTouchCall(this, areaTouched).executeEverywhere();
}

void Collectible::setMeantFor(PlayerInfo* player) {
    CollectibleSetMeantForCall(this, player).executeEverywhere();
}

void Collectible::local_setMeantFor(PlayerInfo* player) {
    _meantFor.set(player);
}

void Collectible::local_touch(HitCircle* areaTouched) {
    PlayerInfo* player = toucherOf(areaTouched);
    if (!player) return;
    if (_points > 0) player->addScore(_points);
    if (JexNetwork::currentRole()->isServer) bDead = true;
}
