#pragma once

#include "gfx/Renderable.h"

class Texture;

// The menus' software mouse pointer: a sprite of the texture "mousePointer"
// at the pointer's place in its context's world, whose skins are the frames
// of a press animation (skin 0 released) that runs in 1/8 s each way while
// the left or right button is held or let go.
class MousePointer : public Renderable {
public:
    MousePointer();
    ~MousePointer() override;

    // Follows the pointer and steps the press animation; no children.
    void tick(double t, double dt) override;

    // Borrowed from the resource index.
    Texture* _texture = nullptr;
    // 0 released to 1 fully pressed.
    float _press = 0.0f;

private:
    static bool isButtonHeld();
    void showFrame(int frame);
};
