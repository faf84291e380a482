#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "core/Jex.h"
#include "files/ResourceManager.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Quad.h"
#include "gfx/Texture.h"
#include "support/InstalledService.h"

// An engine with a resource index and blank textures made by the test: each
// texture knows its size and its skins, nothing is uploaded, so shapes and
// effects run without a graphics device.
class EffectTextures {
public:
    // frames skins of frameWidth x height pixels side by side, indexed as
    // "name" and "name:0", "name:1", ...
    Texture* add(const char* name, int frameWidth, int height, int frames) {
        Texture* texture = bPainted ? paintedTexture(frameWidth * frames, height)
                                    : new Texture(frameWidth * frames, height, 0);
        return enter(name, texture, frameWidth, height, frames, frames);
    }

    // As add, unless a fixture that overlaps this one indexed the name first.
    void addOnce(const char* name, int frameWidth, int height, int frames) {
        if (!resources.find(name, false)) add(name, frameWidth, height, frames);
    }

    // The colour of a skin's pixel (x, y) in a skin of w x h.
    using Painter = std::function<uint32_t(int x, int y, int w, int h)>;

    // One texture of painted skins of w x h, in rows at most 256 pixels wide
    // (a texture is stored 256 x 256 when such hardware is simulated),
    // indexed as "name" and "name:0", "name:1", ...
    Texture* addPainted(const char* name, int w, int h, const std::vector<Painter>& painters) {
        const int count = int(painters.size());
        const int columns = std::max(1, std::min(count, 256 / w));
        const int rows = (count + columns - 1) / columns;
        MemoryImageFile image(w * columns, h * rows);
        for (int i = 0; i < count; ++i) {
            const int left = i % columns * w;
            const int top = i / columns * h;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x)
                    image.pImageData[size_t(top + y) * size_t(image.width) + size_t(left + x)] =
                        painters[size_t(i)](x, y, w, h);
            }
        }
        return enter(name, new Texture(&image), w, h, columns, count);
    }

    // Every texture the effects look up by name.
    void addEffectTextures() {
        add("explosion", 32, 32, 8);
        add("smoke", 32, 32, 4);
        add("flareBig", 64, 64, 1);
        add("flareSmall", 16, 16, 4);
        add("spark", 40, 8, 2);
        add("glint", 16, 16, 1);
    }

    static Quad* skinOf(Texture* texture, int n) {
        return static_cast<Quad*>(texture->skins[n].get());
    }

    ResourceManager resources;
    // Textures filled with an opaque check pattern for a window to show; else
    // blank, which is all that shapes and effects read of them.
    bool bPainted = false;

private:
    // Gives the texture count skins of w x h in rows of the columns, enters
    // them and the texture in the index, and keeps the texture.
    Texture* enter(const char* name, Texture* texture, int w, int h, int columns, int count) {
        texture->skins.clear();
        for (int i = 0; i < count; ++i) {
            auto* quad = new Quad();
            quad->pTexture = texture;
            const int left = i % columns * w;
            const int top = i / columns * h;
            quad->pixelRect = PixelRect{left, top, top + h, left + w};
            quad->uvRect = texture->pixelRectToUV(quad->pixelRect);
            quad->fitToTexture();
            texture->skins.emplace_back(quad);
            resources.addResource(formatString("%s:%d", name, i), quad);
        }
        resources.addResource(name, texture);
        _textures.emplace_back(texture);
        return texture;
    }

    static Texture* paintedTexture(int width, int height) {
        MemoryImageFile image(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool bLight = (x / 4 + y / 4) % 2 == 0;
                image.pImageData[size_t(y) * size_t(width) + size_t(x)] =
                    bLight ? 0xFFFFFFFFu : 0xFF808080u;
            }
        }
        return new Texture(&image);
    }

    std::vector<std::unique_ptr<Texture>> _textures;
    // The engine's index while this lives.
    InstalledService<ResourceManager> _installed{JEX->_resourceManager, resources};
};
