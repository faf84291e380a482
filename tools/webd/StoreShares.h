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
// way in the bytes of its parts written so far. When an upload needs room,
// the address the rule names gives way, newest first: its stored uploads,
// then its uploads under way (UploadStore cuts them). Of what one address
// stored, its latest uploads are a crowd's latest, while what was stored
// before the crowd came stays. Only the group the rule names gives way: so
// what an upload under way holds counts against its own network, and never
// takes the stored uploads of a network that holds less. Uploads of the
// uploader's own group never give way to it, so a network that fills the
// store is refused its next upload, and any other network's upload takes
// from it.
//
// An upload under way also claims the length of its body, until its bytes
// are in: a client's uploads may begin only while what they claim together
// fits its network's share (fits), so that one that cannot is refused at
// once, by its length, rather than after its bytes took room. A claim is
// weighed only for its own client: one that announces a large body and sends
// nothing holds nothing of anyone else's, its neighbours' included.
class StoreShares {
public:
    // A stored upload: the number and kind that make its folder's name, and
    // the bytes it takes.
    struct Stored {
        uint32_t number;
        uint32_t kind;
        uint64_t bytes;
    };

    // An upload of the client begins and claims its body's length; its
    // bytes arrive, each one of the claim; it goes, with the bytes it brought
    // when it is not stored, and what it still claimed.
    void claim(uint32_t client, uint64_t length);
    void arrive(uint32_t client, uint64_t bytes, uint64_t claimed);
    void depart(uint32_t client, uint64_t bytes, uint64_t claimed);
    // An upload of the client is stored, arrived of its bytes having
    // arrived: one client's uploads are kept in the order of their numbers,
    // which come in rising order.
    void keep(uint32_t client, const Stored& upload, uint64_t arrived);

    // Whether an upload of the client whose body has the length fits its
    // network's share, with what the client's other uploads under way still
    // claim: in the free bytes, or in the room the rule lets it take from a
    // group that holds more.
    bool fits(uint32_t client, uint64_t length, uint64_t freeBytes) const;
    // The address whose newest upload gives way to an upload of the
    // newcomer that wants the bytes more than it holds; none when nobody
    // holds more.
    std::optional<uint32_t> giverTo(uint32_t newcomer, uint64_t wanted) const {
        return _bytes.giverTo(newcomer, wanted);
    }
    // Takes the newest stored upload of the holder, which holds one.
    Stored takeNewest(uint32_t holder);

    size_t uploadsOf(uint32_t client) const;

private:
    void unclaim(uint32_t client, uint64_t claimed);

    AddressShares _bytes;
    // What the uploads under way of each client that has one claim beyond
    // what they brought.
    std::unordered_map<uint32_t, uint64_t> _claims;
    // The stored uploads of each address that holds one, oldest first.
    std::unordered_map<uint32_t, std::vector<Stored>> _stored;
};
