#include "players/ExhaustSpaceshipParticle.h"

#include "core/Jex.h"
#include "files/ResourceManager.h"
#include "gfx/Skin.h"

ExhaustSpaceshipParticle::ExhaustSpaceshipParticle() {
    bSkipVisibility = true;
    skin = static_cast<Skin*>(JEX->_resourceManager->find("circleBlur:4", true));
}
