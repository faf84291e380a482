/*
 * Draws text with glyphs taken from texture pages and keeps whole strings in cache textures. Pages
 * fill symbolData by code, and accented letters are then composed from glyphs already there.
 * Drawing measures a span, aligns a pen, draws the accents, and then either draws the glyphs one
 * by one or draws a cached row; a span too wide for a row is split and each part goes through the
 * same path. Measuring and drawing decode bytes with the same readSymbol, so their positions
 * agree.
 */
#include "gfx/FontQuad.h"

#include <algorithm>

#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "files/MemoryIniFile.h"
#include "gfx/FontQuadCacheEntry.h"
#include "gfx/JexGraphics.h"
#include "gfx/Quad.h"
#include "gfx/Renderable.h"
#include "gfx/Texture.h"

JEX_REGISTER_CLASS_BY_NAME(FontQuad, "FontQuad", JexBase, Creation::NONE);

namespace {

constexpr const char* kFontQuadSection = "FontQuad";
constexpr const char* kTTLKey = "cacheTTLframes";
constexpr int kDefaultTTL = 2;
// Cache textures are square, and a string that fits a row is narrower.
constexpr int kCacheSize = 256;
// Counted in bytes, not symbols, so a single escaped symbol of three bytes is never cached.
constexpr int kShortestCachedText = 4;
constexpr char kEllipsis[] = "...";
constexpr int kEllipsisLength = 3;

// Accent glyphs of the Western code page.
constexpr uint16_t kGrave = 96;
constexpr uint16_t kAcute = 180;
constexpr uint16_t kCircumflex = 136;
constexpr uint16_t kTilde = 152;
constexpr uint16_t kDiaeresis = 168;
constexpr uint16_t kRing = 176;
constexpr uint16_t kCedilla = 184;
// The font page's glyph for an i without its dot, under the accents of i.
constexpr uint16_t kDotlessI = 127;

// One accented letter: its own code, the two glyphs it is made of and the accent's vertical place.
// kAuto lets setCompositeChar work that place out from the accent's height, while the cedillas are
// fixed at 0.
struct CompositeLetter {
    uint16_t code;
    uint16_t base;
    uint16_t accent;
    int accentY;
};

constexpr int kAuto = FontQuad::AUTO_ACCENT;

// The accented letters, the first one out of order as the page defines it.
constexpr CompositeLetter kCompositeLetters[] = {
    {159, 'Y', kDiaeresis, kAuto},
    {192, 'A', kGrave, kAuto},
    {193, 'A', kAcute, kAuto},
    {194, 'A', kCircumflex, kAuto},
    {195, 'A', kTilde, kAuto},
    {196, 'A', kDiaeresis, kAuto},
    {197, 'A', kRing, kAuto},
    {199, 'C', kCedilla, 0},
    {200, 'E', kGrave, kAuto},
    {201, 'E', kAcute, kAuto},
    {202, 'E', kCircumflex, kAuto},
    {203, 'E', kDiaeresis, kAuto},
    {204, 'I', kGrave, kAuto},
    {205, 'I', kAcute, kAuto},
    {206, 'I', kCircumflex, kAuto},
    {207, 'I', kDiaeresis, kAuto},
    {209, 'N', kTilde, kAuto},
    {210, 'O', kGrave, kAuto},
    {211, 'O', kAcute, kAuto},
    {212, 'O', kCircumflex, kAuto},
    {213, 'O', kTilde, kAuto},
    {214, 'O', kDiaeresis, kAuto},
    {217, 'U', kGrave, kAuto},
    {218, 'U', kAcute, kAuto},
    {219, 'U', kCircumflex, kAuto},
    {220, 'U', kDiaeresis, kAuto},
    {221, 'Y', kAcute, kAuto},
    {224, 'a', kGrave, kAuto},
    {225, 'a', kAcute, kAuto},
    {226, 'a', kCircumflex, kAuto},
    {227, 'a', kTilde, kAuto},
    {228, 'a', kDiaeresis, kAuto},
    {229, 'a', kRing, kAuto},
    {231, 'c', kCedilla, 0},
    {232, 'e', kGrave, kAuto},
    {233, 'e', kAcute, kAuto},
    {234, 'e', kCircumflex, kAuto},
    {235, 'e', kDiaeresis, kAuto},
    {236, kDotlessI, kGrave, kAuto},
    {237, kDotlessI, kAcute, kAuto},
    {238, kDotlessI, kCircumflex, kAuto},
    {239, kDotlessI, kDiaeresis, kAuto},
    {241, 'n', kTilde, kAuto},
    {242, 'o', kGrave, kAuto},
    {243, 'o', kAcute, kAuto},
    {244, 'o', kCircumflex, kAuto},
    {245, 'o', kTilde, kAuto},
    {246, 'o', kDiaeresis, kAuto},
    {249, 'u', kGrave, kAuto},
    {250, 'u', kAcute, kAuto},
    {251, 'u', kCircumflex, kAuto},
    {252, 'u', kDiaeresis, kAuto},
    {253, 'y', kAcute, kAuto},
    {255, 'y', kDiaeresis, kAuto},
};
static_assert(sizeof(kCompositeLetters) / sizeof(kCompositeLetters[0]) == 54,
              "the Western code page has 54 composed letters");

bool isLowerCaseBase(int base) {
    // The dotless i has a code outside a to z but needs the lower accent lift, so it is named
    // separately.
    return (base >= 'a' && base <= 'z') || base == kDotlessI;
}

float glyphWidth(const Quad* quad) {
    return quad ? quad->width : 0.0f;
}

float glyphHeight(const Quad* quad) {
    return quad ? quad->height : 0.0f;
}

// Without a graphics device the device's default settings hold, so the
// cache is exercised headless too.
bool fontCacheEnabled() {
    if (JEX && JEX->_graphics) return JEX->_graphics->bEnableFontCache;
    return JexGraphics::Settings().bEnableFontCache;
}

bool textShadowsEnabled() {
    return JEX && JEX->_graphics && JEX->_graphics->bTextShadows;
}

// A drawing helper that is never culled, placed in the space of a matrix.
void prepareHelper(Renderable& helper, const Matrix4& parent, UColor colour, const Vec3& at) {
    helper.bSkipVisibility = true;
    helper.parentMatrix = parent;
    helper.color = colour;
    helper.set(nullptr, &at, nullptr, nullptr);
}

}  // namespace

