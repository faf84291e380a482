#pragma once

#include "core/UString.h"
#include "core/Vec3.h"

class JexBase;
class Packet;
class PlayerInfo;

// What the campaign asks of a player's record and ship: the weapon and its
// power level, bonuses, points, lives and missiles left, speech bubbles, the
// player's part of a saved game, and the atom power-ups meant for a player.
// The controller reaches them through current(). Whoever builds a game
// installs the answer first (the program the players' ships, a test what it
// watches); asking with none installed is a fatal error, since a game without
// it would run without weapons, atoms or bonuses.
class CampaignPlayers {
public:
    virtual ~CampaignPlayers() = default;

    static CampaignPlayers& current();
    // Null removes the installed answer.
    static void install(CampaignPlayers* players);

    // -1 while the ship's weapon has no level.
    virtual int weaponPowerLevel(PlayerInfo& player) = 0;
    virtual void setWeapon(PlayerInfo& player, int weaponType, int powerLevel) = 0;
    // Inside a body that runs on every peer: one atom meant for the player,
    // made and added to the layer the same way everywhere.
    virtual void spawnAtom(PlayerInfo& player, JexBase& layer, Vec3 position) = 0;
    virtual void giveBonus(PlayerInfo& player, int bonusEnum, int parameter) = 0;
    virtual void addScore(PlayerInfo& player, int amount) = 0;
    virtual int livesLeft(PlayerInfo& player) = 0;
    virtual int missilesLeft(PlayerInfo& player) = 0;
    virtual void say(PlayerInfo& player, int textID, const UString& text, double forcedLife) = 0;
    virtual void serializeSavegame(PlayerInfo& player, int saveType, Packet& packet) = 0;
};
