#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/JexBase.h"
#include "core/UString.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/PixelPoint.h"
#include "gfx/PixelRect.h"
#include "gfx/Skin.h"
#include "gfx/UVRect.h"

class MosaicGrid;

// Bits of a texture's flags.
enum TextureFlags {
    TEXTURE_FORCE_ALPHA = 1,     // bHasAlpha whatever the image
    TEXTURE_HALVE_TO_FIT = 2,    // halve a too large image instead of a mosaic
    TEXTURE_FIT_256_OR_512 = 4,  // simulated storage sides of 256 or 512
    TEXTURE_KEEP_SOURCE = 8,     // keep the source image (a blank one for blank textures)
    TEXTURE_NEVER_DITHER = 16
};

// One OpenGL texture with its skins. A texture exists without a graphics
// device too: it knows its sizes and skins, and its GL storage is created and
// filled at its first bind once a device exists. When the presentation is
// lost the GL name goes, and the next bind rebuilds the storage from the file.
class Texture : public JexBase {
    JEX_DECLARE_CLASS()

public:
    // Loads the image file, dithers it for 16-bit displays, allocates the
    // storage and takes the skins from the file's ".ini" description; an
    // image larger than the storage is halved until it fits (flag 2) or cut
    // into a mosaic of tile textures.
    Texture(const UString& file, int flags);
    // Blank storage of the given size, one whole-image skin, nothing uploaded.
    Texture(int width, int height, int flags);
    // Storage of the image's size, filled with it; one whole-image skin.
    explicit Texture(MemoryImageFile* image);
    ~Texture() override;

    void onJEXmodeChange(int oldMode, int newMode) override;

    void createEmptyTexture(int width, int height, int flags);
    void createTextures();
    void copyImageData(const MemoryImageFile* sourceData, const PixelRect* sourceRect = nullptr,
                       const PixelPoint* destPoint = nullptr);
    void repopulateTexture();
    void bind();
    void clear(const PixelRect* rect, bool bWhite);
    UVRect pixelRectToUV(PixelRect rect) const;
    // Fills skins from the description file, or one whole-image skin when
    // there is none.
    void loadSkins(const UString& path);

    // Reduces the colour depth as the display asks: on a surface of 16 bits
    // or fewer, depth 15 diffuses to 5 bits and 12 to 4 bits per channel.
    static void ditherForDisplay(MemoryImageFile& image, int bitsPerPixel, int ditherDepth,
                                 int flags);

    int32_t uvWidth = 0;
    int32_t uvHeight = 0;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    // Owned: a skin lives as long as its texture.
    std::vector<std::unique_ptr<Skin>> skins;
    bool bHasAlpha = false;
    JexBase* subTextureRoot = nullptr;
    int32_t lastBindFrame = 0;
    int32_t realWidth = 0;
    int32_t realHeight = 0;
    int32_t scaleFactor = 1;
    std::unique_ptr<MemoryImageFile> pSavedSourceData;
    UString fileName;
    int32_t flags = 0;
    uint32_t glTexHandle = 0;

private:
    // The image of fileName, dithered as the display asks.
    std::unique_ptr<MemoryImageFile> loadImage() const;
    bool fitsStorage(const MemoryImageFile& image) const;
    // Halves the image until it fits the storage, doubling scaleFactor.
    void halveToFit(MemoryImageFile& image);
    void addWholeImageSkin();
    void buildMosaic(const MemoryImageFile& image);
    MosaicGrid mosaicGrid(const MemoryImageFile& image) const;
    void uploadMosaic(const MemoryImageFile& image, const MosaicGrid& grid);
};
