#pragma once

#include <vector>

// A slot's neighbours in one SlotList.
struct SlotLinks {
    int previous = -1;
    int next = -1;
    bool bListed = false;
};

// A list of slots of a vector, threaded through a member of the slots'
// holders, so that a slot is put in, moved to the back or taken out at no
// cost and nothing allocates: the registrants by their last heartbeat, and
// those of each /16.
template <class Holder, SlotLinks Holder::*Links>
class SlotList {
public:
    int first() const { return _first; }
    bool empty() const { return _first < 0; }
    static int next(const std::vector<Holder>& slots, int slot) {
        return (slots[size_t(slot)].*Links).next;
    }

    // Puts the slot at the back, taking it out of where it was.
    void pushBack(std::vector<Holder>& slots, int slot) {
        remove(slots, slot);
        SlotLinks& links = slots[size_t(slot)].*Links;
        links.previous = _last;
        links.next = -1;
        links.bListed = true;
        if (_last >= 0) {
            (slots[size_t(_last)].*Links).next = slot;
        } else {
            _first = slot;
        }
        _last = slot;
    }

    void remove(std::vector<Holder>& slots, int slot) {
        SlotLinks& links = slots[size_t(slot)].*Links;
        if (!links.bListed) return;
        if (links.previous >= 0) {
            (slots[size_t(links.previous)].*Links).next = links.next;
        } else {
            _first = links.next;
        }
        if (links.next >= 0) {
            (slots[size_t(links.next)].*Links).previous = links.previous;
        } else {
            _last = links.previous;
        }
        links = SlotLinks();
    }

private:
    int _first = -1;
    int _last = -1;
};
