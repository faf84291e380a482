#include <benchmark/benchmark.h>

#include <memory>

#include "core/Jex.h"
#include "gfx/FontQuad.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Quad.h"
#include "gfx/Texture.h"

namespace {

// One hundred characters of ordinary text, accented letters included.
const UString kLine =
    "The quick brown fox jumps over the lazy dog \xe9t\xe9 \xe0 la fran\xe7"
    "aise, 0123456789 ABCDEFGHIJKLMNOPQRSTUVWX.";

// A headless engine and a font of 5 to 7 pixel wide glyphs, as small fonts
// are, with its composed letters.
class FontBench {
public:
    FontBench() : _previous(JEX) {
        JEX = &_engine;
        _page = std::make_unique<Texture>(256, 256, TEXTURE_KEEP_SOURCE);
        _page->skins.clear();
        for (int i = 0; i < 256; ++i) {
            const int x = (i % 32) * 8;
            const int y = (i / 32) * 12;
            Quad* quad = new Quad();
            quad->pTexture = _page.get();
            quad->pixelRect = PixelRect{x, y, y + 11, x + 5 + i % 3};
            quad->uvRect = _page->pixelRectToUV(quad->pixelRect);
            quad->fitToTexture();
            _page->skins.emplace_back(quad);
        }
        font = std::make_unique<FontQuad>();
        font->addSourceTexture(_page.get(), 0);
        font->buildCompositeChars();
    }
    ~FontBench() {
        font.reset();
        _page.reset();
        JEX = _previous;
    }

    std::unique_ptr<FontQuad> font;

private:
    Jex _engine;
    Jex* _previous;
    std::unique_ptr<Texture> _page;
};

void BM_FontMeasureLine(benchmark::State& state) {
    FontBench bench;
    for (auto _ : state) {
        int width = 0;
        int height = 0;
        bench.font->measureText(kLine, width, height);
        benchmark::DoNotOptimize(width);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kLine.length()));
}
BENCHMARK(BM_FontMeasureLine);

// Without a graphics device drawing stops before OpenGL, so this measures the
// symbol walk, the placement of every glyph and the accents.
void BM_FontLayoutLineGlyphByGlyph(benchmark::State& state) {
    FontBench bench;
    const UColor white(255, 255, 255, 255);
    for (auto _ : state) {
        bench.font->drawTextAt(0.0f, 0.0f, 0.0f, white, FontQuad::NO_CACHE, kLine);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kLine.length()));
}
BENCHMARK(BM_FontLayoutLineGlyphByGlyph);

// The same line through the string cache once its rows are filled: halving
// the line into rows, finding each row by its text and drawing one quad per
// row plus the accents.
void BM_FontDrawLineCacheHit(benchmark::State& state) {
    FontBench bench;
    const UColor white(255, 255, 255, 255);
    bench.font->drawTextAt(0.0f, 0.0f, 0.0f, white, 0, kLine);
    for (auto _ : state) {
        bench.font->drawTextAt(0.0f, 0.0f, 0.0f, white, 0, kLine);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kLine.length()));
}
BENCHMARK(BM_FontDrawLineCacheHit);

}  // namespace
