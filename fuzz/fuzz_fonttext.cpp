// Feeds arbitrary texts to a texture font without a graphics device: symbol
// reading, measuring with and without colour mark-up, and laying out through
// the glyph-by-glyph path, the string cache and fitting. Symbol and colour
// escapes cut by the end of the text or pointing past the symbol table must
// never read out of bounds.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/Jex.h"
#include "gfx/Colours.h"
#include "gfx/FontQuad.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Quad.h"
#include "gfx/Renderable.h"
#include "gfx/Texture.h"

namespace {

// A page of glyphs of varied sizes, some of them zero pixels wide.
std::unique_ptr<Texture> makePage(int count, int seed) {
    auto page = std::make_unique<Texture>(256, 256, TEXTURE_KEEP_SOURCE);
    page->skins.clear();
    page->pSavedSourceData->clearRect(nullptr, false);
    int x = 0;
    int y = 0;
    for (int i = 0; i < count; ++i) {
        const int w = (i + seed) % 9;
        const int h = 4 + (i * 7 + seed) % 9;
        if (x + w > 256) {
            x = 0;
            y += 13;
        }
        Quad* quad = new Quad();
        quad->pTexture = page.get();
        quad->pixelRect = PixelRect{x, y, y + h, x + w};
        quad->uvRect = page->pixelRectToUV(quad->pixelRect);
        quad->fitToTexture();
        page->skins.emplace_back(quad);
        x += w;
    }
    return page;
}

// The engine and one font, made once: a Latin page from symbol 0 with the
// composed letters and a code-page page from symbol 256.
struct Fixture {
    Fixture() {
        JEX = &jex;
        latin = makePage(256, 0);
        codePage = makePage(200, 3);
        font = std::make_unique<FontQuad>();
        font->_defaultSpacing = -1;
        font->addSourceTexture(latin.get(), 0);
        font->buildCompositeChars();
        font->addSourceTexture(codePage.get(), 256);
    }

    Jex jex;
    std::unique_ptr<Texture> latin;
    std::unique_ptr<Texture> codePage;
    std::unique_ptr<FontQuad> font;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    if (size < 2) return 0;
    FontQuad& font = *fixture.font;
    // The first byte chooses the flags, the second the width to fit; the
    // rest is the text.
    const int flags = data[0];
    const int maxWidth = int(data[1]) * 2 - 64;
    const UString text(reinterpret_cast<const char*>(data + 2), size - 2);
    // Rows used in earlier runs become free, so the cache stays bounded.
    fixture.jex._frameCount += 3;

    int width = 0;
    int height = 0;
    font.measureText(text, width, height);
    font.measureMultiline(text, width, height);
    FontQuad::countSymbols(text);
    for (int i = 0; i < int(text.length()); ++i) FontQuad::readSymbol(text, i);
    font.drawTextAt(0.0f, 0.0f, 0.0f, kWhite, flags, text);
    Renderable carrier;
    font.drawTextFitted(&carrier, flags, text, maxWidth);
    return 0;
}
