/*
 * Supplies neutral answers to what the campaign asks about a player, until install() puts another
 * object in their place.
 */
#include "game/CampaignPlayers.h"

namespace {

// Returns a reference to the pointer, so install() and current() share one slot that is ready at
// its first use.
CampaignPlayers*& installed() {
    static CampaignPlayers* players = nullptr;
    return players;
}

}  // namespace

CampaignPlayers& CampaignPlayers::current() {
    static CampaignPlayers standard;
    CampaignPlayers* players = installed();
    return players ? *players : standard;
}

void CampaignPlayers::install(CampaignPlayers* players) {
    // Only the pointer is kept and it is not deleted here, so the caller must keep the object
    // alive while installed.
    installed() = players;
}

int CampaignPlayers::weaponPowerLevel(PlayerInfo&) {
    return -1;
}

void CampaignPlayers::setWeapon(PlayerInfo&, int, int) {}

void CampaignPlayers::spawnAtom(PlayerInfo&, JexBase&, Vec3) {}

void CampaignPlayers::giveBonus(PlayerInfo&, int, int) {}

void CampaignPlayers::addScore(PlayerInfo&, int) {}

int CampaignPlayers::livesLeft(PlayerInfo&) {
    return 0;
}

int CampaignPlayers::missilesLeft(PlayerInfo&) {
    return 0;
}

void CampaignPlayers::say(PlayerInfo&, int, const UString&, double) {}

void CampaignPlayers::serializeSavegame(PlayerInfo&, int, Packet&) {}
