#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "LoadedFont.h"
#include "core/UString.h"

// Texts drawn with a font the way the font draws them (every glyph with its
// top-left corner at the pen, accents at their offsets, the pen moved by
// each symbol's advance), white over a dark blue, and written as a PNG file
// for a person to look at.
class ContactSheet {
public:
    ContactSheet(int width, int height) : _width(width), _height(height) {
        _rgb.resize(size_t(width) * size_t(height) * 3);
        for (size_t i = 0; i < _rgb.size(); i += 3) {
            _rgb[i] = 24;
            _rgb[i + 1] = 32;
            _rgb[i + 2] = 64;
        }
    }

    // Draws the text with its top at y; returns the y of the next line.
    int write(const LoadedFont& loaded, const UString& text, int x, int y) {
        const FontQuad& font = loaded.font;
        int pen = x;
        for (int i = 0; i < int(text.length()); ++i) {
            const int code = FontQuad::readSymbol(text, i);
            const FontQuad::SymbolData& symbol = font.symbolData[code];
            if (symbol.pAccentQuad)
                drawGlyph(loaded, symbol.pAccentQuad, pen + symbol.accentX, y - symbol.accentY);
            if (symbol.pQuad) drawGlyph(loaded, symbol.pQuad, pen, y);
            pen += font.getAdvance(code);
        }
        return y + font._maxHeight + font._maxHeight / 2;
    }

    // A whole page laid over the sheet with its top-left corner at (x, y).
    void drawPage(const mkfonts::FontImage& page, int x, int y) {
        for (int py = 0; py < page.height; ++py)
            for (int px = 0; px < page.width; ++px) blend(page, px, py, x + px, y + py);
    }

    // The top-left width x height pixels, each enlarged to a square of side
    // scale for a close look.
    bool savePng(const std::string& path, int width, int height, int scale) const {
        width = std::min(width, _width);
        height = std::min(height, _height);
        std::vector<uint8_t> raw;
        for (int y = 0; y < height * scale; ++y) {
            raw.push_back(0);
            for (int x = 0; x < width * scale; ++x) {
                const uint8_t* p =
                    &_rgb[(size_t(y / scale) * size_t(_width) + size_t(x / scale)) * 3];
                raw.insert(raw.end(), p, p + 3);
            }
        }
        uLongf packedSize = compressBound(uLong(raw.size()));
        std::vector<uint8_t> packed(packedSize);
        if (compress(packed.data(), &packedSize, raw.data(), uLong(raw.size())) != Z_OK)
            return false;
        packed.resize(packedSize);
        std::vector<uint8_t> header(13);
        putWord(header, 0, uint32_t(width * scale));
        putWord(header, 4, uint32_t(height * scale));
        header[8] = 8;  // bits per channel
        header[9] = 2;  // RGB
        std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        addChunk(file, "IHDR", header);
        addChunk(file, "IDAT", packed);
        addChunk(file, "IEND", {});
        FILE* out = fopen(path.c_str(), "wb");
        if (!out) return false;
        const bool bWritten = fwrite(file.data(), 1, file.size(), out) == file.size();
        return fclose(out) == 0 && bWritten;
    }

private:
    void drawGlyph(const LoadedFont& loaded, const Quad* glyph, int left, int top) {
        const mkfonts::FontImage& page = loaded.pageOf(glyph);
        for (int y = 0; y < glyph->pixelRect.height(); ++y)
            for (int x = 0; x < glyph->pixelRect.width(); ++x)
                blend(page, glyph->pixelRect.left + x, glyph->pixelRect.top + y, left + x, top + y);
    }

    void blend(const mkfonts::FontImage& page, int px, int py, int x, int y) {
        if (x < 0 || y < 0 || x >= _width || y >= _height) return;
        const uint8_t* from = &page.rgba[(size_t(py) * size_t(page.width) + size_t(px)) * 4];
        uint8_t* to = &_rgb[(size_t(y) * size_t(_width) + size_t(x)) * 3];
        for (int c = 0; c < 3; ++c)
            to[c] = uint8_t((from[c] * from[3] + to[c] * (255 - from[3])) / 255);
    }

    static void putWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (24 - 8 * i));
    }

    static void addChunk(std::vector<uint8_t>& file, const char* type,
                         const std::vector<uint8_t>& data) {
        std::vector<uint8_t> chunk(8 + data.size());
        putWord(chunk, 0, uint32_t(data.size()));
        std::copy(type, type + 4, chunk.begin() + 4);
        std::copy(data.begin(), data.end(), chunk.begin() + 8);
        const uLong crc = crc32(crc32(0, nullptr, 0), chunk.data() + 4, uInt(chunk.size() - 4));
        chunk.resize(chunk.size() + 4);
        putWord(chunk, chunk.size() - 4, uint32_t(crc));
        file.insert(file.end(), chunk.begin(), chunk.end());
    }

    int _width;
    int _height;
    std::vector<uint8_t> _rgb;
};
