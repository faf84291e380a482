#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "AddressShares.h"

// Who holds what of the upload store, and which stored upload gives way when
// an upload would take the store past its quota.
//
// The store is one of the scarce places AddressShares shares out. Its
// holders are the uploads, each holding for its client's address the bytes
// it takes: a stored upload what its folder takes on disk, an upload on its
// way in the bytes of its parts written so far. Only stored uploads may be
// taken: an upload under way is never dropped for another, and is refused
// only when its own bytes find no room. When an upload needs room, the
// stored uploads of the group the rule names give way, newest first: of
// what one address stored, its latest uploads are a crowd's latest, while
// what was stored before the crowd came stays. Uploads of the uploader's own
// group never give way to it, so a network that fills the store is refused
// its next upload, and any other network's upload takes from it.
class StoreShares {
public:
    // A stored upload: the number and kind that make its folder's name, and
    // the bytes it takes.
    struct Stored {
        uint32_t number;
        uint32_t kind;
        uint64_t bytes;
    };

    // Bytes of an upload of the client arrive, or go with the upload when
    // it is not stored.
    void arrive(uint32_t client, uint64_t bytes) { _bytes.add(client, bytes); }
    void depart(uint32_t client, uint64_t bytes) { _bytes.remove(client, bytes); }
    // An upload of the client is stored, arrived of its bytes having
    // arrived: one client's uploads are kept in the order of their numbers,
    // which come in rising order.
    void keep(uint32_t client, const Stored& upload, uint64_t arrived);

    // The address whose newest stored upload gives way to an upload of the
    // newcomer that wants the bytes more than it holds; none when no stored
    // upload may.
    std::optional<uint32_t> giverTo(uint32_t newcomer, uint64_t wanted) const;
    // Takes the newest stored upload of the holder, which holds one.
    Stored takeNewest(uint32_t holder);

    size_t uploadsOf(uint32_t client) const;

private:
    AddressShares _bytes;
    // The stored uploads of each address that holds one, oldest first.
    std::unordered_map<uint32_t, std::vector<Stored>> _stored;
};
