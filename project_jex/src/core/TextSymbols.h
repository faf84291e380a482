#pragma once

#include <cstddef>
#include <cstdint>

// How a text is read as symbols, the characters that the fonts draw, in every
// code page: each byte is a symbol of its own, except the glyph escape, which
// with the two bytes after it names a glyph of the language's code-page font
// pages (the Japanese and Korean texts are made of such references). Code that
// bounds, cuts or cleans a text steps through it here, so that no cut splits a
// reference and no cleaning turns one into stray characters.
class TextSymbols {
public:
    static constexpr uint8_t GLYPH_ESCAPE = 31;
    static constexpr uint8_t COLOUR_ESCAPE = 30;
    static constexpr size_t GLYPH_REFERENCE_BYTES = 3;

    // What cleaning does with a glyph reference that names a code-page glyph
    // (a malformed or cut one always goes, with the bytes it takes).
    enum GlyphReferences { DROP_GLYPHS, KEEP_GLYPHS };

    // The bytes of the symbol at `at`: three for a glyph escape, or what is
    // left of the text when it is cut short; one otherwise.
    static size_t symbolLength(const char* bytes, size_t length, size_t at);
    // Whether a complete reference to a code-page glyph starts at `at`: the
    // escape, a byte from 0x80 to 0x85 and a byte from 0x80 up, which name
    // the glyphs 256 to 1023.
    static bool isGlyphReference(const char* bytes, size_t length, size_t at);
    // The length of the longest start of the text, at most maxBytes, that
    // ends between two symbols.
    static size_t cutLength(const char* bytes, size_t length, size_t maxBytes);
    // Cleans a text from outside in place and returns its new length, at most
    // maxBytes and cut between symbols: every control byte (the colour escape
    // among them) and every glyph reference that is not kept becomes one
    // `replacement` byte, or goes when replacement is 0.
    static size_t clean(char* bytes, size_t length, size_t maxBytes, GlyphReferences glyphs,
                        char replacement);
};
