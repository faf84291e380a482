#pragma once

#include <cstddef>
#include <cstdint>

// What the engine objects charged to one account hold: how many there are,
// each engine object counted from its construction to its destruction
// (whether made with new or built as a member of a larger object, since each
// one ticks and draws), and the bytes of the objects made with new, each
// weighed by its own class's size from its allocation to its deletion. A
// network role keeps one for what is made while it is current, so that the
// bounds on what a peer's messages make count what that role holds, and
// nothing of the menus or of another role. An object may outlive the role it
// was charged to, so the account lives until its opener and every charge
// made to it have let it go.
class HeldCost {
public:
    // A new account, held by its opener.
    static HeldCost* open() { return new HeldCost; }
    HeldCost(const HeldCost&) = delete;
    HeldCost& operator=(const HeldCost&) = delete;

    void chargeObject() {
        ++objects;
        ++_holders;
    }
    void refundObject() {
        --objects;
        letGo();
    }
    void chargeBytes(size_t bytes) {
        this->bytes += int64_t(bytes);
        ++_holders;
    }
    void refundBytes(size_t bytes) {
        this->bytes -= int64_t(bytes);
        letGo();
    }
    // The opener, or a charge made here, is done with the account.
    void letGo() {
        if (--_holders == 0) delete this;
    }

    int64_t objects = 0;
    int64_t bytes = 0;

private:
    HeldCost() = default;
    ~HeldCost() = default;

    int64_t _holders = 1;
};
