/*
 * Keeps a client's held bytes, claims and stored uploads in step with what UploadStore reports. An
 * upload passes through claim, arrive, keep when it is stored, and depart. The sums are unsigned
 * and unchecked, so an amount taken back must have been added before.
 */
#include "StoreShares.h"

void StoreShares::keep(uint32_t client, const Stored& upload, uint64_t arrived) {
    // arrive has already added the first bytes: 20480 on disk with 5000 arrived adds 15480.
    _bytes.add(client, upload.bytes - arrived);
    _stored[client].push_back(upload);
}

void StoreShares::arrive(uint32_t client, uint64_t bytes, uint64_t claimed) {
    _bytes.add(client, bytes);
    unclaim(client, claimed);
}

void StoreShares::depart(uint32_t client, uint64_t bytes, uint64_t claimed) {
    _bytes.remove(client, bytes);
    unclaim(client, claimed);
}

void StoreShares::claim(uint32_t client, uint64_t length) {
    if (length > 0) _claims[client] += length;
}

void StoreShares::unclaim(uint32_t client, uint64_t claimed) {
    if (claimed == 0) return;
    const auto found = _claims.find(client);
    // A claim above zero has an entry, as claim makes one and it goes only at zero.
    found->second -= claimed;
    if (found->second == 0) _claims.erase(found);
}

bool StoreShares::fits(uint32_t client, uint64_t length, uint64_t freeBytes) const {
    const auto claims = _claims.find(client);
    const uint64_t wanted = length + (claims != _claims.end() ? claims->second : 0);
    return wanted <= freeBytes || _bytes.giverTo(client, wanted).has_value();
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
