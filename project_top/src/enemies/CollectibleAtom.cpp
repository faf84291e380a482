/*
 * Raises the weapon level of the ship that picks it up. construct starts the fall on every peer,
 * animate picks the frame and keeps the halo with the atom, draw puts the halo under an atom meant
 * for one player, and reward raises the level and pays the bonuses.
 */
#include "enemies/CollectibleAtom.h"

#include "core/Jex.h"
#include "core/RemoteCall.h"
#include "files/Resources.h"
#include "gfx/Skin.h"
#include "gfx/Texture.h"
#include "players/PlayerObject.h"
#include "players/Weapon.h"

JEX_REGISTER_CLASS_HASHED(CollectibleAtom, Collectible, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(CollectibleAtomConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &CollectibleAtom::local_construct, CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(CollectibleAtomConstructCall,
                         RuntimeClass::nameHash("CollectibleAtomConstructCall"));

CollectibleAtom::CollectibleAtom() : _texture(findResource<Texture>("atom")) {
    _halo.skin = findResource<Skin>("circleBlur:1");
    skin = frameOf(_texture, 0.0f);
    updateVisuals();
}

void CollectibleAtom::construct(float x, float y, float z) {
    CollectibleAtomConstructCall(this, Vec3(x, y, z)).executeEverywhere();
}

void CollectibleAtom::local_construct(Vec3 where) {
    startFall(where);
}

void CollectibleAtom::serializeState(Packet& packet) {
    Collectible::serializeState(packet);
    packet.doVector2Half(_velocity);
}

void CollectibleAtom::animate() {
    Skin* frame = frameOf(_texture, _animPhase);
    if (frame && frame != skin) {
        skin = frame;
        updateVisuals();
    }
    // The halo has a position of its own and must be moved along here; draw tests the same
    // reference before showing it.
    if (const PlayerInfo* player = _meantFor.get()) {
        _halo.color = playerID2color(player);
        _halo.position = position;
        _halo.updateVisuals();
    }
}

void CollectibleAtom::draw() {
    if (_meantFor.get()) _halo.draw();
    Renderable::draw();
}

void CollectibleAtom::reward(PlayerInfo& player, PlayerObject& ship, const Weapon& weapon) {
    // Copied before setWeapon, so the bonuses use the old level plus one: level 2 gives a
    // firepower bonus of 3. The maximum bonus is paid only when the new level equals
    // MAX_POWER_LEVEL exactly.
    const int level = weapon._powerLevel;
    ship.setWeapon(weapon._weaponType, level + 1);
    player.giveBonus(PlayerInfo::BONUS_FIREPOWER, level + 1);
    if (level + 1 == MAX_POWER_LEVEL) player.giveBonus(PlayerInfo::BONUS_MAX_POWER, 0);
}

const char* CollectibleAtom::touchSound() const {
    return "powerupWeaponSound";
}
