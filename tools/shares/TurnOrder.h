#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

#include "AddressShares.h"

// Those who wait for turns at something handed out, in the order the rule
// of AddressShares gives turns: the /16 holding the least first, within it
// the /24 holding the least, within that the address holding the least, and
// the waiting ones of one address by their own keys. What each group holds
// is read from the shares when it is placed: after the shares of an address
// change, rerank places its groups again, so that finding the next in turn
// costs a few steps, whatever the number waiting.
template <class Key>
class TurnOrder {
public:
    void insert(uint32_t address, const Key& key, const AddressShares& shares);
    void erase(uint32_t address, const Key& key);
    // Places the address's groups again by what they hold now.
    void rerank(uint32_t address, const AddressShares& shares);
    bool empty() const { return _top.empty(); }

    // The first in turn, and its address, that fit accepts, of the /16s that
    // held at most mostHeld when they were placed.
    template <class Fit>
    std::optional<std::pair<uint32_t, Key>> first(
        Fit fit, uint64_t mostHeld = std::numeric_limits<uint64_t>::max()) const;

private:
    static constexpr int LEVELS = AddressShares::LEVELS;
    static_assert(LEVELS == 3, "first() walks a /16, a /24 and an address");
    using Ranking = std::set<std::pair<uint64_t, uint32_t>>;
    struct Group {
        // What it held when it was placed in the ranking above it.
        uint64_t rankedAs = 0;
        // The groups below it; for an address, nothing.
        Ranking below;
        // For an address, the keys that wait.
        std::set<Key> keys;
    };

    Ranking& rankingAbove(uint32_t address, int level);

    Ranking _top;
    std::unordered_map<uint32_t, Group> _groups[LEVELS];
};

template <class Key>
void TurnOrder<Key>::insert(uint32_t address, const Key& key, const AddressShares& shares) {
    for (int level = 0; level < LEVELS; ++level) {
        const uint32_t group = AddressShares::groupOf(address, level);
        const auto [found, bNew] = _groups[level].try_emplace(group);
        if (bNew) {
            found->second.rankedAs = shares.heldBy(address, level);
            rankingAbove(address, level).emplace(found->second.rankedAs, group);
        }
    }
    _groups[LEVELS - 1].at(address).keys.insert(key);
}

template <class Key>
void TurnOrder<Key>::erase(uint32_t address, const Key& key) {
    const auto at = _groups[LEVELS - 1].find(address);
    if (at == _groups[LEVELS - 1].end() || at->second.keys.erase(key) == 0) return;
    // Bottom up: a group goes once nothing waits below it.
    for (int level = LEVELS - 1; level >= 0; --level) {
        const uint32_t group = AddressShares::groupOf(address, level);
        const auto found = _groups[level].find(group);
        if (!found->second.keys.empty() || !found->second.below.empty()) return;
        rankingAbove(address, level).erase({found->second.rankedAs, group});
        _groups[level].erase(found);
    }
}

template <class Key>
void TurnOrder<Key>::rerank(uint32_t address, const AddressShares& shares) {
    for (int level = 0; level < LEVELS; ++level) {
        const uint32_t group = AddressShares::groupOf(address, level);
        const auto found = _groups[level].find(group);
        if (found == _groups[level].end()) return;
        const uint64_t held = shares.heldBy(address, level);
        if (held == found->second.rankedAs) continue;
        Ranking& ranking = rankingAbove(address, level);
        auto node = ranking.extract({found->second.rankedAs, group});
        node.value().first = held;
        ranking.insert(std::move(node));
        found->second.rankedAs = held;
    }
}

template <class Key>
template <class Fit>
std::optional<std::pair<uint32_t, Key>> TurnOrder<Key>::first(Fit fit, uint64_t mostHeld) const {
    for (const auto& [held16, sixteen] : _top) {
        if (held16 > mostHeld) break;
        for (const auto& [held24, twentyFour] : _groups[0].at(sixteen).below) {
            for (const auto& [heldAddress, address] : _groups[1].at(twentyFour).below) {
                for (const Key& key : _groups[2].at(address).keys) {
                    if (fit(address, key)) return std::make_pair(address, key);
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
