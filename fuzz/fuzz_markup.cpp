// Feeds arbitrary bytes to the colour mark-up reader, as a text line and as a
// wrapped text block: texts from outside may carry any bytes and must never
// stop the program. Every run must be non-empty and the line's width the sum
// of its runs.
#include <cstddef>
#include <cstdint>

#include "core/Jex.h"
#include "gfx/FontQuad.h"
#include "text/TextBlock.h"
#include "text/TextLine.h"
#include "text/TextRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Jex engine;
    JEX = &engine;
    static FontQuad font;
    if (size == 0) return 0;

    const UString text(reinterpret_cast<const char*>(data + 1), size - 1);
    TextLine line(text, &font);
    int32_t sum = 0;
    for (BasicLink* node = line._firstChild; node; node = node->_next) {
        const auto* run = static_cast<const TextRun*>(node);
        if (run->text.isEmpty()) __builtin_trap();
        sum += run->width;
    }
    if (sum != line.width) __builtin_trap();

    TextBlock block(text, &font, int32_t(data[0]));
    return 0;
}
