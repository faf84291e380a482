#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "AddressShares.h"

// Those who wait for turns at something handed out, in the order the rule
// of AddressShares gives turns: the /16 holding the least first, within it
// the /24 holding the least, within that the address holding the least, and
// the waiting ones of one address by their own keys. Of groups that hold as
// much, the one whose first waiting key is lowest goes first: with keys
// that grow as the waiting ones are served, the one that waited longest. What
// each group holds is read from the shares when it is placed: after the
// shares of an address change, rerank places its groups again, so that
// finding the next in turn costs a few steps, whatever the number waiting.
template <class Key>
class TurnOrder {
public:
    void insert(uint32_t address, const Key& key, const AddressShares& shares);
    void erase(uint32_t address, const Key& key);
    // Places the address's groups again by what they hold now.
    void rerank(uint32_t address, const AddressShares& shares);
    bool empty() const { return _top.empty(); }

    // The first in turn, and its address, that fit accepts among the first
    // mostTried in turn: a search whose cost is bounded, whatever the number
    // the fit refuses.
    template <class Fit>
    std::optional<std::pair<uint32_t, Key>> first(
        Fit fit, int mostTried = std::numeric_limits<int>::max()) const;

private:
    static constexpr int LEVELS = AddressShares::LEVELS;
    static_assert(LEVELS == 3, "first() walks a /16, a /24 and an address");
    // A group as it is ranked: what it held and its first key when it was
    // placed, and its name.
    using Rank = std::tuple<uint64_t, Key, uint32_t>;
    using Ranking = std::set<Rank>;
    struct Group {
        Rank ranked;
        // The groups below it; for an address, nothing.
        Ranking below;
        // The keys that wait in it and below it.
        std::multiset<Key> keys;
    };

    Ranking& rankingAbove(uint32_t address, int level);
    // Moves the group within the ranking above it to what it holds and its
    // first key now.
    void place(uint32_t address, int level, Group& group, uint64_t held);

    Ranking _top;
    std::unordered_map<uint32_t, Group> _groups[LEVELS];
};

template <class Key>
void TurnOrder<Key>::insert(uint32_t address, const Key& key, const AddressShares& shares) {
    for (int level = 0; level < LEVELS; ++level) {
        const uint32_t name = AddressShares::groupOf(address, level);
        const auto [found, bNew] = _groups[level].try_emplace(name);
        Group& group = found->second;
        group.keys.insert(key);
        if (bNew) {
            group.ranked = Rank(shares.heldBy(address, level), key, name);
            rankingAbove(address, level).insert(group.ranked);
        } else {
            place(address, level, group, std::get<0>(group.ranked));
        }
    }
}

template <class Key>
void TurnOrder<Key>::erase(uint32_t address, const Key& key) {
    const auto at = _groups[LEVELS - 1].find(address);
    if (at == _groups[LEVELS - 1].end()) return;
    const auto keyAt = at->second.keys.find(key);
    if (keyAt == at->second.keys.end()) return;
    // Bottom up: a group goes once nothing waits in it.
    for (int level = LEVELS - 1; level >= 0; --level) {
        const auto found = _groups[level].find(AddressShares::groupOf(address, level));
        Group& group = found->second;
        group.keys.erase(group.keys.find(key));
        if (group.keys.empty()) {
            rankingAbove(address, level).erase(group.ranked);
            _groups[level].erase(found);
        } else {
            place(address, level, group, std::get<0>(group.ranked));
        }
    }
}

template <class Key>
void TurnOrder<Key>::rerank(uint32_t address, const AddressShares& shares) {
    for (int level = 0; level < LEVELS; ++level) {
        const auto found = _groups[level].find(AddressShares::groupOf(address, level));
        if (found == _groups[level].end()) return;
        place(address, level, found->second, shares.heldBy(address, level));
    }
}

template <class Key>
void TurnOrder<Key>::place(uint32_t address, int level, Group& group, uint64_t held) {
    const Rank now(held, *group.keys.begin(), std::get<2>(group.ranked));
    if (now == group.ranked) return;
    Ranking& ranking = rankingAbove(address, level);
    ranking.erase(group.ranked);
    ranking.insert(now);
    group.ranked = now;
}

template <class Key>
template <class Fit>
std::optional<std::pair<uint32_t, Key>> TurnOrder<Key>::first(Fit fit, int mostTried) const {
    int tried = 0;
    for (const Rank& sixteen : _top) {
        for (const Rank& twentyFour : _groups[0].at(std::get<2>(sixteen)).below) {
            for (const Rank& address : _groups[1].at(std::get<2>(twentyFour)).below) {
                const uint32_t ip = std::get<2>(address);
                for (const Key& key : _groups[2].at(ip).keys) {
                    if (tried++ == mostTried) return std::nullopt;
                    if (fit(ip, key)) return std::make_pair(ip, key);
                }
            }
        }
    }
    return std::nullopt;
}

template <class Key>
typename TurnOrder<Key>::Ranking& TurnOrder<Key>::rankingAbove(uint32_t address, int level) {
    return level == 0 ? _top
                      : _groups[level - 1].at(AddressShares::groupOf(address, level - 1)).below;
}
