/*
 * Copies rendered font pages into images and adds each to the set under the page's own path, with
 * its skins in their given order.
 */
#include "images/FontPageImages.h"

#include <cstring>

#include "fonts/FontPages.h"
#include "pack/ResourceSet.h"
#include "pack/RgbaImage.h"
#include "pack/SkinIni.h"

void FontPageImages::add(ResourceSet& set) {
    addPages(set, mkfonts::FontPages::western());
}

void FontPageImages::addPages(ResourceSet& set, const std::vector<mkfonts::FontImage>& pages) {
    for (const mkfonts::FontImage& page : pages) {
        RgbaImage image(page.width, page.height);
        // One copy moves the whole page, so page.rgba has to fill the image exactly, in its pixel
        // layout and without row padding.
        memcpy(image.pixel(0, 0), page.rgba.data(), page.rgba.size());
        SkinIni skins;
        for (const SkinRect& skin : page.skins) skins.add(skin);
        set.addTexture(page.path, image, skins);
    }
}
