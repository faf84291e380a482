#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Colours.h"
#include "gfx/FontGDI.h"
#include "gfx/FontQuad.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Quad.h"
#include "gfx/Texture.h"
#include "input/JexInput.h"
#include "language/Language.h"
#include "support/EffectTextures.h"
#include "support/InstalledService.h"
#include "support/LanguageNumbers.h"
#include "support/PngFile.h"
#include "support/Rgba.h"
#include "support/WindowFixture.h"

// Menu screens in a window on resources made by the test: the input service
// (it takes the mouse when bTrackMouse is set before the set-up), the English
// texts, an index of painted textures, and fonts of the engine's developer
// glyphs with the menus' mark and arrows.
class MenuWindowFixture : public WindowFixture {
protected:
    using Painter = EffectTextures::Painter;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WindowFixture::SetUp());
        graphics->bTextShadows = true;
        config->setBool("JexInput", "bTrackMouse", bTrackMouse);
        config->setBool("JexInput", "bTrackJoystick", false);
        input = std::make_unique<JexInput>();
        installedInput.emplace(engine.engine()._input, *input);
        language = std::make_unique<Language>();
        installedLanguage.emplace(engine.engine()._language, *language);
        language->setCurrentLanguage(ENGLISH);
        textures = std::make_unique<EffectTextures>();
    }

    void TearDown() override {
        textures.reset();
        installedLanguage.reset();
        language.reset();
        installedInput.reset();
        input.reset();
        WindowFixture::TearDown();
    }

    // A glyph page of the developer font's "!" to "~" at the scale, white on
    // clear, each glyph as wide as its letter so that texts are spaced as
    // words; and the symbols 1 (the mark, a diamond), 7 and 8 (arrows).
    std::unique_ptr<FontQuad> makeFont(int scale) {
        auto font = std::make_unique<FontQuad>();
        font->bUseStringCache = 0;
        std::vector<Painter> glyphs;
        for (int c = '!'; c <= '~'; ++c) {
            const FontGDI::Glyph& glyph = FontGDI::glyphFor(uint8_t(c));
            glyphs.push_back([glyph, scale](int x, int y, int, int) {
                const int column = x / scale;
                const int row = FontGDI::GLYPH_ROWS - 1 - y / scale;
                const bool bSet = column < glyph.width && (glyph.rows[row] & (0x80 >> column));
                return bSet ? kWhiteWord : 0u;
            });
        }
        const int cell = 6 * scale;
        const int height = FontGDI::GLYPH_ROWS * scale;
        const int number = ++_fonts;
        Texture* page =
            textures->addPainted(formatString("font%d", number).c_str(), cell, height, glyphs);
        for (int c = '!'; c <= '~'; ++c) {
            auto* quad = static_cast<Quad*>(page->skins[size_t(c - '!')].get());
            quad->pixelRect.right =
                quad->pixelRect.left + FontGDI::glyphFor(uint8_t(c)).width * scale;
            quad->uvRect = page->pixelRectToUV(quad->pixelRect);
            quad->fitToTexture();
        }
        font->addSourceTexture(page, '!');
        const int half = height / 2;
        auto shape = [&](const char* name, uint16_t symbol, Painter painter) {
            font->addSourceTexture(textures->addPainted(formatString("%s%d", name, number).c_str(),
                                                        height, height, {painter}),
                                   symbol);
        };
        shape("mark", 1, [half](int x, int y, int, int) {
            return std::abs(x - half) + std::abs(y - half) < half - 1 ? kWhiteWord : 0u;
        });
        shape("left", 7, [half](int x, int y, int, int h) {
            return x > std::abs(y - half) && x < h - 2 ? kWhiteWord : 0u;
        });
        shape("right", 8, [half](int x, int y, int, int h) {
            return h - 1 - x > std::abs(y - half) && x > 1 ? kWhiteWord : 0u;
        });
        return font;
    }

    // The colour of the picture's pixel under a world point at depth 0.
    UColor at(float x, float y) const {
        const size_t index = size_t(pixelY(y)) * size_t(picture->width) + size_t(pixelX(x));
        return UColor(picture->pImageData[index]);
    }

    // Keeps the picture in the build folder, to be looked at.
    void save(const char* fileName) const {
        const auto folder = std::filesystem::path(ZRK_RUN_DIR).parent_path();
        EXPECT_TRUE(PngFile::save(*picture, (folder / fileName).string()));
    }

    bool bTrackMouse = false;
    std::unique_ptr<JexInput> input;
    std::unique_ptr<Language> language;
    std::optional<InstalledService<JexInput>> installedInput;
    std::optional<InstalledService<Language>> installedLanguage;
    std::unique_ptr<EffectTextures> textures;
    std::unique_ptr<MemoryImageFile> picture;

private:
    int _fonts = 0;
};
