#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

// What each IPv4 address, and each network of them (a /24), holds of the
// matchmaker: its registrants, its hosts, and the guests sent to its hosts
// and from it within the join time. The addresses of one network are as
// cheap to come by together as the ports of one address, so each bound
// holds for both: one address or network takes no more than its share.
//
// Hosts are named by the matchmaker's slots, so that the hosts of a network
// can be placed again when their network's share of guests fills or frees.
class NetworkShares {
public:
    struct Limits {
        int registrantsPerAddress = 0;
        int hostsPerAddress = 0;
        int hostsPerNetwork = 0;
        // Guests sent to the hosts of one address, and from one address,
        // within the join time; the same per network.
        int guestsPerAddress = 0;
        int guestsPerNetwork = 0;
    };

    static uint32_t networkOf(uint32_t ip) { return ip & 0xFFFFFF00u; }

    explicit NetworkShares(const Limits& limits) : _limits(limits) {}

    bool registrantsFull(uint32_t ip) const;
    void addRegistrant(uint32_t ip);
    void removeRegistrant(uint32_t ip);

    enum Whose { NEITHER, ADDRESS, NETWORK };
    // Which of the address and its network runs as many hosts as it may.
    Whose hostsFull(uint32_t ip) const;
    // "address" or "network", for the log.
    static const char* nameOf(Whose whose) { return whose == ADDRESS ? "address" : "network"; }
    void addHost(uint32_t ip, int slot);
    void removeHost(uint32_t ip, int slot);
    // The hosts of the address's network, its own among them.
    const std::vector<int>& hostsOfNetwork(uint32_t ip) const;

    // Whether the hosts of the address, or of its network, were sent as many
    // guests within the join time as they may be.
    bool guestsToFull(uint32_t ip) const;

    // What a registrant of the address may still be, by its shares alone.
    struct Standing {
        // Neither its address nor its network runs as many hosts as it may,
        // nor were their hosts sent as many guests as they may be.
        bool bMayHost = true;
        // Neither its address nor its network sent as many guests as it may.
        bool bMayGuest = true;
    };
    Standing standingOf(uint32_t ip) const;
    // A guest sent, and one whose join time is over. Each returns whether
    // the guests sent to the host's address or to its network reached or
    // left their bound, so that the hosts of its network are placed again.
    bool addGuest(uint32_t hostIP, uint32_t guestIP);
    bool removeGuest(uint32_t hostIP, uint32_t guestIP);

private:
    struct Share {
        int registrants = 0;
        std::vector<int> hosts;
        int guestsTo = 0;
        int guestsFrom = 0;
    };
    using Shares = std::unordered_map<uint32_t, Share>;

    // Whether the guests sent to the hosts of the address, and of its
    // network, are at their bounds.
    std::pair<bool, bool> guestBounds(uint32_t ip) const;

    static const Share* find(const Shares& shares, uint32_t key);
    // Forgets a share that holds nothing.
    static void release(Shares& shares, Shares::iterator share);

    const Limits _limits;
    Shares _addresses;
    Shares _networks;
};
