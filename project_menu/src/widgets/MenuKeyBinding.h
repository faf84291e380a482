#pragma once

#include <cstdint>

#include "widgets/MenuItem.h"

// One control of the settings record's key bindings: while the pointer rests
// on it (and it is enabled), the next key pressed is bound to it and taken
// away from every other of the 13 bindings, so that a key drives at most one
// control. Escape is never bound. Shows the bound key's name; never
// activates.
class MenuKeyBinding : public MenuItem {
public:
    // The binding is borrowed: a key index of the settings record.
    MenuKeyBinding(float x, float y, float z, const UString& caption, const UString& hint,
                   int32_t* binding);
    ~MenuKeyBinding() override;

    void tick(double t, double dt) override;
    // A binding outside the key indices (read from a file) shows the name of
    // the nearer end.
    void renderValue(const Vec3& position) override;

    int32_t* _target;

private:
    void bind(int32_t key);
};
