/*
 * Filters text byte by byte; maxBytes limits the bytes kept, so removed ones use up none of it.
 */
#include "net/PeerText.h"

namespace {

constexpr unsigned char kGlyphEscape = 31;
constexpr size_t kGlyphReferenceBytes = 3;

}  // namespace

UString cleanPeerText(const UString& text, size_t maxBytes) {
    UString clean;
    size_t i = 0;
    while (i < text.length() && clean.length() < maxBytes) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte == kGlyphEscape) {
            // May step past the end on a cut-off reference, which ends the loop.
            i += kGlyphReferenceBytes;
            continue;
        }
        if (byte >= 32) clean += static_cast<char>(byte);
        ++i;
    }
    return clean;
}
