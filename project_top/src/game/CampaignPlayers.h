#pragma once

#include "core/UString.h"
#include "core/Vec3.h"

class JexBase;
class Packet;
class PlayerInfo;

// What the campaign asks of a player's record and ship: the weapon and its
// power level, bonuses, points, lives and missiles left, speech bubbles, the
// player's part of a saved game, and the atom power-ups meant for a player.
// The controller reaches them through current(), which answers as a record
// whose ship has no weapon yet and does nothing, until the ships exist;
// install() puts another answer in place (null restores that one).
class CampaignPlayers {
public:
    virtual ~CampaignPlayers() = default;

    static CampaignPlayers& current();
    static void install(CampaignPlayers* players);

    // -1 while the ship's weapon has no level.
    virtual int weaponPowerLevel(PlayerInfo& player);
    virtual void setWeapon(PlayerInfo& player, int weaponType, int powerLevel);
    // Inside a body that runs on every peer: one atom meant for the player,
    // made and added to the layer the same way everywhere.
    virtual void spawnAtom(PlayerInfo& player, JexBase& layer, Vec3 position);
    virtual void giveBonus(PlayerInfo& player, int bonusEnum, int parameter);
    virtual void addScore(PlayerInfo& player, int amount);
    virtual int livesLeft(PlayerInfo& player);
    virtual int missilesLeft(PlayerInfo& player);
    virtual void say(PlayerInfo& player, int textID, const UString& text, double forcedLife);
    virtual void serializeSavegame(PlayerInfo& player, int saveType, Packet& packet);
};
