#pragma once

#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "AddressShares.h"
#include "TurnOrder.h"

// The registrants that pairing looks at, named by their slots, kept by the
// game they wait for: one line for each game (the product, the kind of game
// and, for a friends game, its keyword, and whether its networks keep their
// matches, so that those that do not wait apart), and in it those fit to go
// as guests and to host by their places in line, and the running hosts with
// room in their turns (TurnOrder), the proven ones, the unproven ones that
// read the replies and the other unproven ones apart. It finds a guest's
// candidates in a few steps whatever the number waiting; which of them a
// guest goes to is the rules' business.
class GameIndex {
public:
    struct GameKey {
        bool bFriendsGame = false;
        std::string productId;
        std::string keyword;
        bool bKeepsMatches = true;
    };
    using GameView = std::tuple<bool, std::string_view, std::string_view, bool>;
    struct GameOrder {
        using is_transparent = void;
        static GameView view(const GameKey& key) {
            return {key.bFriendsGame, key.productId, key.keyword, key.bKeepsMatches};
        }
        static const GameView& view(const GameView& key) { return key; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return view(a) < view(b);
        }
    };
    // A running host with room as it waits for its turn: its place in line
    // and its slot.
    using HostInTurn = std::pair<long, int>;
    // Which of its game's turn orders lists a host with room.
    enum class Turns { NONE, PROVEN, READING, UNPROVEN };
    struct Game {
        // In line, and fit to go as a guest.
        std::map<long, int> guests;
        // In line, and so fit to host.
        std::map<long, int> hosts;
        TurnOrder<HostInTurn> provenWithRoom;
        // Unproven, those that showed they read the replies apart.
        TurnOrder<HostInTurn> unprovenReading;
        TurnOrder<HostInTurn> unprovenWithRoom;
        // The guests on their way to its unproven hosts.
        int unprovenGuests = 0;
        // When it can pair somebody, its newest guest's place, under which
        // the pairable games list it; else -1.
        long pairableAs = -1;

        const TurnOrder<HostInTurn>& turns(Turns which) const;
        TurnOrder<HostInTurn>& turns(Turns which);
    };
    using Games = std::map<GameKey, Game, GameOrder>;
    using GameRef = Games::iterator;

    // Where one registrant is listed: its game (none: the end of the games),
    // whether as a guest, as a host in line, in which turns as a host with
    // room, and under which place in line.
    struct Listing {
        GameRef game;
        bool bGuest = false;
        bool bHost = false;
        Turns turns = Turns::NONE;
        long key = 0;
        bool isListed() const { return bGuest || bHost || turns != Turns::NONE; }
        bool operator==(const Listing& other) const {
            return game == other.game && bGuest == other.bGuest && bHost == other.bHost &&
                   turns == other.turns && key == other.key;
        }
    };

    // What the turns are ranked by: the guests on their way to each host's
    // address for the proven hosts, the failed matches of each network for
    // the unproven ones.
    GameIndex(const AddressShares& onTheirWay, const AddressShares& failedMatches)
        : _onTheirWay(onTheirWay), _failedMatches(failedMatches) {}
    GameIndex(const GameIndex&) = delete;
    GameIndex& operator=(const GameIndex&) = delete;

    GameRef none() { return _games.end(); }
    // The game of the view, made when there is none yet.
    GameRef gameOf(const GameView& view);

    void list(int slot, uint32_t ip, const Listing& listing);
    void unlist(int slot, uint32_t ip, const Listing& listing);
    // A guest found unfit to go leaves its game's guests.
    void unlistGuest(Listing& listing);

    // The turns of the hosts of the address's /16, in every game, follow
    // what the groups hold now; then each of those games is handed to
    // visit.
    template <class Visit>
    void rerank(uint32_t ip, Visit visit);

    // Whether the game can pair somebody now, under its newest guest's
    // place; and drops it once nothing is listed in it.
    void setPairable(GameRef game, long pairableAs);
    bool hasPairable() const { return !_pairable.empty(); }
    // The game whose newest guest is the newest of all.
    GameRef newestPairable() const { return std::prev(_pairable.end())->second; }

    void addUnprovenGuest(GameRef game) { ++game->second.unprovenGuests; }
    void removeUnprovenGuest(GameRef game) { --game->second.unprovenGuests; }

private:
    static uint32_t networkOf(uint32_t ip) {
        return AddressShares::groupOf(ip, AddressShares::NETWORK16);
    }
    const AddressShares& sharesOf(Turns turns) const {
        return turns == Turns::PROVEN ? _onTheirWay : _failedMatches;
    }

    struct InPlaceOrder {
        bool operator()(GameRef a, GameRef b) const { return &a->second < &b->second; }
    };

    const AddressShares& _onTheirWay;
    const AddressShares& _failedMatches;
    Games _games;
    // The games that can pair somebody, by their newest guest's place: the
    // newest of them all is the next guest.
    std::map<long, GameRef> _pairable;
    // The games that list hosts with room of each /16, and how many, so
    // that their turns follow what the /16 holds.
    std::unordered_map<uint32_t, std::map<GameRef, int, InPlaceOrder>> _hostGamesOf;
};

template <class Visit>
void GameIndex::rerank(uint32_t ip, Visit visit) {
    const auto games = _hostGamesOf.find(networkOf(ip));
    if (games == _hostGamesOf.end()) return;
    for (const auto& [game, listed] : games->second) {
        game->second.provenWithRoom.rerank(ip, _onTheirWay);
        game->second.unprovenReading.rerank(ip, _failedMatches);
        game->second.unprovenWithRoom.rerank(ip, _failedMatches);
        visit(game);
    }
}
