#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

// How much of one scarce place each IPv4 address holds, summed over its /24
// and its /16 network, and the one rule by which the project's servers share
// every such place out when a crowd contends for it.
//
// A server that faces the internet has places anyone can take by sending it
// something: the matchmaker's registrant places, its hosts' turns at guests
// and its guests' turns at hosts, the web server's connections and its
// store. A crowd that takes them all shuts the door on everybody else, and a
// crowd is cheap: the ports of one address cost nothing, the addresses of one
// /24 little more (a provider hands one customer a block, and one machine
// may have many), and the /24s of one /16 not much more. A /16 is what a
// crowd of modest means does not multiply: so places are shared out between
// /16 networks first, then between the /24s of one /16, then between the
// addresses of one /24, as a well-kept peer-to-peer node evicts from the
// network group that holds the most of its connections.
//
// The rule. Two groups are compared at the highest level at which they
// differ: two /16s by what each /16 holds, two /24s of one /16 by what each
// /24 holds, two addresses of one /24 by what each address holds.
// - Taking: while the place has room, anyone takes it. Once it is full, a
//   newcomer takes from a group that holds more than the newcomer's own group
//   would with what it wants: it is never refused because another holds
//   more. Of the groups it may take from, the one that holds the most gives
//   way, from the top down: the /16 holding the most, its /24 holding the
//   most, its address holding the most; each resource names which holder of
//   that address goes (its newest, or its cheapest to lose). A newcomer whose
//   own group holds the most is refused: nobody holds more than it does.
// - Giving: where the place is not taken but handed out in turns (a guest to
//   one of several hosts, a host's free place to one of several guests), the
//   one whose group holds the least goes first.
// So a crowd, however many ports, addresses or /24s it spreads over, holds
// at most what its /16 is due beside everyone else, and players behind one
// address or one network take only what they hold from others.
//
// Each resource keeps one of these, adds what a holder holds when it takes
// it and removes it when it gives it back. Amounts are counts of places or
// bytes. Looking up what a group holds costs a hash lookup; finding the
// group that gives way costs a few steps of ordered sets, whatever the
// number of holders.
class AddressShares {
public:
    // The levels of the hierarchy, from the top.
    enum Level { NETWORK16, NETWORK24, ADDRESS, LEVELS };

    static uint32_t groupOf(uint32_t address, int level) { return address & kMasks[level]; }
    // The highest level at which two addresses lie in different groups;
    // LEVELS for one address.
    static int levelApart(uint32_t a, uint32_t b);

    // A holder of the address takes amount, or gives it back; it never gives
    // back more than it took.
    void add(uint32_t address, uint64_t amount);
    void remove(uint32_t address, uint64_t amount);

    // What the group of the address at the level holds.
    uint64_t heldBy(uint32_t address, int level) const;

    // The address from whose holders a full place makes room for a newcomer
    // of the address that wants the amount, by the rule; none when nobody
    // holds more than the newcomer's group would.
    std::optional<uint32_t> giverTo(uint32_t newcomer, uint64_t wanted) const;

    // For a resource that may take only some of its holders: where a holder
    // of the address stands as a giver to the newcomer, or none when it may
    // not be taken for it. Of two, the lower gives way first; giverTo is the
    // address of the lowest of all.
    struct Standing {
        int level;
        // What its groups hold from that level down, negated, so that the
        // group holding the most comes first.
        int64_t held[LEVELS];
        bool operator<(const Standing& other) const;
    };
    std::optional<Standing> asGiverTo(uint32_t holder, uint32_t newcomer, uint64_t wanted) const;

    // The address holding the most of all, from the top down: the /16
    // holding the most, its /24 holding the most, its address holding the
    // most; none while nobody holds anything.
    std::optional<uint32_t> heaviest() const;
    // The address holding the most within the address's own group of the
    // level, from there down; none when that group holds nothing.
    std::optional<uint32_t> heaviestWithin(uint32_t address, int level) const;

    // Whether the first goes before the second when turns are given: its
    // group holds less where the two part, or, holding as much, its groups
    // below; never for one address.
    bool goesBefore(uint32_t a, uint32_t b) const;

private:
    static constexpr uint32_t kMasks[LEVELS] = {0xFFFF0000u, 0xFFFFFF00u, 0xFFFFFFFFu};

    // The groups below one group, by what they hold: the last holds the most.
    using Ranking = std::set<std::pair<uint64_t, uint32_t>>;
    struct Group {
        uint64_t held = 0;
        Ranking below;
    };
    using Groups = std::unordered_map<uint32_t, Group>;

    static void rerank(Ranking& ranking, uint64_t held, uint32_t key, uint64_t now);
    const Group* find(uint32_t address, int level) const;
    Ranking& rankingAbove(uint32_t address, int level);
    const Ranking& rankingAbove(uint32_t address, int level) const;
    // The address that holds the most below the group (of the level).
    uint32_t heaviestAddressIn(uint32_t group, int level) const;

    // The /16s by what they hold.
    Ranking _top;
    Groups _groups[LEVELS];
};
