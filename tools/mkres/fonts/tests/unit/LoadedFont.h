#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "fonts/FontImage.h"
#include "gfx/FontQuad.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Quad.h"
#include "gfx/Texture.h"

// A FontQuad built from generated pages as the program's loading steps
// build it, without a graphics device: each page becomes a texture of its
// image whose skins are the page's rectangles, read as the texture reads its
// skin description.
class LoadedFont {
public:
    FontQuad font;

    void addPage(const mkfonts::FontImage& page, uint16_t firstSymbol) {
        MemoryImageFile image(page.width, page.height);
        std::memcpy(image.pixelBytes(), page.rgba.data(), page.rgba.size());
        auto texture = std::make_unique<Texture>(&image);
        texture->skins.clear();
        for (const mkfonts::SkinRect& skin : page.skins) {
            auto quad = std::make_unique<Quad>();
            quad->pTexture = texture.get();
            quad->pixelRect =
                PixelRect{skin.left, skin.top, skin.top + skin.height, skin.left + skin.width};
            quad->uvRect = texture->pixelRectToUV(quad->pixelRect);
            quad->fitToTexture();
            texture->skins.push_back(std::move(quad));
        }
        font.addSourceTexture(texture.get(), firstSymbol);
        _pages[texture.get()] = &page;
        _textures.push_back(std::move(texture));
    }

    // The page image that a glyph comes from.
    const mkfonts::FontImage& pageOf(const Quad* glyph) const {
        return *_pages.at(glyph->pTexture);
    }

    // The alpha of a glyph's pixel, x and y inside its rectangle.
    uint8_t alphaAt(const Quad* glyph, int x, int y) const {
        const mkfonts::FontImage& page = pageOf(glyph);
        const int px = glyph->pixelRect.left + x;
        const int py = glyph->pixelRect.top + y;
        return page.rgba[(size_t(py) * size_t(page.width) + size_t(px)) * 4 + 3];
    }

private:
    std::vector<std::unique_ptr<Texture>> _textures;
    std::map<const Texture*, const mkfonts::FontImage*> _pages;
};
