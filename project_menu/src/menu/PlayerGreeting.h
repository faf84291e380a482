#pragma once

#include "core/JexBase.h"
#include "core/UString.h"
#include "core/Vec3.h"

class TextBox;

// The main menu's greeting of the current player: "Hello, name!" with a
// line below it that invites a click. It rewrites the greeting every frame,
// so a change of player shows at once, lights it under the pointer, opens
// the player manager on a click, and opens the name entry whenever the
// current profile slot holds no name. It draws nothing itself: its two texts
// are its children.
class PlayerGreeting : public JexBase {
public:
    PlayerGreeting();
    ~PlayerGreeting() override;

    void tick(double t, double dt) override;

    // The greeting line for a name, in the current language.
    static UString greetingFor(const UString& name);
    // A 200-unit wide area that takes the 36 units below the greeting's
    // anchor: its left and top edges belong to it, its right and bottom
    // edges do not.
    bool isOver(const Vec3& pointer) const;

    TextBox* _greetingText = nullptr;
};
