/*
 * Supplies the weapon-switching kind of power-up: CollectiblePowerUp drives the fall, the touch
 * and the animation phase, and calls back here for the look, the reward and the sound. The weapon
 * type arrives with the construct call or the replicated state and selects both colours. The bow
 * is a separate Renderable that follows the box by having its frame and position copied on each
 * animate.
 */
#include "enemies/CollectibleGift.h"

#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/RemoteCall.h"
#include "files/Resources.h"
#include "gfx/Texture.h"
#include "players/PlayerObject.h"
#include "players/Weapon.h"

// The registered parent is Collectible because CollectiblePowerUp, the C++ base, declares no
// runtime class of its own.
JEX_REGISTER_CLASS_HASHED(CollectibleGift, Collectible, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(CollectibleGiftConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &CollectibleGift::local_construct,
                        CallArg::Index<CollectibleGift::TYPE_COUNT>, CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(CollectibleGiftConstructCall,
                         RuntimeClass::nameHash("CollectibleGiftConstructCall"));

namespace {

struct GiftColours {
    UColor box;
    UColor bow;
};

// Indexed by weapon type, box colour first, then bow.
const GiftColours kColours[CollectibleGift::TYPE_COUNT] = {
    {UColor(192, 0, 0, 255), UColor(255, 64, 0, 255)},
    {UColor(0, 192, 0, 255), UColor(128, 255, 0, 255)},
    {UColor(255, 128, 0, 255), UColor(255, 255, 0, 255)},
    {UColor(0, 64, 255, 255), UColor(0, 128, 255, 255)},
    {UColor(0, 192, 192, 255), UColor(192, 255, 255, 255)},
    {UColor(192, 0, 192, 255), UColor(255, 128, 255, 255)},
    {UColor(128, 128, 128, 255), UColor(64, 64, 64, 255)},
};

}  // namespace

CollectibleGift::CollectibleGift()
    : _boxTexture(findResource<Texture>("giftbox")), _bowTexture(findResource<Texture>("giftbow")) {
    skin = frameOf(_boxTexture, 0.0f);
    updateVisuals();
}

void CollectibleGift::construct(int weaponType, float x, float y, float z) {
    CollectibleGiftConstructCall(this, weaponType, Vec3(x, y, z)).executeEverywhere();
}

void CollectibleGift::local_construct(int weaponType, Vec3 where) {
    _type = weaponType;
    startFall(where);
}

void CollectibleGift::netPostReplicate() {
    if (_type < 0 || _type >= TYPE_COUNT) {
        JEX_ERROR("Unknown type.");
        return;
    }
    color = kColours[_type].box;
    _bow.color = kColours[_type].bow;
}

void CollectibleGift::serializeState(Packet& packet) {
    Collectible::serializeState(packet);
    CallArg::Index<TYPE_COUNT>::serialize(packet, _type);
    packet.doVector2Half(_velocity);
}

// The frame number comes from the box's texture and is reused for the bow, which keeps the two in
// step. If the bow has fewer frames, it holds its last skin for the rest of the cycle. Its
// position is refreshed even when the frame stays the same, since the gift keeps falling.
void CollectibleGift::animate() {
    const std::size_t frames = _boxTexture->skins.size();
    if (frames < 1) return;
    const std::size_t frame = frameNumber(frames, _animPhase);
    if (Skin* box = _boxTexture->skins[frame].get(); box != skin) {
        skin = box;
        updateVisuals();
    }
    if (frame < _bowTexture->skins.size()) _bow.skin = _bowTexture->skins[frame].get();
    _bow.position = position;
    _bow.updateVisuals();
}

void CollectibleGift::draw() {
    Renderable::draw();
    _bow.draw();
}

// A gift for another weapon keeps the level: at level 7 the ship gets the new weapon at 7. A
// matching gift at level 19 gives the max power bonus and sets level 20. The switch bonus is paid
// in both cases.
void CollectibleGift::reward(PlayerInfo& player, PlayerObject& ship, const Weapon& weapon) {
    int level = weapon._powerLevel;
    if (_type == weapon._weaponType) {
        if (level + 1 == MAX_POWER_LEVEL) player.giveBonus(PlayerInfo::BONUS_MAX_POWER, 0);
        ++level;
    }
    ship.setWeapon(_type, level);
    player.giveBonus(PlayerInfo::BONUS_WEAPON_SWITCH, _type);
}

const char* CollectibleGift::touchSound() const {
    return "switchWeaponSound";
}
