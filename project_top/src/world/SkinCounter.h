#pragma once

// The body skin a formation generator gives each of its formations in turn:
// 0 first, 3 more per formation, and back to 1 when it would pass 23, so
// the special skin 24 never comes out of it.
class SkinCounter {
public:
    int skin() const { return _skin; }
    void step() { _skin = _skin + 3 > 23 ? 1 : _skin + 3; }

private:
    int _skin = 0;
};
