#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/UColor.h"
#include "gfx/FontQuad.h"
#include "gfx/Quad.h"
#include "gfx/Renderable.h"
#include "gfx/Texture.h"

// Where a glyph was drawn: its top-left corner in world units, its colour,
// and the symbol it stands for.
struct DrawnGlyph {
    const Quad* quad;
    float left;
    float top;
    uint32_t colour;
    int symbol;
};

// A glyph that notes where it is drawn instead of reaching OpenGL.
class RecordingQuad : public Quad {
public:
    RecordingQuad(std::vector<DrawnGlyph>* log, int symbol) : _log(log), _symbol(symbol) {}
    void draw(Renderable* drawable) override {
        _log->push_back({this, drawable->xform[12] - width / 2, drawable->xform[13] + height / 2,
                         drawable->color.toWord(), _symbol});
    }

private:
    std::vector<DrawnGlyph>* _log;
    int _symbol;
};

// One text as it was drawn: glyphs that follow each other on one line in one
// colour, with the first glyph's top-left corner.
struct DrawnText {
    std::string text;
    float left;
    float top;
    uint32_t colour;
};

// Blank glyphs, each glyphWidth x height, for the printable ASCII symbols 33
// to 126, that write what they draw into a log: a font made of this page
// lets a test read back the texts a control drew, where and in which colour.
class RecordingFont {
public:
    static constexpr int FIRST_SYMBOL = 33;
    static constexpr int SYMBOLS = 94;

    static std::unique_ptr<Texture> makePage(std::vector<DrawnGlyph>* log, int glyphWidth,
                                             int height) {
        auto page = std::make_unique<Texture>(glyphWidth * SYMBOLS, height, 0);
        page->skins.clear();
        for (int i = 0; i < SYMBOLS; ++i) {
            auto* quad = new RecordingQuad(log, FIRST_SYMBOL + i);
            quad->pTexture = page.get();
            quad->pixelRect = PixelRect{i * glyphWidth, 0, height, (i + 1) * glyphWidth};
            quad->uvRect = page->pixelRectToUV(quad->pixelRect);
            quad->fitToTexture();
            page->skins.emplace_back(quad);
        }
        return page;
    }

    // The glyphs in drawing order, cut into texts: a text goes on while the
    // next glyph sits on the same line in the same colour, to the right of
    // the last one and no farther than two spaces past its advance. The
    // fonts of the log share the spacing of the font given.
    static std::vector<DrawnText> textsOf(const std::vector<DrawnGlyph>& glyphs,
                                          const FontQuad& font) {
        std::vector<DrawnText> texts;
        const DrawnGlyph* previous = nullptr;
        for (const DrawnGlyph& glyph : glyphs) {
            const float advance =
                previous ? previous->quad->width + float(font._defaultSpacing) : 0.0f;
            const float step = previous ? glyph.left - previous->left : 0.0f;
            const bool bGoesOn = previous && glyph.top == previous->top &&
                                 glyph.colour == previous->colour && step > 0.0f &&
                                 step <= advance + float(2 * font._spaceWidth);
            if (bGoesOn) {
                if (step - advance >= float(font._spaceWidth)) texts.back().text += ' ';
                texts.back().text += char(glyph.symbol);
            } else {
                texts.push_back(
                    {std::string(1, char(glyph.symbol)), glyph.left, glyph.top, glyph.colour});
            }
            previous = &glyph;
        }
        return texts;
    }
};
