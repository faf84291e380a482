// Feeds arbitrary bytes to the message log as a server's reply would come:
// the first two bytes choose the wrap width and the number of lines asked
// for. Whatever the text, the log must keep a bounded number of non-empty
// lines of bounded length with no byte below 32 (no control byte, no colour
// escape) outside whole references to code-page glyphs.
#include <cstddef>
#include <cstdint>

#include "core/Jex.h"
#include "core/TextSymbols.h"
#include "gfx/FontQuad.h"
#include "widgets/MessageLog.h"

namespace {

void check(const MessageLog& log) {
    if (log._lines.size() > MessageLog::MAX_LINES_LIMIT) __builtin_trap();
    for (const UString& line : log._lines) {
        if (line.isEmpty() || line.length() > MessageLog::MAX_LINE_BYTES) __builtin_trap();
        const char* bytes = line.data();
        for (size_t at = 0; at < line.length(); ++at) {
            if (TextSymbols::isGlyphReference(bytes, line.length(), at)) {
                at += TextSymbols::GLYPH_REFERENCE_BYTES - 1;
            } else if (static_cast<unsigned char>(bytes[at]) < 32) {
                __builtin_trap();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Jex engine;
    JEX = &engine;
    static FontQuad font;
    if (size < 2) return 0;

    const UString text(reinterpret_cast<const char*>(data + 2), size - 2);
    MessageLog wrapped;
    wrapped.setFont(&font);
    wrapped._wrapWidth = int32_t(data[0]) * 4 - 8;
    wrapped._maxLines = uint32_t(data[1]) * 1000;
    wrapped.addMessage(text);
    wrapped.addMessage(text);
    check(wrapped);

    MessageLog plain;
    plain.setFont(nullptr);
    plain._maxLines = data[1];
    plain.addMessage(text);
    check(plain);
    return 0;
}
