#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

// How many of the server's places each client address, and each network,
// holds. A network is an IPv4 /24: the addresses one provider hands one
// customer or one site lie in one, so a crowd spread over its addresses is
// still seen as one.
class PlaceShares {
public:
    static uint32_t networkOf(uint32_t address) { return address & 0xFFFFFF00u; }

    // A connection of the address (IPv4, host order) takes a place, or
    // gives it back; an address that holds none gives nothing back.
    void take(uint32_t address);
    void release(uint32_t address);

    size_t ofAddress(uint32_t address) const { return countIn(_addresses, address); }
    size_t ofNetwork(uint32_t address) const { return countIn(_networks, networkOf(address)); }

private:
    using Counts = std::unordered_map<uint32_t, size_t>;

    static size_t countIn(const Counts& counts, uint32_t key);
    // False when the key held nothing.
    static bool lower(Counts& counts, uint32_t key);

    // Only those holding a place are kept.
    Counts _addresses;
    Counts _networks;
};
