/*
 * Returns a texture's first skin as a Quad; the cast is unchecked, so it must be one.
 */
#include "effects/EffectResources.h"

#include "core/ErrorManager.h"
#include "gfx/Quad.h"
#include "gfx/Texture.h"

Quad* EffectResources::baseSkin(Texture* texture) {
    JEX_ASSERT(!texture->skins.empty());
    return static_cast<Quad*>(texture->skins.front().get());
}
