#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ConnectionPace.h"

class PlaceShares;

// Which held connection gives its place to a connection that waits, once
// every place is held. Cheap connections lose, by two rules:
// - BEHIND: a connection behind its pace (ConnectionPace::roomFrom) gives
//   way to any newcomer, the one most behind first. It holds its place for
//   less data than an honest client sends, so dropping it costs its sender
//   little and serves those who wait.
// - SHARE: the places are shared out between networks, and between the
//   addresses of one network. A connection gives way to a newcomer whose
//   network holds SHARE_MARGIN places fewer than its own or, within its own
//   network, whose address holds SHARE_MARGIN fewer than its address; of
//   those it may take, the newcomer takes one of the network or address
//   most over its own, and of those the one that brought the least data for
//   the time it held its place. So a crowd from few networks, whatever pace
//   it keeps, makes room for everyone else, its cheapest connections first,
//   while a place held alone by its address, a player's, is never taken by
//   this rule. Only a connection whose request is still read gives way by
//   share, and only after ROOM_SILENCE: one just taken has had no time to
//   send, and an answered one is on its way out.
// A newcomer that no connection gives way to finds no place.
class RoomPolicy {
public:
    using TimePoint = ConnectionPace::TimePoint;

    // With one place less between them, giving one would only swap the two.
    static constexpr size_t SHARE_MARGIN = 2;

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
        // SHARE: the places its network, or its address, holds over the
        // newcomer's; and what it brought since it was taken.
        size_t surplus;
        double bytesPerSecond;
    };

    // shares counts the holders' places.
    explicit RoomPolicy(const PlaceShares& shares) : _shares(shares) {}

    // From when some holder may give way to a newcomer of a network that
    // holds no place: before then, none who waits is worth taking.
    TimePoint roomFrom(const std::vector<Holder>& holders) const;
    // The holders that may give way to a newcomer from the address, in no
    // order.
    void candidatesFor(const std::vector<Holder>& holders, uint32_t newcomer, TimePoint now,
                       std::vector<Candidate>& candidates) const;
    // Takes the one to go first out of candidates, which holds one at least.
    // Mostly the first goes, so the candidates are not sorted whole.
    static Candidate takeFirst(std::vector<Candidate>& candidates);

private:
    // A newcomer's address and the places of its address and network.
    struct Newcomer {
        uint32_t address;
        size_t ofAddress;
        size_t ofNetwork;
    };

    static TimePoint shareFrom(const ConnectionPace& pace);
    size_t surplus(uint32_t holder, const Newcomer& newcomer) const;

    const PlaceShares& _shares;
};
