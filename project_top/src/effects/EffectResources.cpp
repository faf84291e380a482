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

Skin* EffectResources::findSkin(const char* name) {
    return static_cast<Skin*>(JEX->_resourceManager->find(name, true));
}

Quad* EffectResources::findQuad(const char* name) {
    auto* quad = dynamic_cast<Quad*>(findSkin(name));
    if (!quad) JEX_ERROR(formatString("The skin '%s' is no single quad.", name));
    return quad;
}

Sound* EffectResources::findSound(const char* name) {
    return static_cast<Sound*>(JEX->_resourceManager->find(name, true));
}

Quad* EffectResources::baseSkin(Texture* texture) {
    JEX_ASSERT(!texture->skins.empty());
    return static_cast<Quad*>(texture->skins.front().get());
}
