#pragma once

#include "campaign/CampaignPlayers.h"

// The campaign's questions answered by the players' records and ships:
// weapons and power levels through the ship, points, bonuses, lives,
// missiles and the saved-game part through the record, speech through the
// ship; atoms meant for a player are real power-ups. The program's answer,
// installed by its application object.
class ShipPlayers : public CampaignPlayers {
public:
    int weaponPowerLevel(PlayerInfo& player) override;
    void setWeapon(PlayerInfo& player, int weaponType, int powerLevel) override;
    void spawnAtom(PlayerInfo& player, JexBase& layer, Vec3 position) override;
    void giveBonus(PlayerInfo& player, int bonusEnum, int parameter) override;
    void addScore(PlayerInfo& player, int amount) override;
    int livesLeft(PlayerInfo& player) override;
    int missilesLeft(PlayerInfo& player) override;
    void say(PlayerInfo& player, int textID, const UString& text, double forcedLife) override;
    void serializeSavegame(PlayerInfo& player, int saveType, Packet& packet) override;
};
