/*
 * Steps through a byte text one symbol at a time, with symbolLength setting the stride for both
 * cutting and cleaning. Callers pass a position below the length, since the byte there is read
 * unchecked.
 */
#include "core/TextSymbols.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kFirstPrintable = 32;
constexpr uint8_t kGlyphByteBit = 0x80;
// The last first byte of a reference whose glyph is below 1024.
constexpr uint8_t kLastGlyphHighByte = 0x85;

}  // namespace

size_t TextSymbols::symbolLength(const char* bytes, size_t length, size_t at) {
    if (uint8_t(bytes[at]) != GLYPH_ESCAPE) return 1;
    return std::min(GLYPH_REFERENCE_BYTES, length - at);
}

bool TextSymbols::isGlyphReference(const char* bytes, size_t length, size_t at) {
    if (uint8_t(bytes[at]) != GLYPH_ESCAPE || length - at < GLYPH_REFERENCE_BYTES) return false;
    const uint8_t high = uint8_t(bytes[at + 1]);
    const uint8_t low = uint8_t(bytes[at + 2]);
    // Six high bytes times 128 low bytes give the 768 glyphs.
    return high >= kGlyphByteBit && high <= kLastGlyphHighByte && low >= kGlyphByteBit;
}

size_t TextSymbols::cutLength(const char* bytes, size_t length, size_t maxBytes) {
    size_t end = 0;
    while (end < length) {
        const size_t next = end + symbolLength(bytes, length, end);
        // With one letter, then a reference and maxBytes 3, the reference would end at 4, so the
        // cut falls at 1.
        if (next > maxBytes) break;
        end = next;
    }
    return end;
}

// Writing never overtakes reading: a kept symbol is copied as it is, and what
// is dropped shrinks to one byte or none.
size_t TextSymbols::clean(char* bytes, size_t length, size_t maxBytes, GlyphReferences glyphs,
                          char replacement) {
    size_t kept = 0;
    for (size_t at = 0; at < length;) {
        const size_t symbol = symbolLength(bytes, length, at);
        // The escape is itself below 32, so a reference needs the second test. Without the
        // unsigned cast, code-page bytes from 0x80 up could count as negative and be dropped.
        const bool keep = uint8_t(bytes[at]) >= kFirstPrintable ||
                          (glyphs == KEEP_GLYPHS && isGlyphReference(bytes, length, at));
        const size_t written = keep ? symbol : replacement != 0 ? 1 : 0;
        if (kept + written > maxBytes) break;
        if (keep) {
            // Source and target can overlap once something has been dropped, hence memmove.
            std::memmove(bytes + kept, bytes + at, symbol);
        } else if (written) {
            bytes[kept] = replacement;
        }
        kept += written;
        at += symbol;
    }
    return kept;
}
