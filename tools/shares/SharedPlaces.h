#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "AddressShares.h"

// A place of bounded size that anyone can take a share of, one unit a
// holder, shared by the rule of AddressShares once it is full: a newcomer
// takes the place of the newest or the oldest holder (as the resource says)
// of the address the rule names, and is refused when the rule names nobody.
// Its holders are kept by address in the order they came, in slots that are
// used again, so that holders that come and go allocate nothing.
template <class Holder>
class SharedPlaces {
public:
    // Which holder of the address that gives way goes.
    enum class Goes { NEWEST, OLDEST };
    // Names a holder's place, to give it back.
    using Handle = int;
    static constexpr Handle NONE = -1;

    SharedPlaces(size_t capacity, Goes goes) : _capacity(capacity), _goes(goes) {}

    // What taking a place did: the holder's handle (NONE when refused), and
    // the holder that gave way for it.
    struct Taken {
        Handle handle = NONE;
        std::optional<Holder> gaveWay;
    };
    Taken take(uint32_t address, const Holder& holder);
    void release(Handle handle);
    // The holder of a place, or null once it was given back.
    const Holder* holderOf(Handle handle) const;
    Holder* holderOf(Handle handle) {
        Slot& slot = _slots[size_t(handle)];
        return slot.bHeld ? &slot.holder : nullptr;
    }
    // Whether a newcomer of the address would get a place: there is room,
    // or the rule names an address whose holder gives way.
    bool hasRoomFor(uint32_t address) const {
        return _size < _capacity || _shares.giverTo(address, 1).has_value();
    }
    bool isFull() const { return _size >= _capacity; }
    // The holder of the address that would give way for a newcomer of the
    // address when the place is full (its newest or its oldest, as the
    // resource says); NONE when the rule names nobody.
    Handle giverTo(uint32_t newcomer) const { return goesOf(_shares.giverTo(newcomer, 1)); }
    // The holder that gives way of the group holding the most, whoever
    // comes; NONE when nobody holds a place.
    Handle heaviest() const { return goesOf(_shares.heaviest()); }
    // The holder that gives way within the address's own groups: of the
    // address when it holds a place, else of its /24's heaviest address,
    // else of its /16's; NONE when its /16 holds none.
    Handle ownGiver(uint32_t address) const {
        for (int level = AddressShares::LEVELS - 1; level >= 0; --level) {
            const Handle giver = goesOf(_shares.heaviestWithin(address, level));
            if (giver != NONE) return giver;
        }
        return NONE;
    }
    // The holder of the address that goes when one of it must (its newest
    // or its oldest); NONE when it holds nothing.
    Handle holderAt(uint32_t address) const { return goesOf(address); }
    uint32_t addressOf(Handle handle) const { return _slots[size_t(handle)].address; }
    // The newest holder of the address; NONE when it holds nothing.
    Handle newestOf(uint32_t address) const {
        const auto found = _ends.find(address);
        return found != _ends.end() ? found->second.newest : NONE;
    }

    size_t size() const { return _size; }
    const AddressShares& shares() const { return _shares; }

private:
    struct Slot {
        Holder holder{};
        uint32_t address = 0;
        // The address's holders before and after it; the free list's next.
        Handle earlier = NONE;
        Handle later = NONE;
        bool bHeld = false;
    };
    struct Ends {
        Handle oldest = NONE;
        Handle newest = NONE;
    };

    Handle newSlot();
    // The holder of the address that goes when one of it must.
    Handle goesOf(std::optional<uint32_t> address) const {
        if (!address) return NONE;
        const auto ends = _ends.find(*address);
        if (ends == _ends.end()) return NONE;
        return _goes == Goes::NEWEST ? ends->second.newest : ends->second.oldest;
    }

    const size_t _capacity;
    const Goes _goes;
    size_t _size = 0;
    AddressShares _shares;
    std::vector<Slot> _slots;
    Handle _free = NONE;
    std::unordered_map<uint32_t, Ends> _ends;
};

template <class Holder>
typename SharedPlaces<Holder>::Taken SharedPlaces<Holder>::take(uint32_t address,
                                                                const Holder& holder) {
    Taken taken;
    if (_size >= _capacity) {
        const Handle goes = giverTo(address);
        if (goes == NONE) return taken;
        taken.gaveWay = _slots[size_t(goes)].holder;
        release(goes);
    }
    const Handle handle = newSlot();
    Slot& slot = _slots[size_t(handle)];
    slot.holder = holder;
    slot.address = address;
    slot.bHeld = true;
    Ends& ends = _ends[address];
    slot.earlier = ends.newest;
    slot.later = NONE;
    if (ends.newest != NONE) {
        _slots[size_t(ends.newest)].later = handle;
    } else {
        ends.oldest = handle;
    }
    ends.newest = handle;
    _shares.add(address, 1);
    ++_size;
    taken.handle = handle;
    return taken;
}

template <class Holder>
void SharedPlaces<Holder>::release(Handle handle) {
    Slot& slot = _slots[size_t(handle)];
    const auto ends = _ends.find(slot.address);
    if (slot.earlier != NONE) {
        _slots[size_t(slot.earlier)].later = slot.later;
    } else {
        ends->second.oldest = slot.later;
    }
    if (slot.later != NONE) {
        _slots[size_t(slot.later)].earlier = slot.earlier;
    } else {
        ends->second.newest = slot.earlier;
    }
    if (ends->second.oldest == NONE) _ends.erase(ends);
    _shares.remove(slot.address, 1);
    --_size;
    slot.bHeld = false;
    slot.later = _free;
    _free = handle;
}

template <class Holder>
const Holder* SharedPlaces<Holder>::holderOf(Handle handle) const {
    const Slot& slot = _slots[size_t(handle)];
    return slot.bHeld ? &slot.holder : nullptr;
}

template <class Holder>
typename SharedPlaces<Holder>::Handle SharedPlaces<Holder>::newSlot() {
    if (_free == NONE) {
        _slots.emplace_back();
        return Handle(_slots.size() - 1);
    }
    const Handle handle = _free;
    _free = _slots[size_t(handle)].later;
    return handle;
}
