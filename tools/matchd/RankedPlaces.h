#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "AddressShares.h"
#include "SharedPlaces.h"

// How much a registrant has shown of itself, which decides who gives way to
// whom when places run out.
enum class Shown {
    // A registration, and nothing since: one datagram, as cheap from a
    // forged source address as from a real one.
    REGISTERED,
    // Heartbeats since, but no proof yet that it reads the replies.
    HEARD,
    // It reads the replies (ReadingEvidence), as a forged source cannot.
    READS,
};

// A holder's place in RankedPlaces: what it had shown when it took it, and
// its handle among those.
struct RankedSeat {
    Shown shown = Shown::REGISTERED;
    int handle = -1;
    bool isNone() const { return handle < 0; }
};

// A place of bounded size held by registrants that showed more or less of
// themselves. When it is full:
// - a new registration takes the place of the oldest registration that said
//   nothing since. A registration shows nothing of its source: a sender that
//   forges random addresses is every network at once, and no rule over
//   addresses shares such places out; time does. Each keeps its place the
//   same span while a flood lasts, the capacity over the flood's rate, and
//   a player needs it until its first heartbeat only. With none of those,
//   it takes the place of one that was heard but has not shown it reads,
//   of the group the rule of AddressShares names among those, else of its
//   own group, else of the group holding the most: every registration gets
//   a place while anybody holds one without reading the replies.
// - one that was heard and comes back takes a place only by the rule,
//   among all that have not shown they read: from a group that holds more
//   than its own would. Room lost to others that have shown as little is
//   not taken back from them.
// - one that reads takes the place of a registration first, the oldest,
//   then of one heard, of the group holding the most of them, then of a
//   reader of the group the rule names; where it names none, it is
//   refused.
// A reader never gives way to one that does not read. A holder moves to the
// kind it shows, keeping its place.
template <class Holder>
class RankedPlaces {
public:
    using Places = SharedPlaces<Holder>;
    using Goes = typename Places::Goes;
    using Seat = RankedSeat;
    static_assert(Places::NONE < 0, "a seat's handle is none below zero");

    struct Taken {
        // None when refused.
        Seat seat;
        std::optional<Holder> gaveWay;
    };

    // goes: which holder of an address that gives way goes, of those that
    // were heard or read.
    RankedPlaces(size_t capacity, Goes goes)
        : _capacity(capacity),
          _registered(capacity, Goes::OLDEST),
          _heard(capacity, goes),
          _reading(capacity, goes) {}

    Taken take(uint32_t address, Shown shown, const Holder& holder) {
        Taken taken;
        if (size() >= _capacity) {
            const Seat giver = giverTo(address, shown);
            if (giver.isNone()) return taken;
            taken.gaveWay = *holderOf(giver);
            release(giver);
        }
        taken.seat = put(address, shown, holder);
        return taken;
    }

    void release(Seat seat) {
        if (seat.shown != Shown::READS) {
            _unproven.remove(kind(seat.shown).addressOf(seat.handle), 1);
        }
        if (seat.shown == Shown::REGISTERED) unlinkInTurn(seat.handle);
        kind(seat.shown).release(seat.handle);
    }

    // The holder's place, now of the kind it shows.
    Seat moved(Seat seat, uint32_t address, Shown shown) {
        if (seat.shown == shown) return seat;
        const Holder holder = *holderOf(seat);
        release(seat);
        return put(address, shown, holder);
    }

    Holder* holderOf(Seat seat) { return kind(seat.shown).holderOf(seat.handle); }
    const Holder* holderOf(Seat seat) const { return kind(seat.shown).holderOf(seat.handle); }

    size_t size() const { return _registered.size() + _heard.size() + _reading.size(); }
    size_t capacity() const { return _capacity; }

private:
    // A registration's neighbours in the order they came.
    struct InTurn {
        int earlier = -1;
        int later = -1;
    };

    Places& kind(Shown shown) {
        return shown == Shown::READS ? _reading : shown == Shown::HEARD ? _heard : _registered;
    }
    const Places& kind(Shown shown) const {
        return shown == Shown::READS ? _reading : shown == Shown::HEARD ? _heard : _registered;
    }

    Seat put(uint32_t address, Shown shown, const Holder& holder) {
        const Seat seat{shown, kind(shown).take(address, holder).handle};
        if (shown != Shown::READS) _unproven.add(address, 1);
        if (shown == Shown::REGISTERED) linkInTurn(seat.handle);
        return seat;
    }

    void linkInTurn(int handle) {
        if (size_t(handle) >= _inTurn.size()) _inTurn.resize(size_t(handle) + 1);
        _inTurn[size_t(handle)] = {_newest, -1};
        if (_newest >= 0) {
            _inTurn[size_t(_newest)].later = handle;
        } else {
            _oldest = handle;
        }
        _newest = handle;
    }

    void unlinkInTurn(int handle) {
        const InTurn links = _inTurn[size_t(handle)];
        if (links.earlier >= 0) {
            _inTurn[size_t(links.earlier)].later = links.later;
        } else {
            _oldest = links.later;
        }
        if (links.later >= 0) {
            _inTurn[size_t(links.later)].earlier = links.earlier;
        } else {
            _newest = links.earlier;
        }
    }

    Seat giverTo(uint32_t address, Shown shown) const {
        switch (shown) {
            case Shown::REGISTERED: {
                if (_oldest >= 0) return {Shown::REGISTERED, _oldest};
                typename Places::Handle giver = _heard.giverTo(address);
                if (giver == Places::NONE) giver = _heard.ownGiver(address);
                if (giver == Places::NONE) giver = _heard.heaviest();
                return {Shown::HEARD, giver};
            }
            case Shown::HEARD: {
                const std::optional<uint32_t> group = _unproven.giverTo(address, 1);
                if (!group) return {};
                const typename Places::Handle registered = _registered.holderAt(*group);
                if (registered != Places::NONE) return {Shown::REGISTERED, registered};
                return {Shown::HEARD, _heard.holderAt(*group)};
            }
            case Shown::READS:
                if (_oldest >= 0) return {Shown::REGISTERED, _oldest};
                if (_heard.size() > 0) return {Shown::HEARD, _heard.heaviest()};
                return {Shown::READS, _reading.giverTo(address)};
        }
        return {};
    }

    const size_t _capacity;
    Places _registered;
    Places _heard;
    Places _reading;
    // What the groups hold of the places of those that have not shown they
    // read, registered and heard together.
    AddressShares _unproven;
    std::vector<InTurn> _inTurn;
    int _oldest = -1;
    int _newest = -1;
};
