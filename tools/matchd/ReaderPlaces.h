#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "SharedPlaces.h"

// How much a registrant has shown of itself, which decides who gives way to
// whom when places run out.
enum class Shown {
    // Heartbeats since that miss the interval more often than they keep it:
    // a guess, as no session sends.
    GUESSES,
    // A registration, and no proof since that it reads the replies:
    // datagrams as cheap from a forged source address as from a real one.
    REGISTERED,
    // It reads the replies (ReadingEvidence), as a forged source cannot but
    // by a lucky guess.
    READS,
    // A guest of another address got into its game.
    PROVEN,
};

// A holder's place in ReaderPlaces: what it had shown when it took it, and
// its handle among those.
struct ReaderSeat {
    Shown shown = Shown::REGISTERED;
    int handle = -1;
    bool isNone() const { return handle < 0; }
};

// A place of bounded size held by registrants that showed more or less of
// themselves. A newcomer takes the place of one that showed least:
// - those whose heartbeats guess go in the order they came, before any
//   registration: a forger's second datagram buys it nothing over its first.
// - registrations that have shown nothing since go in the order they came.
//   A registration, and any heartbeat that does not keep its interval,
//   shows nothing of its source: a sender that forges random addresses is
//   every network at once, sends a second datagram as cheaply as its
//   first, and no rule over addresses shares such places out; time does.
//   Each keeps its place the same span while a flood lasts, and a player
//   needs it only until its heartbeat shows that it reads.
// - of those that read, once nobody else is left, the group the rule of
//   AddressShares names gives way, where a crowd crowds; else the one heard
//   from longest ago, whatever its network: a session heard from each
//   interval keeps its place against senders heard from less often.
//   Without the rule (a memory of places, kept a while whoever comes), the
//   one that came longest ago. A forged source reads only by a lucky guess,
//   and however many of them a forger's guesses won, they never keep a
//   newcomer out for good; a player among them is remembered, and its next
//   heartbeat brings it back.
// - one whose game a guest of another address got into gives way only to
//   its like, of the group the rule names; where it names none, the
//   newcomer is refused.
// A holder moves to the kind it shows, keeping its place.
template <class Holder>
class ReaderPlaces {
public:
    using Places = SharedPlaces<Holder>;
    using Goes = typename Places::Goes;
    using Seat = ReaderSeat;
    static_assert(Places::NONE < 0, "a seat's handle is none below zero");

    struct Taken {
        // None when refused.
        Seat seat;
        std::optional<Holder> gaveWay;
    };

    // goes: which holder of an address the rule names goes; bShared: whether
    // the rule shares the places of those heard that do not read.
    ReaderPlaces(size_t capacity, Goes goes, bool bShared)
        : _capacity(capacity),
          _bShared(bShared),
          _kinds{Kind(capacity, Goes::OLDEST), Kind(capacity, Goes::OLDEST), Kind(capacity, goes),
                 Kind(capacity, goes)} {}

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

    void release(Seat seat) { kind(seat.shown).release(seat.handle); }

    // The holder was heard from now: of its kind, it goes last.
    void heard(Seat seat) {
        if (seat.shown != Shown::READS) return;
        Kind& heard = kind(seat.shown);
        heard.unlink(seat.handle);
        heard.link(seat.handle);
    }

    // The holder's place, now of the kind it shows.
    Seat moved(Seat seat, uint32_t address, Shown shown) {
        if (seat.shown == shown) return seat;
        const Holder holder = *holderOf(seat);
        release(seat);
        return put(address, shown, holder);
    }

    Holder* holderOf(Seat seat) { return kind(seat.shown).places.holderOf(seat.handle); }
    const Holder* holderOf(Seat seat) const {
        return kind(seat.shown).places.holderOf(seat.handle);
    }

    size_t size() const {
        size_t held = 0;
        for (const Kind& k : _kinds) held += k.places.size();
        return held;
    }

private:
    // The holders of one kind, and the order they came or were last heard
    // from.
    struct Kind {
        struct InTurn {
            int earlier = -1;
            int later = -1;
        };

        Kind(size_t capacity, Goes goes) : places(capacity, goes) {}

        int take(uint32_t address, const Holder& holder) {
            const int handle = places.take(address, holder).handle;
            link(handle);
            return handle;
        }
        void release(int handle) {
            unlink(handle);
            places.release(handle);
        }
        void link(int handle) {
            if (size_t(handle) >= inTurn.size()) inTurn.resize(size_t(handle) + 1);
            inTurn[size_t(handle)] = {latest, -1};
            if (latest >= 0) {
                inTurn[size_t(latest)].later = handle;
            } else {
                earliest = handle;
            }
            latest = handle;
        }
        void unlink(int handle) {
            const InTurn links = inTurn[size_t(handle)];
            if (links.earlier >= 0) {
                inTurn[size_t(links.earlier)].later = links.later;
            } else {
                earliest = links.later;
            }
            if (links.later >= 0) {
                inTurn[size_t(links.later)].earlier = links.earlier;
            } else {
                latest = links.earlier;
            }
        }

        Places places;
        std::vector<InTurn> inTurn;
        int earliest = -1;
        int latest = -1;
    };

    Kind& kind(Shown shown) { return _kinds[int(shown)]; }
    const Kind& kind(Shown shown) const { return _kinds[int(shown)]; }

    Seat put(uint32_t address, Shown shown, const Holder& holder) {
        return {shown, kind(shown).take(address, holder)};
    }

    // Of the kind, the one that gives way to a newcomer of the address: the
    // holder the rule names when bByRule and it names one, else the
    // earliest, or none when bOnlyByRule.
    Seat giverOf(Shown shown, uint32_t address, bool bByRule, bool bOnlyByRule = false) const {
        const Kind& k = kind(shown);
        if (bByRule) {
            const typename Places::Handle named = k.places.giverTo(address);
            if (named != Places::NONE || bOnlyByRule) return {shown, named};
        }
        return {shown, k.earliest};
    }

    Seat giverTo(uint32_t address, Shown shown) const {
        for (const Shown less : {Shown::GUESSES, Shown::REGISTERED, Shown::READS}) {
            const Seat giver = giverOf(less, address, _bShared && less == Shown::READS);
            if (!giver.isNone()) return giver;
        }
        if (shown != Shown::PROVEN) return {};
        return giverOf(Shown::PROVEN, address, true, true);
    }

    const size_t _capacity;
    const bool _bShared;
    Kind _kinds[4];
};
