/*
 * Looks up a texture by name and hands it to the item to build frames.
 */
#include "widgets/GUItheme.h"

#include "core/Jex.h"
#include "files/Resources.h"
#include "gfx/Texture.h"
#include "widgets/GUIitem.h"

GUItheme::GUItheme() = default;

GUItheme::~GUItheme() = default;

void GUItheme::applyTexture(GUIitem* item, const char* name) {
    item->setSkin(findResource<Texture>(name));
}
