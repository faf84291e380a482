#pragma once

#include <algorithm>
#include <cstdint>

class Packet;

// A whole number that a peer drives, through a call or a state copy, and that
// the game computes with later: a health, a damage, a power level, a count
// of shots. Whatever is stored in it (a peer's value, a file's, the result of
// the game's own arithmetic) it holds within plus or minus LIMIT, so that
// the sum or difference of two such numbers, or of one and a constant of
// the game below LIMIT, is an int: no later computation on it overflows,
// however far a peer pushed it. Its own arithmetic runs in 64 bits and the
// result is held to the range again.
class PeerInt {
public:
    static constexpr int32_t LIMIT = (1 << 30) - 1;

    // The value within the range: the nearest end for one outside it.
    static constexpr int32_t hold(int64_t value) {
        return static_cast<int32_t>(std::clamp<int64_t>(value, -LIMIT, LIMIT));
    }

    constexpr explicit PeerInt(int64_t value = 0) : _value(hold(value)) {}
    constexpr operator int32_t() const { return _value; }

    PeerInt& operator=(int64_t value) {
        _value = hold(value);
        return *this;
    }
    PeerInt& operator+=(int64_t delta) { return *this = int64_t(_value) + delta; }
    PeerInt& operator-=(int64_t delta) { return *this = int64_t(_value) - delta; }
    PeerInt& operator++() { return *this += 1; }

    // Travels as a signed variable-length integer; a value read is held to
    // the range.
    void serialize(Packet& packet);

private:
    int32_t _value;
};
