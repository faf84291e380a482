#include "gfx/FontQuadCacheEntry.h"

#include <algorithm>
#include <cstring>

#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "gfx/FontQuad.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Quad.h"
#include "gfx/Renderable.h"
#include "gfx/Texture.h"

JEX_REGISTER_CLASS_BY_NAME(FontQuadCacheEntry, "FontQuadCacheEntry", JexBase, Creation::NONE);

namespace {

// Copies a glyph's pixels to (x, y) of the row's image. A glyph that would
// reach outside its page or outside the row's image (a zero-width glyph
// with negative spacing can put the pen left of the row) is left out rather
// than copied out of bounds. A page halved to fit keeps a halved source while
// its glyph rectangles stay in the full image's pixels: its glyphs are
// enlarged back to their size.
void pasteGlyph(const Quad& glyph, MemoryImageFile& dest, const PixelRect& row, int x, int y) {
    const MemoryImageFile* pSrcMIF = glyph.pTexture->pSavedSourceData.get();
    JEX_ASSERT(pSrcMIF != NULL);
    const int factor = std::max(1, glyph.pTexture->scaleFactor);
    const PixelRect& source = glyph.pixelRect;
    if (!source.liesWithin(pSrcMIF->width * factor, pSrcMIF->height * factor)) return;
    const PixelRect target{x, y, y + source.height(), x + source.width()};
    if (target.left < row.left || !target.liesWithin(dest.width, dest.height)) return;
    const PixelPoint at{x, y};
    if (factor == 1)
        dest.blit(*pSrcMIF, &source, &at);
    else
        dest.blitEnlarged(*pSrcMIF, source, factor, at);
}

}  // namespace

FontQuadCacheEntry::FontQuadCacheEntry(FontQuad* font, Texture* cacheTexture, int left, int top,
                                       int bottom, int right)
    : _font(font) {
    _quad = std::make_unique<Quad>();
    _quad->pTexture = cacheTexture;
    _quad->pixelRect = PixelRect{left, top, bottom, right};
    _quad->uvRect = cacheTexture->pixelRectToUV(_quad->pixelRect);
    _quad->fitToTexture();
}

FontQuadCacheEntry::~FontQuadCacheEntry() = default;

bool FontQuadCacheEntry::isFree(int frameCount, int ttlFrames) const {
    return _lastUsedFrame + ttlFrames < frameCount;
}

bool FontQuadCacheEntry::holds(const char* bytes, int length) const {
    return _text.length() == size_t(length) && memcmp(_text.data(), bytes, size_t(length)) == 0;
}

void FontQuadCacheEntry::fillCache(const UString& text) {
    fillCache(text.data(), int(text.length()));
}

// Only what the previous text painted is cleared: the quad still holds its
// rectangle, which covers every pixel pasted for it.
void FontQuadCacheEntry::fillCache(const char* bytes, int length) {
    Texture* texture = _quad->pTexture;
    const PixelRect rect = _quad->pixelRect;
    texture->clear(&rect, _font->bClearCacheToWhite != 0);
    _text = UString(bytes, size_t(length));
    MemoryImageFile* pDestMIF = texture->pSavedSourceData.get();
    JEX_ASSERT(pDestMIF != NULL);
    const PixelRect row{rect.left, rect.top, rect.top + _font->_maxHeight + 1, texture->realWidth};
    int x = rect.left;
    int right = rect.left;
    int bottom = rect.top;
    for (int i = 0; i < length; ++i) {
        const int code = FontQuad::readSymbol(bytes, length, i);
        const FontQuad::SymbolData& symbol = _font->symbolData[code];
        int w = 0;
        int h = 0;
        _font->getSymbolSize(uint16_t(code), w, h);
        if (symbol.pQuad) {
            pasteGlyph(*symbol.pQuad, *pDestMIF, row, x, rect.top);
            right = std::max(right, x + w);
            bottom = std::max(bottom, rect.top + h);
        }
        x += w + symbol.spacing;
    }
    _quad->pixelRect = PixelRect{rect.left, rect.top, bottom, right};
    _quad->uvRect = texture->pixelRectToUV(_quad->pixelRect);
    _quad->fitToTexture();
    _quad->setOriginAnchor(Skin::ANCHOR_TOP_LEFT);
    const PixelRect band{rect.left, rect.top,
                         std::min(rect.top + _font->_maxHeight, pDestMIF->height),
                         texture->realWidth};
    const PixelPoint at{rect.left, rect.top};
    texture->copyImageData(pDestMIF, &band, &at);
}

void FontQuadCacheEntry::draw(Renderable* renderable) {
    Renderable drawable;
    drawable.bSkipVisibility = true;
    drawable.parentMatrix = renderable->xform;
    drawable.color = renderable->color;
    drawable.set(_quad.get(), nullptr, nullptr, nullptr);
    drawable.draw();
    _lastUsedFrame = JEX->_frameCount;
}