FontQuad::FontQuad() {
    MemoryIniFile* config = JEX->_config.get();
    if (!config) return;
    // A missing key is written back with the default, so the setting then appears in the
    // configuration. Without a configuration the member keeps its initial value.
    if (!config->hasKey(kFontQuadSection, kTTLKey))
        config->setInt(kFontQuadSection, kTTLKey, kDefaultTTL);
    cacheTTLframes = config->getInt(kFontQuadSection, kTTLKey);
}

FontQuad::~FontQuad() {
    logComponent("~FontQuad",
                 formatString("Cache usage: %d textures (%d entries).",
                              _cacheTextures.countChildren(), _cacheEntries.countChildren()));
    if (!JEX->bDebugLocked) {
        for (BasicLink* node = _cacheEntries._firstChild; node; node = node->_next) {
            const UString& text = static_cast<FontQuadCacheEntry*>(node)->_text;
            logComponent("~FontQuad", formatString("Contents: %s", text.c_str()));
        }
    }
    // The entries refer to rows of the cache textures, so they are released first.
    _cacheEntries.releaseAllChildren();
    _cacheTextures.releaseAllChildren();
}

void FontQuad::onJEXmodeChange(int oldMode, int newMode) {
    // Only this one change of mode empties the cache. Nothing is rebuilt here: the next cached
    // text finds no entry and makes a new texture.
    if (oldMode != MODE_INACTIVE || newMode != MODE_LOST) return;
    _cacheEntries.releaseAllChildren();
    _cacheTextures.releaseAllChildren();
}

