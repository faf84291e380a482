/*
 * Counts held places per address and per /24 in two maps that change together, dropping an entry
 * when its count falls to zero.
 */
#include "PlaceShares.h"

void PlaceShares::take(uint32_t address) {
    ++_addresses[address];
    ++_networks[networkOf(address)];
}

void PlaceShares::release(uint32_t address) {
    // A release without a place stops at the address, leaving its neighbours' network count alone.
    if (lower(_addresses, address)) lower(_networks, networkOf(address));
}

size_t PlaceShares::countIn(const Counts& counts, uint32_t key) {
    const auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
}

bool PlaceShares::lower(Counts& counts, uint32_t key) {
    const auto found = counts.find(key);
    if (found == counts.end()) return false;
    if (--found->second == 0) counts.erase(found);
    return true;
}
