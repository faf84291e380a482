/*
 * Answers the campaign's questions by passing each one to the player's record or to the ship that
 * record currently holds. Requests that need the ship first check for null, so they are harmless
 * while a player has none; the others go straight to the record.
 */
#include "campaign/ShipPlayers.h"

#include "campaign/PlayerInfo.h"
#include "enemies/CollectibleAtom.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "players/PlayerObject.h"
#include "players/Weapon.h"
#include "world/ReplicatedSpawn.h"

// Returns -1 both without a ship and with a ship that has no weapon, so callers can't tell the two
// apart.
int ShipPlayers::weaponPowerLevel(PlayerInfo& player) {
    const PlayerObject* ship = player.ship();
    const Weapon* weapon = ship ? ship->weapon() : nullptr;
    return weapon ? weapon->_powerLevel : -1;
}

// Without a ship the request is dropped, not kept for the next one.
void ShipPlayers::setWeapon(PlayerInfo& player, int weaponType, int powerLevel) {
    if (PlayerObject* ship = player.ship()) ship->setWeapon(weaponType, powerLevel);
}

// The creation order of every item, with the player set before the atom
// joins the layer.
void ShipPlayers::spawnAtom(PlayerInfo& player, JexBase& layer, Vec3 position) {
    auto* atom = ReplicatedSpawn::make<CollectibleAtom>();
    atom->construct(position.x, position.y, position.z);
    ReplicatedSpawn::announce(atom);
    atom->setMeantFor(&player);
    layer.netAddChild(atom);
}

void ShipPlayers::giveBonus(PlayerInfo& player, int bonusEnum, int parameter) {
    player.giveBonus(bonusEnum, parameter);
}

void ShipPlayers::addScore(PlayerInfo& player, int amount) {
    player.addScore(amount);
}

int ShipPlayers::livesLeft(PlayerInfo& player) {
    return player._lives.get();
}

int ShipPlayers::missilesLeft(PlayerInfo& player) {
    return player._superWeaponCount.get();
}

// Without a ship the line is lost and the caller isn't told.
void ShipPlayers::say(PlayerInfo& player, int textID, const UString& text, double forcedLife) {
    if (PlayerObject* ship = player.ship()) ship->say(textID, text, forcedLife);
}

void ShipPlayers::serializeSavegame(PlayerInfo& player, int saveType, Packet& packet) {
    player.serializeSavegame(saveType, packet);
}
