/*
 * Keeps, for each /16, /24 and address, the sum of what its holders have, and beside it an ordered
 * set of the groups just below, ranked by their sums. Adding and removing walk all three levels
 * and change a group's sum together with its entry in the ranking above, so the two always agree.
 * Questions about who gives way read the last entry of a ranking and descend from there, while
 * comparisons of two addresses start at the level where they part.
 */
#include "AddressShares.h"

#include <algorithm>
#include <iterator>

int AddressShares::levelApart(uint32_t a, uint32_t b) {
    int level = 0;
    while (level < LEVELS && groupOf(a, level) == groupOf(b, level)) ++level;
    return level;
}

void AddressShares::add(uint32_t address, uint64_t amount) {
    if (amount == 0) return;
    // Top down, because rankingAbove looks up the parent group, which the previous pass has
    // created.
    for (int level = 0; level < LEVELS; ++level) {
        const uint32_t key = groupOf(address, level);
        Group& group = _groups[level][key];
        Ranking& ranking = rankingAbove(address, level);
        if (group.held > 0) {
            rerank(ranking, group.held, key, group.held + amount);
        } else {
            ranking.emplace(amount, key);
        }
        group.held += amount;
    }
}

// The address must hold at least the amount: its groups are looked up without a check.
void AddressShares::remove(uint32_t address, uint64_t amount) {
    if (amount == 0) return;
    // Bottom up, so that a group that holds nothing goes after the groups
    // below it, whose rankings it holds.
    for (int level = LEVELS - 1; level >= 0; --level) {
        const uint32_t key = groupOf(address, level);
        const auto found = _groups[level].find(key);
        Group& group = found->second;
        Ranking& ranking = rankingAbove(address, level);
        if (group.held > amount) {
            rerank(ranking, group.held, key, group.held - amount);
            group.held -= amount;
        } else {
            // The entry is found by the old sum, so it goes before the group that stores that sum.
            ranking.erase({group.held, key});
            _groups[level].erase(found);
        }
    }
}

uint64_t AddressShares::heldBy(uint32_t address, int level) const {
    const Group* group = find(address, level);
    return group ? group->held : 0;
}

std::optional<uint32_t> AddressShares::giverTo(uint32_t newcomer, uint64_t wanted) const {
    for (int level = 0; level < LEVELS; ++level) {
        const Ranking& ranking = rankingAbove(newcomer, level);
        const uint64_t own = heldBy(newcomer, level);
        if (!ranking.empty()) {
            const auto& [held, key] = *std::prev(ranking.end());
            // With 1 held and 1 wanted, a group of 3 gives way but one of 2 does not. Otherwise
            // the search goes on inside the newcomer's own group.
            if (key != groupOf(newcomer, level) && held > own + wanted) {
                return heaviestAddressIn(key, level);
            }
        }
        // Nobody of the levels below holds anything when its group holds
        // nothing.
        if (own == 0) break;
    }
    return std::nullopt;
}

std::optional<uint32_t> AddressShares::heaviest() const {
    if (_top.empty()) return std::nullopt;
    return heaviestAddressIn(std::prev(_top.end())->second, NETWORK16);
}

std::optional<uint32_t> AddressShares::heaviestWithin(uint32_t address, int level) const {
    if (!find(address, level)) return std::nullopt;
    return heaviestAddressIn(groupOf(address, level), level);
}

bool AddressShares::Standing::operator<(const Standing& other) const {
    if (level != other.level) return level < other.level;
    // Entries above the level stay zero and are skipped.
    return std::lexicographical_compare(held + level, held + LEVELS, other.held + level,
                                        other.held + LEVELS);
}

std::optional<AddressShares::Standing> AddressShares::asGiverTo(uint32_t holder, uint32_t newcomer,
                                                                uint64_t wanted) const {
    const int level = levelApart(holder, newcomer);
    // The test for LEVELS comes first, as heldBy has no such level.
    if (level == LEVELS || heldBy(holder, level) <= heldBy(newcomer, level) + wanted) {
        return std::nullopt;
    }
    Standing standing{level, {}};
    for (int l = level; l < LEVELS; ++l) standing.held[l] = -int64_t(heldBy(holder, l));
    return standing;
}

bool AddressShares::goesBefore(uint32_t a, uint32_t b) const {
    for (int level = levelApart(a, b); level < LEVELS; ++level) {
        const uint64_t ofA = heldBy(a, level);
        const uint64_t ofB = heldBy(b, level);
        if (ofA != ofB) return ofA < ofB;
    }
    return false;
}

// The group's node moves within its ranking, so that a holder that comes
// and goes allocates nothing.
void AddressShares::rerank(Ranking& ranking, uint64_t held, uint32_t key, uint64_t now) {
    // The pair must match the stored entry exactly, so callers change group.held only afterwards.
    auto node = ranking.extract({held, key});
    node.value().first = now;
    ranking.insert(std::move(node));
}

const AddressShares::Group* AddressShares::find(uint32_t address, int level) const {
    const auto found = _groups[level].find(groupOf(address, level));
    return found != _groups[level].end() ? &found->second : nullptr;
}

AddressShares::Ranking& AddressShares::rankingAbove(uint32_t address, int level) {
    return level == 0 ? _top : _groups[level - 1].at(groupOf(address, level - 1)).below;
}

const AddressShares::Ranking& AddressShares::rankingAbove(uint32_t address, int level) const {
    if (level == 0) return _top;
    // Gives callers an empty ranking to refer to when the parent group does not exist.
    static const Ranking none;
    const Group* above = find(address, level - 1);
    return above ? above->below : none;
}

// A group that exists has a non-empty ranking down to its addresses, so there is always a last
// entry; at the address level the group is itself the answer.
uint32_t AddressShares::heaviestAddressIn(uint32_t group, int level) const {
    for (; level + 1 < LEVELS; ++level) {
        group = std::prev(_groups[level].at(group).below.end())->second;
    }
    return group;
}
