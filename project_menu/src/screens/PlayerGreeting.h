#pragma once

#include <cstddef>

#include "core/JexBase.h"
#include "core/Vec3.h"

class Profile;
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

    // Room for the greeting in any language with the longest name.
    static constexpr size_t LINE_SIZE = 128;

    // The greeting line for the profile's name, in the current language, cut
    // to the buffer. Nothing is allocated: it runs every frame.
    static void writeGreeting(const Profile& profile, char (&line)[LINE_SIZE]);
    // A 200-unit wide area that takes the 36 units below the greeting's
    // anchor: its left and top edges belong to it, its right and bottom
    // edges do not.
    bool isOver(const Vec3& pointer) const;

    TextBox* _greetingText = nullptr;
};
