#pragma once

#include <cstdint>
#include <memory>

#include "core/JexBase.h"
#include "core/UString.h"

class FontQuad;
class Quad;
class Renderable;
class Texture;

// One row of a font's string cache: a band of a cache texture holding one
// rendered string, drawn as a single quad.
class FontQuadCacheEntry : public JexBase {
    JEX_DECLARE_CLASS()

public:
    // The row covers the pixel rectangle (left, top, bottom, right) of the
    // cache texture.
    FontQuadCacheEntry(FontQuad* font, Texture* cacheTexture, int left, int top, int bottom,
                       int right);
    ~FontQuadCacheEntry() override;

    // Pastes the base glyphs of the text into the row and uploads the band;
    // accents are always drawn live.
    void fillCache(const UString& text);
    void fillCache(const char* bytes, int length);
    using JexBase::draw;
    // Draws the row in the renderable's space and colour and marks it used.
    void draw(Renderable* renderable);
    // Free once it has not been drawn for more than the font's time to live.
    bool isFree(int frameCount, int ttlFrames) const;
    bool holds(const char* bytes, int length) const;

    int32_t _lastUsedFrame = -1000;
    UString _text;
    FontQuad* _font = nullptr;
    std::unique_ptr<Quad> _quad;
};
