#pragma once

#include <cstdint>

#include "core/JexBase.h"
#include "core/TextSymbols.h"
#include "core/UColor.h"
#include "core/UString.h"

class FontQuadCacheEntry;
class Quad;
class Renderable;
class Texture;

// A font whose glyphs are skins of ordinary textures (font pages), drawn as
// textured quads in the local space of a drawable, so that text moves,
// rotates, scales and fades with the object that carries it.
//
// A text is a byte string read as symbols: every byte but 31 is the symbol
// of its value; byte 31 and the two bytes after it address the glyphs of the
// code-page pages (256 + (b1 & 127) * 128 + (b2 & 127)). Accented letters are
// composed from a base letter and an accent glyph.
//
// Drawing a string glyph by glyph costs one quad per character, so the font
// keeps a cache of rendered strings: rows of 256 x 256 textures into which a
// string's glyphs are pasted, each row then drawn as one quad.
class FontQuad : public JexBase {
    JEX_DECLARE_CLASS()

public:
    static constexpr int NUMSYMBOLS = 1024;
    // The symbol byte 31 starts, and the colour mark-up byte 30 starts.
    static constexpr uint8_t SYMBOL_ESCAPE = TextSymbols::GLYPH_ESCAPE;
    static constexpr uint8_t COLOUR_ESCAPE = TextSymbols::COLOUR_ESCAPE;
    static constexpr int COLOUR_ESCAPE_LENGTH = 9;
    // The code a cut or out-of-range escape reads as: the space, which never
    // has a glyph, so such an escape draws nothing and every code read
    // indexes the symbol table.
    static constexpr int MISSING_SYMBOL = 32;
    // Passed as a page's start symbol: continue after the previous page.
    static constexpr uint16_t CONTINUE_NUMBERING = 65535;
    // Passed as an accent offset: place the accent automatically.
    static constexpr int AUTO_ACCENT = -999;

    // Alignment flags of the drawing operations.
    enum Flags {
        ALIGN_CENTRE = 4,
        ALIGN_RIGHT = 8,
        ALIGN_HALF_LINE_DOWN = 16,
        ALIGN_LINE_DOWN = 32,
        ALIGN_CAPITAL_DOWN = 64,
        NO_CACHE = 128
    };

    struct SymbolData {
        Quad* pQuad = nullptr;        // the glyph, borrowed from a font page
        Quad* pAccentQuad = nullptr;  // the accent of a composed letter
        int spacing = 0;              // pixels added after the glyph's width
        int accentX = 0;
        int accentY = 0;
    };

    FontQuad();
    ~FontQuad() override;

    // A lost presentation takes the cache textures' storage: the whole cache
    // goes and is built again on demand.
    void onJEXmodeChange(int oldMode, int newMode) override;

    // Gives the page's skins, in order, to consecutive symbols from the start
    // symbol (or after the previous page's last one); the space is skipped.
    void addSourceTexture(Texture* texture, uint16_t startSymbol);
    void setCompositeChar(uint16_t code, uint16_t base, uint16_t accent, int accentX = AUTO_ACCENT,
                          int accentY = AUTO_ACCENT);
    // The 54 accented letters of the Western code page.
    void buildCompositeChars();

    // The symbol at the byte index; an escape advances the index by 2 so that
    // the caller's step of one passes it. Never reads past the text: a cut
    // escape consumes the rest of the text, and it and an escape beyond the
    // symbol table read as MISSING_SYMBOL.
    static int readSymbol(const UString& text, int& index);
    static int readSymbol(const char* bytes, int length, int& index);
    static int countSymbols(const UString& text);

    // Without the spacing; (_spaceWidth, 0) for a symbol without glyph.
    void getSymbolSize(uint16_t code, int& width, int& height) const;
    int getAdvance(int code) const;
    // Sum of the advances and the tallest symbol; (0, 0) for an empty text.
    void measureText(const UString& text, int& width, int& height, bool unused = false) const;
    // As measureText, but every colour mark-up (byte 30 and its 8 bytes)
    // takes no room.
    void measureMultiline(UString text, int& width, int& height) const;
    void updateMetrics();

    void drawText(Renderable* renderable, int flags, const UString& text);
    // The text, cut and ended with "..." when it is wider than maxWidth.
    void drawTextFitted(Renderable* renderable, int flags, const UString& text, int maxWidth);
    void drawTextShadowed(Renderable* renderable, int flags, const UString& text, float shadowX,
                          float shadowY, float shadowZ, UColor shadowColour);
    void drawTextAt(float x, float y, float z, UColor colour, int flags, const UString& text);
    void drawTextShadowedAt(float x, float y, float z, UColor colour, int flags,
                            const UString& text, float shadowX, float shadowY, float shadowZ,
                            UColor shadowColour);

    FontQuadCacheEntry* createCacheTexture();
    FontQuadCacheEntry* findFreeCacheEntry();
    FontQuadCacheEntry* getCacheEntry(const UString& text);

    int _spaceWidth = 4;
    int _defaultSpacing = 1;
    int _maxHeight = 0;
    int _capitalHeight = 0;
    int _upperAccentLift = 0;
    int _lowerAccentLift = 0;
    uint8_t bUseStringCache = 1;
    uint8_t bClearCacheToWhite = 0;
    SymbolData symbolData[NUMSYMBOLS];
    JexBase _cacheTextures;
    JexBase _cacheEntries;
    int cacheTTLframes = 2;
    uint16_t nextSymbolToLoad = 33;

private:
    void measureSpan(const char* bytes, int length, int& width, int& height) const;
    void drawSpan(Renderable* renderable, int flags, const char* bytes, int length);
    void drawSplit(Renderable& pen, const char* bytes, int length);
    void drawGlyphs(Renderable& pen, const char* bytes, int length);
    // Draws only the accents, before the letters they sit on.
    void drawSymbols(Renderable& pen, const char* bytes, int length);
    bool usesCache(int flags, int length) const;
    FontQuadCacheEntry* getCacheEntry(const char* bytes, int length);
    // The byte index at which a text too wide for a cache row is halved: a
    // symbol boundary, never inside an escape, with both halves non-empty.
    static int splitPoint(const char* bytes, int length);

    // The fitted text, kept so that fitting every frame does not allocate.
    UString _fitted;
};
