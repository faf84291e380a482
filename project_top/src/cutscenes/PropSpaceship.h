#pragma once

#include "anim/InterpolatedValue.h"
#include "gfx/Renderable.h"
#include "players/ExhaustSpaceship.h"

class Texture;

// The hero's ship as the story shows it: the scene places the prop and sets
// its heading, the ship picks the frame of its turning sprite sheet for the
// heading and burns its exhaust behind it with the thrust that eases to the
// scene's target. The prop itself draws nothing but its members.
class PropSpaceship : public Renderable {
public:
    PropSpaceship();
    void tick(double t, double dt) override;
    // The exhaust, then the ship.
    void draw() override;

    void setHeading(float angle) { _shipHeading = angle; }
    // A speed of 0 keeps the current one.
    void setThrust(float target, float speed) { _thrust.setTarget(target, speed); }
    void setThrustNow(float value) { _thrust.setValue(value); }

    // The sprite frame for a heading in [0, 2π) among n frames showing half a
    // turn, and whether it is drawn mirrored.
    static int frameFor(float heading, int n, bool& bMirrored);

    InterpolatedValue _thrust;
    float _shipHeading = 0.0f;
    Texture* _frames;
    Renderable _sprite;
    ExhaustSpaceship _exhaust;
};