void FontQuad::addSourceTexture(Texture* texture, uint16_t startSymbol) {
    // Skins take consecutive codes from startSymbol on, or from where the previous page stopped. A
    // page of three skins starting at 31 fills 31, passes over the space at 32 and fills 33.
    if (startSymbol != CONTINUE_NUMBERING) nextSymbolToLoad = startSymbol;
    for (const std::unique_ptr<Skin>& skin : texture->skins) {
        // The page has a slot for the space, which never gets a glyph.
        if (nextSymbolToLoad == ' ') {
            ++nextSymbolToLoad;
            continue;
        }
        JEX_ASSERT(nextSymbolToLoad < NUMSYMBOLS);
        // Rows of the string cache copy glyphs by their pixel rectangle.
        JEX_ASSERT_TEXT(skin->getClass()->isKindOf(&Quad::classInfo),
                        "Font page glyphs must be single quads.");
        SymbolData& symbol = symbolData[nextSymbolToLoad];
        // The glyph is borrowed: the texture's skin list owns it, so the texture must live as long
        // as the font uses it.
        symbol.pQuad = static_cast<Quad*>(skin.get());
        // Pen positions stand for the top left corner of a glyph, both when drawing and when
        // placing accents.
        skin->setOriginAnchor(Skin::ANCHOR_TOP_LEFT);
        symbol.spacing = _defaultSpacing;
        ++nextSymbolToLoad;
    }
    updateMetrics();
}

void FontQuad::setCompositeChar(uint16_t code, uint16_t base, uint16_t accent, int accentX,
                                int accentY) {
    JEX_ASSERT(code < NUMSYMBOLS && base < NUMSYMBOLS && accent < NUMSYMBOLS);
    // The letter shares the base's glyph and copies its spacing as they are now, so the pages
    // holding base and accent must be added first. The accent's glyph has to exist, as its size is
    // read below.
    SymbolData& symbol = symbolData[code];
    const Quad* baseQuad = symbolData[base].pQuad;
    symbol.pQuad = symbolData[base].pQuad;
    symbol.pAccentQuad = symbolData[accent].pQuad;
    JEX_ASSERT(symbolData[code].pAccentQuad != NULL);
    if (accentX == AUTO_ACCENT) {
        // Centres the accent over the base: for a base 10 wide and an accent 4 wide, (10 + 1 - 4)
        // * 0.5 is 3.5, cut to 3.
        accentX = int((glyphWidth(baseQuad) + 1.0f - symbol.pAccentQuad->width) * 0.5f);
    }
    if (accentY == AUTO_ACCENT) {
        const int lift = isLowerCaseBase(base) ? _lowerAccentLift : _upperAccentLift;
        // An accent 5 high with a lift of 8 gets 5 + 1 - 8 = -2.
        accentY = int(symbol.pAccentQuad->height + 1.0f - float(lift));
    }
    symbol.accentX = accentX;
    symbol.accentY = accentY;
    symbol.spacing = symbolData[base].spacing;
}

void FontQuad::buildCompositeChars() {
    for (const CompositeLetter& letter : kCompositeLetters) {
        setCompositeChar(letter.code, letter.base, letter.accent, AUTO_ACCENT, letter.accentY);
    }
}

int FontQuad::readSymbol(const UString& text, int& index) {
    return readSymbol(text.data(), int(text.length()), index);
}

int FontQuad::readSymbol(const char* bytes, int length, int& index) {
    // Decodes the symbol at index and leaves index on its last byte, so that the caller's own ++i
    // reaches the next symbol. Every loop over text here relies on that.
    if (index < 0 || index >= length) return MISSING_SYMBOL;
    const uint8_t byte = uint8_t(bytes[index]);
    if (byte != SYMBOL_ESCAPE) return byte;
    // An escape cut short by the end of the text uses up the remaining bytes and counts as one
    // missing symbol.
    if (index + 2 >= length) {
        index = length - 1;
        return MISSING_SYMBOL;
    }
    // An escape is followed by two bytes of seven bits each, whose top bit is ignored. The bytes
    // 129 and 133 give 256 + 1 * 128 + 5 = 389, so escaped codes start where single bytes end.
    const int code =
        256 + (uint8_t(bytes[index + 1]) & 127) * 128 + (uint8_t(bytes[index + 2]) & 127);
    index += 2;
    return code < NUMSYMBOLS ? code : MISSING_SYMBOL;
}

int FontQuad::countSymbols(const UString& text) {
    const int length = int(text.length());
    int count = 0;
    for (int i = 0; i < length; ++i) {
        readSymbol(text.data(), length, i);
        ++count;
    }
    return count;
}

