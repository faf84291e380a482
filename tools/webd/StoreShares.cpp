#include "StoreShares.h"

void StoreShares::keep(uint32_t client, const Stored& upload, uint64_t arrived) {
    _bytes.add(client, upload.bytes - arrived);
    _stored[client].push_back(upload);
}

std::optional<uint32_t> StoreShares::giverTo(uint32_t newcomer, uint64_t wanted) const {
    // Mostly the address the rule names holds stored uploads. When it holds
    // only uploads under way, the stored ones are ranked among themselves.
    const std::optional<uint32_t> named = _bytes.giverTo(newcomer, wanted);
    if (!named || _stored.count(*named) > 0) return named;
    std::optional<uint32_t> giver;
    AddressShares::Standing first{};
    for (const auto& [address, uploads] : _stored) {
        const std::optional<AddressShares::Standing> standing =
            _bytes.asGiverTo(address, newcomer, wanted);
        if (standing && (!giver || *standing < first)) {
            giver = address;
            first = *standing;
        }
    }
    return giver;
}

StoreShares::Stored StoreShares::takeNewest(uint32_t holder) {
    const auto found = _stored.find(holder);
    const Stored newest = found->second.back();
    found->second.pop_back();
    if (found->second.empty()) _stored.erase(found);
    _bytes.remove(holder, newest.bytes);
    return newest;
}

size_t StoreShares::uploadsOf(uint32_t client) const {
    const auto found = _stored.find(client);
    return found == _stored.end() ? 0 : found->second.size();
}
