/*
 * Tallies are kept in two maps, one keyed by address and one by network, where an add creates the
 * entry it needs and a remove hands it to release, which drops it once empty. Queries look entries
 * up without inserting, so asking about an unknown address costs no memory. The removes use what
 * they find unchecked: each must match an earlier add with the same arguments.
 */
#include "NetworkShares.h"

#include <algorithm>

bool NetworkShares::registrantsFull(uint32_t ip) const {
    const Share* address = find(_addresses, ip);
    return address && address->registrants >= _limits.registrantsPerAddress;
}

void NetworkShares::addRegistrant(uint32_t ip) {
    ++_addresses[ip].registrants;
}

void NetworkShares::removeRegistrant(uint32_t ip) {
    const auto address = _addresses.find(ip);
    --address->second.registrants;
    release(_addresses, address);
}

NetworkShares::Whose NetworkShares::hostsFull(uint32_t ip) const {
    const Share* address = find(_addresses, ip);
    // The address is tested first, so ADDRESS is the answer when both are full.
    if (address && address->hosts.size() >= size_t(_limits.hostsPerAddress)) return ADDRESS;
    const Share* network = find(_networks, networkOf(ip));
    if (network && network->hosts.size() >= size_t(_limits.hostsPerNetwork)) return NETWORK;
    return NEITHER;
}

void NetworkShares::addHost(uint32_t ip, int slot) {
    _addresses[ip].hosts.push_back(slot);
    _networks[networkOf(ip)].hosts.push_back(slot);
}

void NetworkShares::removeHost(uint32_t ip, int slot) {
    for (auto [shares, key] :
         {std::make_pair(&_addresses, ip), std::make_pair(&_networks, networkOf(ip))}) {
        const auto share = shares->find(key);
        std::vector<int>& hosts = share->second.hosts;
        // Takes out one entry and keeps the order of the rest; the slot must be in the list.
        hosts.erase(std::find(hosts.begin(), hosts.end(), slot));
        release(*shares, share);
    }
}

const std::vector<int>& NetworkShares::hostsOfNetwork(uint32_t ip) const {
    // Outlives the call, as a reference is returned. Otherwise the reference is to the live list,
    // which dies with its share when release erases it.
    static const std::vector<int> none;
    const Share* network = find(_networks, networkOf(ip));
    return network ? network->hosts : none;
}

NetworkShares::Standing NetworkShares::standingOf(uint32_t ip) const {
    Standing standing;
    // Run for address and network in turn: &= lets either one refuse, and a missing share refuses
    // nothing.
    const auto weigh = [&](const Share* share, int hosts, int guests) {
        if (!share) return;
        standing.bMayHost &= share->hosts.size() < size_t(hosts) && share->guestsTo < guests;
        standing.bMayGuest &= share->guestsFrom < guests;
    };
    weigh(find(_addresses, ip), _limits.hostsPerAddress, _limits.guestsPerAddress);
    weigh(find(_networks, networkOf(ip)), _limits.hostsPerNetwork, _limits.guestsPerNetwork);
    return standing;
}

bool NetworkShares::addGuest(uint32_t hostIP, uint32_t guestIP) {
    // Read before the counts change. With guestsPerAddress 4 and the network below its bound,
    // going from 3 to 4 returns true, from 4 to 5 false.
    const auto bBefore = guestBounds(hostIP);
    ++_addresses[hostIP].guestsTo;
    ++_networks[networkOf(hostIP)].guestsTo;
    ++_addresses[guestIP].guestsFrom;
    ++_networks[networkOf(guestIP)].guestsFrom;
    return guestBounds(hostIP) != bBefore;
}

bool NetworkShares::removeGuest(uint32_t hostIP, uint32_t guestIP) {
    const auto bBefore = guestBounds(hostIP);
    // Looks each share up afresh, since release may erase it. If host and guest share an address,
    // the guestsFrom still counted keeps the entry alive for the later call.
    const auto count = [](Shares& shares, uint32_t key, int Share::*guests) {
        const auto share = shares.find(key);
        --(share->second.*guests);
        release(shares, share);
    };
    count(_addresses, hostIP, &Share::guestsTo);
    count(_networks, networkOf(hostIP), &Share::guestsTo);
    count(_addresses, guestIP, &Share::guestsFrom);
    count(_networks, networkOf(guestIP), &Share::guestsFrom);
    return guestBounds(hostIP) != bBefore;
}

bool NetworkShares::guestsToFull(uint32_t ip) const {
    const auto [bAddress, bNetwork] = guestBounds(ip);
    return bAddress || bNetwork;
}

// Kept as two flags, so that an address reaching its bound shows as a change even when its network
// is already full.
std::pair<bool, bool> NetworkShares::guestBounds(uint32_t ip) const {
    const Share* address = find(_addresses, ip);
    const Share* network = find(_networks, networkOf(ip));
    return {address && address->guestsTo >= _limits.guestsPerAddress,
            network && network->guestsTo >= _limits.guestsPerNetwork};
}

const NetworkShares::Share* NetworkShares::find(const Shares& shares, uint32_t key) {
    const auto share = shares.find(key);
    return share != shares.end() ? &share->second : nullptr;
}

// The iterator must not be used after this call.
void NetworkShares::release(Shares& shares, Shares::iterator share) {
    const Share& s = share->second;
    if (s.registrants == 0 && s.hosts.empty() && s.guestsTo == 0 && s.guestsFrom == 0) {
        shares.erase(share);
    }
}
