/*
 * Holds one pointer shared by the whole program; current() raises an error while it is null, and
 * install() replaces it without deleting the old one.
 */
#include "campaign/CampaignPlayers.h"

#include "core/ErrorManager.h"

namespace {

CampaignPlayers*& installed() {
    static CampaignPlayers* players = nullptr;
    return players;
}

}  // namespace

CampaignPlayers& CampaignPlayers::current() {
    CampaignPlayers* players = installed();
    if (!players) JEX_ERROR("No campaign players are installed.");
    return *players;
}

void CampaignPlayers::install(CampaignPlayers* players) {
    installed() = players;
}
