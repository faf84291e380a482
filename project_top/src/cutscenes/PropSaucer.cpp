/*
 * Moves a randomly started phase on by two cycles per second, picks a frame with the sawtooth rule
 * and sets the skin only when that frame changes.
 */
#include "cutscenes/PropSaucer.h"

#include "core/CosmeticRandom.h"
#include "cutscenes/PropFrames.h"
#include "files/Resources.h"
#include "gfx/Texture.h"

PropSaucer::PropSaucer()
    : _frames(findResource<Texture>("flyingSaucer")), _animPhase(cosmeticRandom()) {}

void PropSaucer::tick(double, double dt) {
    _animPhase = PropFrames::advance(_animPhase, 2.0f, dt);
    Skin* next =
        PropFrames::frame(_frames, PropFrames::saw(_animPhase, PropFrames::count(_frames)));
    if (next != skin) set(next, nullptr, nullptr, nullptr);
}
