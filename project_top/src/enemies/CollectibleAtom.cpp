#include "enemies/CollectibleAtom.h"

#include "audio/Sound.h"
#include "core/Jex.h"
#include "core/RemoteCall.h"
#include "files/Resources.h"
#include "gfx/Skin.h"
#include "gfx/Texture.h"
#include "players/PlayerObject.h"
#include "players/Weapon.h"
#include "world/PlayField.h"

JEX_REGISTER_CLASS_HASHED(CollectibleAtom, Collectible, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(CollectibleAtomConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &CollectibleAtom::local_construct, CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(CollectibleAtomConstructCall,
                         RuntimeClass::nameHash("CollectibleAtomConstructCall"));

namespace {

// The level before the one that earns "Max power!".
constexpr int kLevelBeforeMax = 19;

}  // namespace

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

void CollectibleAtom::local_touch(HitCircle* areaTouched) {
    PlayerInfo* player = toucherOf(areaTouched);
    if (!player) return;
    Collectible::local_touch(areaTouched);
    PlayerObject* ship = player->ship();
    const Weapon* weapon = ship ? ship->weapon() : nullptr;
    if (weapon) {
        const int level = weapon->_powerLevel;
        ship->setWeapon(weapon->_weaponType, level + 1);
        player->giveBonus(PlayerInfo::BONUS_FIREPOWER, level + 1);
        if (level == kLevelBeforeMax) player->giveBonus(PlayerInfo::BONUS_MAX_POWER, 0);
    }
    playSoundAt(findResource<Sound>("powerupWeaponSound"), position, 0.0f, 0.0f);
    playField()->waveStats.powerupsCollected.add(1);
}
