#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "AddressShares.h"
#include "ConnectionPace.h"

// Which held connection gives its place to a connection that waits, once
// every place is held. While places are free, anyone takes one.
//
// The places are one of the scarce places AddressShares shares out: their
// holders are the connections, each holding one place for its client's
// address. Cheap connections lose, by three rules, each written once below:
// - BEHIND (behindFrom): a connection behind its pace
//   (ConnectionPace::behindFrom), a body to be stored that stores nothing or
//   one that only trickles among them, gives way to any newcomer, the one
//   most behind first. It holds its place for less data than an honest
//   client sends, so dropping it costs its sender little and serves those
//   who wait. One whose client has sent bytes that were not read yet is not
//   behind now: the server has not caught up with it, and looks again once
//   it has read them.
// - SHARE (shareStanding, mayGiveWayByShareFrom): the places are shared out
//   by the rule of AddressShares, over /16 networks, their /24s and their
//   addresses: a connection gives way to a newcomer when its group holds more
//   than the newcomer's would with one place more. Of those it may take, the
//   newcomer takes one of the group that holds the most, from the top down,
//   and of those the one that brought the least data for the time it held
//   its place. So a crowd, however many addresses and /24s of its networks it
//   spreads over and whatever pace it keeps, makes room for everyone else,
//   its cheapest connections first, while it never takes a place from a
//   network that holds less. Only a connection whose request is still read
//   gives way by share, and only after ROOM_SILENCE: one just taken has had
//   no time to send, and an answered one is on its way out. An upload under
//   way that keeps its pace (ConnectionPace::isStoring) does not give way
//   by share.
// - WAITED (shareStanding, mayGiveWayByShareFrom): an upload under way that
//   keeps its pace gives way only to a newcomer that has waited its whole
//   PLACE_WAIT, and only when its group holds at least as many places as
//   the newcomer's would with it: of those, the one that brought the least
//   for its time goes first, whatever its group. A body that only trickles
//   falls behind well within the wait and makes room first; when places run
//   out for uploads that all keep the game's pace, the slowest of them goes
//   to a newcomer of a network that holds no more, so that a player's
//   upload, which comes as fast as its link carries it, keeps its place
//   beside a crowd's, and a crowd of one network still makes room for
//   everyone else.
// A newcomer that no connection gives way to finds no place.
class RoomPolicy {
public:
    using TimePoint = ConnectionPace::TimePoint;

    // What a connection holds, and a newcomer wants.
    static constexpr uint64_t PLACE = 1;
    // The longest a newcomer waits for a place that a connection will give
    // way to: longer than a body that only trickles stays ahead of its pace
    // on what it sent first (6 s for 4 KiB, then half the game's pace).
    static constexpr std::chrono::milliseconds PLACE_WAIT{10000};

    enum class Reason { BEHIND, SHARE, WAITED };

    // A held connection: its client's address (IPv4, host order), its pace,
    // and whether its client has sent bytes that were not read yet.
    struct Holder {
        uint32_t address;
        const ConnectionPace* pace;
        bool bUnread = false;
    };

    // A holder that may give way, with what ranks it.
    struct Candidate {
        size_t holder;  // its index among the holders
        Reason reason;
        // BEHIND: since when.
        TimePoint behindFrom;
        // SHARE and WAITED: where it stands as a giver to the newcomer, and
        // what it brought since it was taken.
        AddressShares::Standing standing;
        double bytesPerSecond;
    };

    // places counts the holders' places.
    explicit RoomPolicy(const AddressShares& places) : _places(places) {}

    // From when some holder may give way to a newcomer of a /16 that holds
    // no place, come now.
    TimePoint roomForAnOutsiderFrom(const std::vector<Holder>& holders, TimePoint now) const;
    // From when some holder may give way to a newcomer from the address that
    // came at the time given, if nothing more arrives and nobody comes or
    // goes.
    TimePoint roomForFrom(const std::vector<Holder>& holders, uint32_t newcomer,
                          TimePoint came) const;
    // Fills candidates with the holders that may give way now to a newcomer
    // from the address that came at the time given, in no order.
    void giversTo(const std::vector<Holder>& holders, uint32_t newcomer, TimePoint now,
                  TimePoint came, std::vector<Candidate>& candidates) const;
    // Takes the one to go first out of candidates, which holds one at least.
    // Mostly the first goes, so the candidates are not sorted whole.
    static Candidate takeFirst(std::vector<Candidate>& candidates);

private:
    // The newcomer's address; none for one of a /16 that holds no place.
    using Newcomer = std::optional<uint32_t>;

    // BEHIND: whether the holder is behind now.
    static bool isBehind(const Holder& holder, TimePoint now);
    // SHARE and WAITED: where the holder stands as a giver to the newcomer,
    // or none when its group holds too little for it to give way by its
    // rule.
    std::optional<AddressShares::Standing> shareStanding(const Holder& holder,
                                                         const Newcomer& newcomer) const;
    // SHARE and WAITED: from when a holder whose group holds enough may give
    // way by its rule to a newcomer that came at the time given.
    static TimePoint mayGiveWayByShareFrom(const Holder& holder, TimePoint came);
    // WAITED, not SHARE, applies to it: an upload under way that keeps its
    // pace.
    static bool givesWayOnlyAfterTheWait(const Holder& holder);
    // From when the holder may give way to the newcomer, by either rule, if
    // nothing more arrives: what waits unread is read before then.
    TimePoint mayGiveWayFrom(const Holder& holder, const Newcomer& newcomer, TimePoint came) const;

    const AddressShares& _places;
};
