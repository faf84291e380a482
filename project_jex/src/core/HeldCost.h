#pragma once

#include <cstddef>
#include <cstdint>

// What the engine objects charged to one account hold: how many there are
// and the bytes of the objects themselves, each counted from its allocation
// to its deletion. A network role keeps one for what is made while it is
// current, so that the bounds on what a peer's messages make count what that
// role holds, and nothing of the menus or of another role. An object may
// outlive the role it was charged to, so the account lives until its opener
// and every object charged to it have let it go.
class HeldCost {
public:
    // A new account, held by its opener.
    static HeldCost* open() { return new HeldCost; }
    HeldCost(const HeldCost&) = delete;
    HeldCost& operator=(const HeldCost&) = delete;

    void charge(size_t bytes) {
        ++objects;
        this->bytes += int64_t(bytes);
        ++_holders;
    }
    void refund(size_t bytes) {
        --objects;
        this->bytes -= int64_t(bytes);
        letGo();
    }
    // The opener, or an object charged here, is done with the account.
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
