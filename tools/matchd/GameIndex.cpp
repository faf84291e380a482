/*
 * Keeps each registrant in the maps and turns of its game, and counts the hosts with room by /16
 * so that rerank() finds their games. unlist() must get the slot, address and listing that list()
 * got, or the two fall out of step. setPairable() comes last after a change, as it may drop the
 * game.
 */
#include "GameIndex.h"

// Turns::NONE would fall through to unprovenWithRoom, so list() and unlist() test for it first.
const TurnOrder<GameIndex::HostInTurn>& GameIndex::Game::turns(Turns which) const {
    return which == Turns::PROVEN    ? provenWithRoom
           : which == Turns::READING ? unprovenReading
                                     : unprovenWithRoom;
}

TurnOrder<GameIndex::HostInTurn>& GameIndex::Game::turns(Turns which) {
    return which == Turns::PROVEN    ? provenWithRoom
           : which == Turns::READING ? unprovenReading
                                     : unprovenWithRoom;
}

GameIndex::GameRef GameIndex::gameOf(const GameView& view) {
    // The map's transparent order compares the view itself, so strings are copied only for a new
    // game.
    auto game = _games.find(view);
    if (game == _games.end()) {
        game = _games
                   .emplace(GameKey{std::get<0>(view), std::string(std::get<1>(view)),
                                    std::string(std::get<2>(view)), std::get<3>(view)},
                            Game())
                   .first;
    }
    return game;
}

void GameIndex::list(int slot, uint32_t ip, const Listing& listing) {
    Game& game = listing.game->second;
    if (listing.turns != Turns::NONE) {
        game.turns(listing.turns).insert(ip, {listing.key, slot}, sharesOf(listing.turns));
        ++_hostGamesOf[networkOf(ip)][listing.game];
    }
    if (listing.bGuest) game.guests.emplace(listing.key, slot);
    if (listing.bHost) game.hosts.emplace(listing.key, slot);
}

void GameIndex::unlist(int slot, uint32_t ip, const Listing& listing) {
    Game& game = listing.game->second;
    if (listing.turns != Turns::NONE) {
        game.turns(listing.turns).erase(ip, {listing.key, slot});
        const auto games = _hostGamesOf.find(networkOf(ip));
        // With two hosts of one /16 in a game, the first unlist leaves 1 and the second drops the
        // game from that /16's entry.
        if (--games->second[listing.game] == 0) games->second.erase(listing.game);
        if (games->second.empty()) _hostGamesOf.erase(games);
    }
    if (listing.bGuest) game.guests.erase(listing.key);
    if (listing.bHost) game.hosts.erase(listing.key);
}

void GameIndex::unlistGuest(Listing& listing) {
    listing.game->second.guests.erase(listing.key);
    // Cleared so that the listing still matches the maps when unlist() gets it later.
    listing.bGuest = false;
}

void GameIndex::setPairable(GameRef game, long pairableAs) {
    Game& g = game->second;
    if (pairableAs != g.pairableAs) {
        if (g.pairableAs >= 0) _pairable.erase(g.pairableAs);
        if (pairableAs >= 0) _pairable.emplace(pairableAs, game);
        g.pairableAs = pairableAs;
    }
    // Guests still on their way keep an otherwise empty game, since removeUnprovenGuest() reaches
    // it through its GameRef. An empty game must come with a negative pairableAs, or _pairable
    // would hold an iterator to the erased game.
    if (g.guests.empty() && g.hosts.empty() && g.provenWithRoom.empty() &&
        g.unprovenReading.empty() && g.unprovenWithRoom.empty() && g.unprovenGuests == 0) {
        _games.erase(game);
    }
}
