/*
 * Sets only what stays fixed; the exhaust drives motion and fading.
 */
#include "players/ExhaustSpaceshipParticle.h"

#include "core/Jex.h"
#include "files/Resources.h"
#include "gfx/Skin.h"

ExhaustSpaceshipParticle::ExhaustSpaceshipParticle() {
    bSkipVisibility = true;
    skin = findResource<Skin>("circleBlur:4");
}
