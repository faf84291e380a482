/*
 * Keeps a phase that starts at a random point, moves it on by one cycle per second and swaps the
 * skin only when the ping-pong frame changes.
 */
#include "cutscenes/PropFryingPan.h"

#include "core/CosmeticRandom.h"
#include "cutscenes/PropFrames.h"
#include "files/Resources.h"
#include "gfx/Texture.h"

PropFryingPan::PropFryingPan()
    : _frames(findResource<Texture>("fryingPan")), _animPhase(cosmeticRandom()) {}

void PropFryingPan::tick(double, double dt) {
    _animPhase = PropFrames::advance(_animPhase, 1.0f, dt);
    Skin* next =
        PropFrames::frame(_frames, PropFrames::pingPong(_animPhase, PropFrames::count(_frames)));
    if (next != skin) set(next, nullptr, nullptr, nullptr);
}
