/*
 * Sets only what stays fixed; the trail fills in the rest.
 */
#include "players/ExhaustTrailParticle.h"

#include "core/Jex.h"
#include "files/Resources.h"
#include "gfx/Skin.h"

ExhaustTrailParticle::ExhaustTrailParticle() {
    bSkipVisibility = true;
    skin = findResource<Skin>("exhaust:0");
}