void FontQuad::getSymbolSize(uint16_t code, int& width, int& height) const {
    const Quad* quad = code < NUMSYMBOLS ? symbolData[code].pQuad : nullptr;
    // A code without a glyph is as wide as a space and has no height; the space itself gets its
    // width this way.
    width = quad ? int(quad->width) : _spaceWidth;
    height = quad ? int(quad->height) : 0;
}

int FontQuad::getAdvance(int code) const {
    if (code < 0 || code >= NUMSYMBOLS) return _spaceWidth;
    int width = 0;
    int height = 0;
    getSymbolSize(uint16_t(code), width, height);
    return width + symbolData[code].spacing;
}

void FontQuad::measureText(const UString& text, int& width, int& height, bool unused) const {
    measureSpan(text.data(), int(text.length()), width, height);
}

void FontQuad::measureSpan(const char* bytes, int length, int& width, int& height) const {
    // The width is the sum of all advances, including the spacing after the last symbol. The
    // height is that of the tallest base glyph; accents do not count.
    width = 0;
    height = 0;
    for (int i = 0; i < length; ++i) {
        const int code = readSymbol(bytes, length, i);
        int w = 0;
        int h = 0;
        getSymbolSize(uint16_t(code), w, h);
        width += w + symbolData[code].spacing;
        height = std::max(height, h);
    }
}

// A colour mark-up cut short by the end of the text takes the rest of it.
void FontQuad::measureMultiline(UString text, int& width, int& height) const {
    // Everything is summed as a single line. Only colour mark-ups are treated specially: they add
    // neither width nor height.
    const char* bytes = text.data();
    const int length = int(text.length());
    width = 0;
    height = 0;
    for (int i = 0; i < length; ++i) {
        if (uint8_t(bytes[i]) == COLOUR_ESCAPE) {
            // Stops on the last byte of the mark-up, since the loop's own step moves past it.
            i += COLOUR_ESCAPE_LENGTH - 1;
            continue;
        }
        const int code = readSymbol(bytes, length, i);
        int w = 0;
        int h = 0;
        getSymbolSize(uint16_t(code), w, h);
        width += w + symbolData[code].spacing;
        height = std::max(height, h);
    }
}

void FontQuad::updateMetrics() {
    // The tallest base glyph sets the height of cache rows and the line alignments. It is
    // recomputed over all symbols, so pages may be added in any order.
    _maxHeight = 0;
    for (const SymbolData& symbol : symbolData) {
        _maxHeight = std::max(_maxHeight, int(glyphHeight(symbol.pQuad)));
    }
    // The first of these with a glyph gives the capital height; a font with none of them keeps the
    // old value.
    for (int code : {'A', 'a', '0'}) {
        if (symbolData[code].pQuad) {
            _capitalHeight = int(symbolData[code].pQuad->height);
            return;
        }
    }
}

void FontQuad::drawText(Renderable* renderable, int flags, const UString& text) {
    drawSpan(renderable, flags, text.data(), int(text.length()));
}

void FontQuad::drawSpan(Renderable* renderable, int flags, const char* bytes, int length) {
    int width = 0;
    int height = 0;
    measureSpan(bytes, length, width, height);
    Vec3 start;
    if (flags & ALIGN_RIGHT) start.x -= float(width);
    // The integer division keeps the start on a whole unit: a width of 101 shifts the text by 50.
    if (flags & ALIGN_CENTRE) start.x -= float(width / 2);
    if (flags & ALIGN_HALF_LINE_DOWN) start.y += float(_maxHeight / 2);
    if (flags & ALIGN_LINE_DOWN) start.y += float(_maxHeight);
    if (flags & ALIGN_CAPITAL_DOWN) start.y += float(_capitalHeight);
    Renderable pen;
    // The pen takes the renderable's matrix as its parent, so the start is an offset in the
    // renderable's own space and the caller's object is not changed.
    prepareHelper(pen, renderable->xform, renderable->color, start);
    // drawSymbols draws only the accents, and it does so whether the base glyphs come from the
    // cache or not. The split path leaves them to the calls for its two parts.
    if (!usesCache(flags, length)) {
        drawSymbols(pen, bytes, length);
        drawGlyphs(pen, bytes, length);
    } else if (width < kCacheSize) {
        drawSymbols(pen, bytes, length);
        getCacheEntry(bytes, length)->draw(&pen);
    } else {
        drawSplit(pen, bytes, length);
    }
}

