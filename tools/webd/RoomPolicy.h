#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "AddressShares.h"
#include "ConnectionPace.h"

// Which held connection gives its place to a connection that waits, once
// every place is held. While places are free, anyone takes one.
//
// The places are one of the scarce places AddressShares shares out: their
// holders are the connections, each holding one place for its client's
// address. Cheap connections lose, by two rules:
// - BEHIND: a connection behind its pace (ConnectionPace::behindFrom), a body
//   to be stored that stores nothing among them, gives way to any newcomer,
//   the one most behind first. It holds its place for less data than an
//   honest client sends, so dropping it costs its sender little and serves
//   those who wait.
// - SHARE: the places are shared out by the rule of AddressShares, over /16
//   networks, their /24s and their addresses: a connection gives way to a
//   newcomer when its group holds more than the newcomer's would with one
//   place more. Of those it may take, the newcomer takes one of the group
//   that holds the most, from the top down, and of those the one that
//   brought the least data for the time it held its place. So a crowd,
//   however many addresses and /24s of its networks it spreads over and
//   whatever pace it keeps, makes room for everyone else, its cheapest
//   connections first, while it never takes a place from a network that
//   holds less, a player's upload under way among them. Only a connection
//   whose request is still read gives way by share, and only after
//   ROOM_SILENCE: one just taken has had no time to send, and an answered
//   one is on its way out. An upload under way (ConnectionPace::isStoring)
//   gives way by share last: only to a newcomer that no connection behind
//   makes room for before its wait for a place is over, so that a crowd's
//   bodies that store nothing, which are behind after their first second,
//   go first even while they are new.
// A newcomer that no connection gives way to finds no place.
class RoomPolicy {
public:
    using TimePoint = ConnectionPace::TimePoint;

    // What a connection holds, and a newcomer wants.
    static constexpr uint64_t PLACE = 1;

    enum class Reason { BEHIND, SHARE };

    // A held connection: its client's address (IPv4, host order) and pace.
    struct Holder {
        uint32_t address;
        const ConnectionPace* pace;
    };

    // A holder that may give way, with what ranks it.
    struct Candidate {
        size_t holder;  // its index among the holders
        Reason reason;
        // BEHIND: since when.
        TimePoint behindFrom;
        // SHARE: where it stands as a giver to the newcomer, and what it
        // brought since it was taken.
        AddressShares::Standing standing;
        double bytesPerSecond;
    };

    // places counts the holders' places.
    explicit RoomPolicy(const AddressShares& places) : _places(places) {}

    // From when some holder may give way to a newcomer of a /16 that holds
    // no place: before then, none who waits is worth taking.
    TimePoint roomForAnOutsiderFrom(const std::vector<Holder>& holders) const;
    // From when some holder may give way to a newcomer from the address
    // that waits for a place until the time given, if nothing more arrives
    // and nobody comes or goes.
    TimePoint roomForFrom(const std::vector<Holder>& holders, uint32_t newcomer,
                          TimePoint waitsUntil) const;
    // Fills candidates with the holders that may give way now to a newcomer
    // from the address that waits for a place until the time given, in no
    // order.
    void giversTo(const std::vector<Holder>& holders, uint32_t newcomer, TimePoint now,
                  TimePoint waitsUntil, std::vector<Candidate>& candidates) const;
    // Takes the one to go first out of candidates, which holds one at least.
    // Mostly the first goes, so the candidates are not sorted whole.
    static Candidate takeFirst(std::vector<Candidate>& candidates);

private:
    static TimePoint mayGiveWayByShareFrom(const ConnectionPace& pace);
    // Whether some holder is behind by the time given: uploads under way
    // then keep their places.
    static bool isAnyBehindBy(const std::vector<Holder>& holders, TimePoint time);

    const AddressShares& _places;
};
