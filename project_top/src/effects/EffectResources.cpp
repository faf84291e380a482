#include "effects/EffectResources.h"

#include "audio/Sound.h"
#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "files/ResourceManager.h"
#include "gfx/Quad.h"
#include "gfx/Texture.h"

Texture* EffectResources::findTexture(const char* name) {
    return static_cast<Texture*>(JEX->_resourceManager->find(name, true));
}

Quad* EffectResources::findSkin(const char* name) {
    return static_cast<Quad*>(JEX->_resourceManager->find(name, true));
}

Sound* EffectResources::findSound(const char* name) {
    return static_cast<Sound*>(JEX->_resourceManager->find(name, true));
}

Quad* EffectResources::baseSkin(Texture* texture) {
    JEX_ASSERT(!texture->skins.empty());
    return static_cast<Quad*>(texture->skins.front().get());
}