bool FontQuad::usesCache(int flags, int length) const {
    // The height test matters to createCacheTexture: a row taller than the texture would give it
    // no rows and no entry to return.
    return bUseStringCache && !(flags & NO_CACHE) && length >= kShortestCachedText &&
           _maxHeight + 1 <= kCacheSize && fontCacheEnabled();
}

// Each half decides again for itself whether it fits a row.
void FontQuad::drawSplit(Renderable& pen, const char* bytes, int length) {
    const int split = splitPoint(bytes, length);
    // The parts are drawn with flags of 0 because the pen already stands at the aligned start;
    // passing the flags on would shift the text twice.
    drawSpan(&pen, 0, bytes, split);
    int width = 0;
    int height = 0;
    // The pen moves on by the width of the first part, measured as drawSpan measures it, so the
    // second part joins without a gap.
    measureSpan(bytes, split, width, height);
    const Vec3 next(pen.position.x + float(width), pen.position.y, pen.position.z);
    pen.set(nullptr, &next, nullptr, nullptr);
    drawSpan(&pen, 0, bytes + split, length - split);
}

int FontQuad::splitPoint(const char* bytes, int length) {
    // Finds the last symbol start at or before the middle, so that no escape is cut in two. With
    // 10 plain bytes the split is at 5; if an escape fills bytes 4 to 6, it is at 4.
    const int half = length / 2;
    int split = 0;
    for (int i = 0; i <= half && i < length; ++i) {
        if (i > 0) split = i;
        readSymbol(bytes, length, i);
    }
    if (split > 0) return split;
    // The first symbol reaches past the middle, so the split goes right behind it. Both parts
    // still hold something, because cached text has at least four bytes and a symbol takes at most
    // three; this lets the repeated splitting end.
    int firstEnd = 0;
    readSymbol(bytes, length, firstEnd);
    return firstEnd + 1;
}

void FontQuad::drawGlyphs(Renderable& pen, const char* bytes, int length) {
    // Copied because pen.set below moves the pen for each glyph.
    const Vec3 start = pen.position;
    int x = 0;
    for (int i = 0; i < length; ++i) {
        const int code = readSymbol(bytes, length, i);
        if (Quad* glyph = symbolData[code].pQuad) {
            const Vec3 at(start.x + float(x), start.y, start.z);
            pen.set(glyph, &at, nullptr, nullptr);
            pen.draw();
        }
        // Symbols without a glyph, such as the space, still advance.
        x += getAdvance(code);
    }
}

void FontQuad::drawSymbols(Renderable& pen, const char* bytes, int length) {
    Renderable accent;
    // The pen's matrix is the parent here, so accent positions count from the start of the text.
    prepareHelper(accent, pen.xform, pen.color, Vec3());
    float x = 0.0f;
    for (int i = 0; i < length; ++i) {
        const int code = readSymbol(bytes, length, i);
        const SymbolData& symbol = symbolData[code];
        if (symbol.pAccentQuad) {
            const Vec3 at(x + float(symbol.accentX), float(symbol.accentY), 0.0f);
            accent.set(symbol.pAccentQuad, &at, nullptr, nullptr);
            accent.draw();
        }
        x += float(getAdvance(code));
    }
}

void FontQuad::drawTextFitted(Renderable* renderable, int flags, const UString& text,
                              int maxWidth) {
    const char* bytes = text.data();
    const int length = int(text.length());
    int width = 0;
    int height = 0;
    measureSpan(bytes, length, width, height);
    if (maxWidth >= width) {
        drawSpan(renderable, flags, bytes, length);
        return;
    }
    int ellipsisWidth = 0;
    measureSpan(kEllipsis, kEllipsisLength, ellipsisWidth, height);
    // With a maxWidth of 100, an ellipsis 12 wide and symbols that advance by 10, 88 units are
    // left and eight symbols stay. When not even the ellipsis fits, it is drawn alone.
    const int available = maxWidth - ellipsisWidth;
    int sum = 0;
    int kept = 0;
    for (int i = 0; i < length; ++i) {
        sum += getAdvance(readSymbol(bytes, length, i));
        if (sum > available) break;
        // A count of bytes, not symbols; i stands on the last byte of the symbol, so a whole
        // escape is kept or dropped.
        kept = i + 1;
    }
    _fitted.str().assign(bytes, size_t(kept));
    _fitted.str().append(kEllipsis, kEllipsisLength);
    drawSpan(renderable, flags, _fitted.data(), int(_fitted.length()));
}

