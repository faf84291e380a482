#include "players/ExhaustTrailParticle.h"

#include "core/Jex.h"
#include "files/ResourceManager.h"
#include "gfx/Skin.h"

ExhaustTrailParticle::ExhaustTrailParticle() {
    bSkipVisibility = true;
    skin = static_cast<Skin*>(JEX->_resourceManager->find("exhaust:0", true));
}