void FontQuad::drawTextShadowed(Renderable* renderable, int flags, const UString& text,
                                float shadowX, float shadowY, float shadowZ, UColor shadowColour) {
    if (textShadowsEnabled()) {
        // The shadow is drawn first so that the text lands over it. The renderable is borrowed for
        // this: position and colour are changed, then put back, with updateVisuals after each move
        // because drawSpan reads the matrix and not the position.
        const Vec3 saved = renderable->position;
        const UColor savedColour = renderable->color;
        renderable->position = Vec3(saved.x + shadowX, saved.y + shadowY, saved.z + shadowZ);
        renderable->updateVisuals();
        renderable->color = shadowColour;
        drawText(renderable, flags, text);
        renderable->position = saved;
        renderable->updateVisuals();
        renderable->color = savedColour;
    }
    drawText(renderable, flags, text);
}

void FontQuad::drawTextAt(float x, float y, float z, UColor colour, int flags,
                          const UString& text) {
    Renderable at;
    prepareHelper(at, Matrix4(), colour, Vec3(x, y, z));
    drawText(&at, flags, text);
}

void FontQuad::drawTextShadowedAt(float x, float y, float z, UColor colour, int flags,
                                  const UString& text, float shadowX, float shadowY, float shadowZ,
                                  UColor shadowColour) {
    Renderable at;
    prepareHelper(at, Matrix4(), colour, Vec3(x, y, z));
    drawTextShadowed(&at, flags, text, shadowX, shadowY, shadowZ, shadowColour);
}

FontQuadCacheEntry* FontQuad::createCacheTexture() {
    // The texture and its entries are handed over to the two child lists, which release them
    // later.
    Texture* texture = new Texture(kCacheSize, kCacheSize, TEXTURE_KEEP_SOURCE);
    _cacheTextures.addChild(texture);
    // A tallest glyph of 15 gives rows of 16 and 16 entries to a texture. Rows keep the height
    // they were cut with, so pages with taller glyphs should be added before text is drawn.
    const int rowHeight = _maxHeight + 1;
    const int rows = kCacheSize / rowHeight;
    logComponent("createCacheTexture",
                 formatString("Creating new cache texture (%d cache entries).", rows));
    texture->clear(nullptr, bClearCacheToWhite != 0);
    FontQuadCacheEntry* first = nullptr;
    for (int i = 0; i < rows; ++i) {
        const int top = i * rowHeight;
        auto* entry = new FontQuadCacheEntry(this, texture, 0, top, top + rowHeight, kCacheSize);
        _cacheEntries.addChild(entry);
        if (!first) first = entry;
    }
    // The first new row is returned so that the caller can fill it at once; the others wait for
    // later searches.
    return first;
}

FontQuadCacheEntry* FontQuad::findFreeCacheEntry() {
    for (BasicLink* node = _cacheEntries._firstChild; node; node = node->_next) {
        auto* entry = static_cast<FontQuadCacheEntry*>(node);
        // The entry judges from the current frame and cacheTTLframes whether its row may be
        // reused. When no row may be, the cache grows by a whole texture.
        if (entry->isFree(JEX->_frameCount, cacheTTLframes)) return entry;
    }
    return createCacheTexture();
}

FontQuadCacheEntry* FontQuad::getCacheEntry(const UString& text) {
    return getCacheEntry(text.data(), int(text.length()));
}

FontQuadCacheEntry* FontQuad::getCacheEntry(const char* bytes, int length) {
    // All entries are searched for the same text before any row is reused, so a string still held
    // is neither filled again nor stored twice.
    for (BasicLink* node = _cacheEntries._firstChild; node; node = node->_next) {
        auto* entry = static_cast<FontQuadCacheEntry*>(node);
        if (entry->holds(bytes, length)) return entry;
    }
    FontQuadCacheEntry* entry = findFreeCacheEntry();
    // Filling replaces whatever the row held. The entry stays owned by _cacheEntries, so callers
    // must not delete it.
    entry->fillCache(bytes, length);
    return entry;
}
