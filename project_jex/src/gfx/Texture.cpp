/*
 * Loads images into OpenGL textures and cuts them into skins, coping with storage smaller than the
 * image. A fitting image is copied whole; otherwise it is halved until it fits or spread over
 * child textures under subTextureRoot. Skins are described in source-image pixels, and uvWidth and
 * uvHeight convert these to texture coordinates. Everything but the uploads works without a
 * device: bind() notices a missing handle, recreates the storage and, for textures with a file,
 * loads the pixels again.
 */
#include "gfx/Texture.h"

#include <GL/gl.h>

#include <memory>

#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "files/FileManager.h"
#include "files/MemoryIniFile.h"
#include "gfx/JexGraphics.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/MosaicGrid.h"
#include "gfx/MosaicSkin.h"
#include "gfx/Quad.h"

JEX_REGISTER_CLASS_BY_NAME(Texture, "Texture", JexBase, Creation::NONE);

namespace {

constexpr GLint kRequestedFormat = GL_RGBA8;

// The do-while makes the macro a single statement. glGetError() also returns errors left by
// earlier unchecked calls, so the reported call need not be the guilty one.
#define GL_CHECKED(call)                                                                \
    do {                                                                                \
        call;                                                                           \
        const GLenum error = glGetError();                                              \
        if (error != GL_NO_ERROR) JEX_ASSERT_TEXT(0, ErrorManager::glErrorName(error)); \
    } while (0)

// The key of a description section, or 0 when it is absent.
int optionalInt(MemoryIniFile& ini, const UString& section, const char* key) {
    return ini.hasKey(section, key) ? ini.getInt(section, key) : 0;
}

}  // namespace

Texture::Texture(const UString& file, int textureFlags) : fileName(file), flags(textureFlags) {
    // The tiles hang below this extra node, so a tile reaches its owning texture two parents up;
    // bind() depends on that.
    subTextureRoot = new JexBase();
    addChild(subTextureRoot);
    logComponent("Texture", formatString("Loading texture '%s'...", fileName.c_str()));
    std::unique_ptr<MemoryImageFile> image = loadImage();
    // Set before buildMosaic(), which copies it to the tiles.
    bHasAlpha = image->bHasAlpha || (flags & TEXTURE_FORCE_ALPHA) != 0;
    createEmptyTexture(image->width, image->height, flags);
    const UString description = fileName + ".ini";
    if (fitsStorage(*image)) {
        loadSkins(description);
        copyImageData(image.get());
    } else if (flags & TEXTURE_HALVE_TO_FIT) {
        // Skins keep the source image's pixels: their coordinates divide by
        // the enlarged uvWidth and uvHeight.
        halveToFit(*image);
        loadSkins(description);
        copyImageData(image.get());
    } else {
        // The skins must exist first, as quads, because buildMosaic() converts them.
        loadSkins(description);
        buildMosaic(*image);
    }
    // Comes last, since the move leaves image empty.
    if (flags & TEXTURE_KEEP_SOURCE) pSavedSourceData = std::move(image);
}

Texture::Texture(int width, int height, int textureFlags) : flags(textureFlags) {
    subTextureRoot = new JexBase();
    addChild(subTextureRoot);
    createEmptyTexture(width, height, 0);
    if (flags & TEXTURE_KEEP_SOURCE)
        pSavedSourceData = std::make_unique<MemoryImageFile>(realWidth, realHeight);
    addWholeImageSkin();
    bHasAlpha = true;
}

Texture::Texture(MemoryImageFile* image) {
    subTextureRoot = new JexBase();
    addChild(subTextureRoot);
    createEmptyTexture(image->width, image->height, 0);
    copyImageData(image);
    addWholeImageSkin();
    bHasAlpha = true;
}

Texture::~Texture() {
    // Deleting needs a live device; without one there is nothing to call.
    if (glTexHandle != 0 && JexGraphics::current()) glDeleteTextures(1, &glTexHandle);
}

void Texture::ditherForDisplay(MemoryImageFile& image, int bitsPerPixel, int ditherDepth,
                               int textureFlags) {
    // Displays deeper than 16 bits show the image as it is. Depths other than 15 and 12 also leave
    // it unchanged.
    if (bitsPerPixel > 16 || (textureFlags & TEXTURE_NEVER_DITHER)) return;
    if (ditherDepth == 15) image.diffuseTo5Bits();
    if (ditherDepth == 12) image.diffuseTo4Bits();
}

std::unique_ptr<MemoryImageFile> Texture::loadImage() const {
    auto image = std::make_unique<MemoryImageFile>(fileName, false);
    // Without a device the depth is not known yet; the image is dithered
    // when the first bind loads it again.
    const JexGraphics* graphics = JexGraphics::current();
    const int bitsPerPixel = graphics ? graphics->bitsPerPixel : 32;
    ditherForDisplay(*image, bitsPerPixel, JEX ? JEX->ditherDepth : 0, flags);
    return image;
}

bool Texture::fitsStorage(const MemoryImageFile& image) const {
    return realWidth >= image.width && realHeight >= image.height;
}

void Texture::halveToFit(MemoryImageFile& image) {
    // An image of 1000 by 600 on 256 by 256 storage is halved to 500 by 300 and then 250 by 150,
    // giving scaleFactor 4 and a uvWidth of 1024. Source column 1000 then maps to 1000 / 1024, the
    // same place as 250 / 256 in the stored image.
    while (!fitsStorage(image)) {
        image.halveSize();
        scaleFactor *= 2;
    }
    uvWidth = realWidth * scaleFactor;
    uvHeight = realHeight * scaleFactor;
}

void Texture::loadSkins(const UString& path) {
    FileManager* files = JEX ? JEX->_fileManager.get() : nullptr;
    // A texture without a description still gets one skin. A description that has no "Skin 0"
    // leaves the list empty.
    if (!files || !files->exists(path)) {
        addWholeImageSkin();
        return;
    }
    MemoryIniFile ini(path);
    // The skins are the sections "Skin 0", "Skin 1", ... up to the first
    // number without one.
    int count = 0;
    while (!ini.getSection(formatString("Skin %d", count)).empty()) ++count;
    logComponent("loadSkins", formatString("Texture contains %d skins.", count));
    for (int i = 0; i < count; ++i) {
        const UString section = formatString("Skin %d", i);
        const int left = ini.getInt(section, "left");
        const int top = ini.getInt(section, "top");
        const int width = ini.getInt(section, "width");
        const int height = ini.getInt(section, "height");
        auto quad = std::make_unique<Quad>();
        quad->pTexture = this;
        quad->fitToTexture();
        // Half a pixel puts the texels of an odd-sized skin on whole pixels.
        if (width % 2 != 0) quad->origin.x -= 0.5f;
        // The origin is subtracted when drawing: a skin 5 wide with origin.x = -0.5 spans -2 to 3
        // instead of -2.5 to 2.5.
        if (height % 2 != 0) quad->origin.y += 0.5f;
        // Positive adjustments move the picture right and down.
        quad->origin.x -= float(optionalInt(ini, section, "origin_adjust_x"));
        quad->origin.y += float(optionalInt(ini, section, "origin_adjust_y"));
        // PixelRect lists bottom before right.
        quad->pixelRect = PixelRect{left, top, top + height, left + width};
        quad->uvRect = pixelRectToUV(quad->pixelRect);
        // Size and vertices derive from uvRect, so they are computed again now that it is set.
        quad->fitToTexture();
        skins.push_back(std::move(quad));
    }
}

void Texture::addWholeImageSkin() {
    auto quad = std::make_unique<Quad>();
    quad->pTexture = this;
    quad->fitToTexture();
    quad->pixelRect = PixelRect{0, 0, imageHeight, imageWidth};
    // The right and bottom coordinates stay below 1 when the storage is larger than the image: 100
    // pixels on 256 end at about 0.39.
    quad->uvRect = UVRect{0.0f, 0.0f, float(imageWidth) / float(uvWidth),
                          float(imageHeight) / float(uvHeight)};
    quad->fitToTexture();
    skins.push_back(std::move(quad));
}

void Texture::createEmptyTexture(int width, int height, int createFlags) {
    logComponent("createEmptyTexture", formatString(" Requesting texture: %dx%d, format %d", width,
                                                    height, kRequestedFormat));
    uvWidth = realWidth = imageWidth = width;
    uvHeight = realHeight = imageHeight = height;
    JexGraphics* device = JexGraphics::current();
    const bool bSimulate = device ? device->bSimulate256x256TextureHW
                                  : JexGraphics::Settings().bSimulate256x256TextureHW;
    // Without the simulated limit the storage is as large as the image, so halving and mosaics
    // arise only here. With TEXTURE_FIT_256_OR_512 an image of 300 by 200 gets 512 by 256.
    if (bSimulate) {
        if (createFlags & TEXTURE_FIT_256_OR_512) {
            realWidth = width <= 256 ? 256 : 512;
            realHeight = height <= 256 ? 256 : 512;
        } else {
            realWidth = realHeight = 256;
        }
    }
    // Resets any enlargement by halveToFit(), which has to run again after the storage is
    // recreated.
    uvWidth = realWidth;
    uvHeight = realHeight;
    if (realWidth != imageWidth || realHeight != imageHeight) {
        logComponent("createEmptyTexture", formatString(" Note! Texture has been resized to %dx%d.",
                                                        realWidth, realHeight));
    }
    // Without a device the storage is made at the first bind.
    if (!device) return;
    GL_CHECKED(glGenTextures(1, &glTexHandle));
    GL_CHECKED(glBindTexture(GL_TEXTURE_2D, glTexHandle));
    device->applyTextureFilter();
    // A null pointer reserves storage with undefined contents; the pixels follow in
    // copyImageData().
    GL_CHECKED(glTexImage2D(GL_TEXTURE_2D, 0, kRequestedFormat, realWidth, realHeight, 0, GL_RGBA,
                            GL_UNSIGNED_BYTE, nullptr));
    GLint format = 0;
    // The driver may choose another internal format than the one requested; this is logged and
    // accepted.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    if (format != kRequestedFormat) {
        logComponent("createEmptyTexture",
                     formatString(" Note! Texture format has changed to %d.", format));
    }
}

void Texture::createTextures() {
    createEmptyTexture(realWidth, realHeight, flags);
    for (BasicLink* child = subTextureRoot->_firstChild; child; child = child->_next) {
        // The cast requires that subTextureRoot holds nothing but textures.
        if (!child->bDead && !child->bDetached) static_cast<Texture*>(child)->createTextures();
    }
}

void Texture::copyImageData(const MemoryImageFile* sourceData, const PixelRect* sourceRect,
                            const PixelPoint* destPoint) {
    // Without a device nothing is uploaded; a texture with a file reads it again at the first
    // bind.
    if (!JexGraphics::current()) return;
    JEX_ASSERT(glIsTexture(glTexHandle));
    GL_CHECKED(glBindTexture(GL_TEXTURE_2D, glTexHandle));
    PixelRect whole{0, 0, sourceData->height, sourceData->width};
    PixelPoint origin;
    if (sourceRect) {
        // Rectangles count in source pixels, which match the image data only while it has not been
        // halved.
        JEX_ASSERT(scaleFactor == 1);
    } else {
        sourceRect = &whole;
    }
    if (!destPoint) destPoint = &origin;
    JEX_ASSERT(destPoint->x + sourceRect->width() <= realWidth &&
               destPoint->y + sourceRect->height() <= realHeight);
    // Row length and skips let OpenGL read a rectangle straight out of the larger image. For
    // columns 253 to 509 of an image 600 wide, each row advances by 600 pixels and starts at pixel
    // 253.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, sourceData->width);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, sourceRect->top);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, sourceRect->left);
    GL_CHECKED(glTexSubImage2D(GL_TEXTURE_2D, 0, destPoint->x, destPoint->y, sourceRect->width(),
                               sourceRect->height(), GL_RGBA, GL_UNSIGNED_BYTE,
                               sourceData->pImageData.get()));
    // Unpack settings are global OpenGL state and would distort later uploads if left set.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
}

MosaicGrid Texture::mosaicGrid(const MemoryImageFile& image) const {
    return MosaicGrid(image.width, image.height, realWidth, realHeight);
}

// Cuts the image into tiles of the storage size and replaces every skin by
// a mosaic skin of quads on those tiles, so that skin i is still skin i.
void Texture::buildMosaic(const MemoryImageFile& image) {
    const MosaicGrid grid = mosaicGrid(image);
    logComponent("Texture", formatString("Mosaic axis: %s %s", grid.bSplitX ? "X" : "",
                                         grid.bSplitY ? "Y" : ""));
    for (int n = 0; n < grid.tileCount(); ++n) {
        // The constructor gives the tile a whole-image skin, so the pieces added below follow it
        // in the tile's list.
        Texture* tile = new Texture(realWidth, realHeight, 0);
        tile->bHasAlpha = bHasAlpha;
        subTextureRoot->addChild(tile);
    }
    uploadMosaic(image, grid);
    logComponent("Texture",
                 formatString("Created %d subTextures.", subTextureRoot->countChildren()));
    std::vector<std::unique_ptr<Skin>> mosaics;
    for (size_t s = 0; s < skins.size(); ++s) {
        // The cast holds because loadSkins() has just filled the list with quads. Only their
        // pixelRect and origin are used from here on.
        const Quad* quad = static_cast<const Quad*>(skins[s].get());
        // A skin outside the image would address tiles that do not exist.
        const PixelRect& rect = quad->pixelRect;
        // liesWithin() accepts an empty rectangle, so emptiness is tested separately; pieces()
        // needs at least one pixel.
        if (rect.isEmpty() || !rect.liesWithin(image.width, image.height)) {
            JEX_ERROR(
                formatString("Skin %d lies outside the image '%s'.", int(s), fileName.c_str()));
        }
        int columns = 0;
        int rows = 0;
        const std::vector<MosaicGrid::Piece> pieces = grid.pieces(quad->pixelRect, columns, rows);
        auto mosaic = std::make_unique<MosaicSkin>();
        mosaic->setGrid(columns, rows);
        for (size_t i = 0; i < pieces.size(); ++i) {
            Texture* tile = static_cast<Texture*>(subTextureRoot->childAt(pieces[i].tile));
            auto piece = std::make_unique<Quad>();
            piece->pTexture = tile;
            piece->fitToTexture();
            piece->pixelRect = pieces[i].texels;
            // Uses the tile's own dimensions: texels 1 to 255 on a tile 256 wide become 1/256 to
            // 255/256, which keeps the border outside the piece.
            piece->uvRect = tile->pixelRectToUV(pieces[i].texels);
            piece->fitToTexture();
            // The pointer is taken before the move, after which piece is null. Pieces come row by
            // row, the order in which the mosaic expects its tiles.
            mosaic->tiles[i] = piece.get();
            tile->skins.push_back(std::move(piece));
        }
        // Needs the size and texture rectangle of every piece, so it follows the loop.
        mosaic->buildGeometry();
        // Keeps the half-pixel and description adjustments made when the skin was loaded.
        mosaic->origin = quad->origin;
        mosaics.push_back(std::move(mosaic));
    }
    // Destroys the original quads, which no mosaic refers to.
    skins = std::move(mosaics);
}

void Texture::uploadMosaic(const MemoryImageFile& image, const MosaicGrid& grid) {
    for (const MosaicGrid::Upload& upload : grid.uploads()) {
        // Tile numbers are child positions, so the children must stay in the order buildMosaic()
        // added them.
        Texture* tile = static_cast<Texture*>(subTextureRoot->childAt(upload.tile));
        tile->copyImageData(&image, &upload.source, &upload.dest);
    }
}

void Texture::repopulateTexture() {
    // Textures without a file get back their storage but no pixels from here. Tiles are among
    // them: their owner fills them through uploadMosaic().
    if (fileName.isEmpty()) return;
    logComponent("repopulateTexture",
                 formatString("Repopulating texture '%s'...", fileName.c_str()));
    std::unique_ptr<MemoryImageFile> image = loadImage();
    if (fitsStorage(*image)) {
        copyImageData(image.get());
    } else if (flags & TEXTURE_HALVE_TO_FIT) {
        // halveToFit() multiplies the current factor, so a leftover 4 would grow to 16 and shrink
        // every texture coordinate.
        scaleFactor = 1;
        halveToFit(*image);
        copyImageData(image.get());
    } else {
        uploadMosaic(*image, mosaicGrid(*image));
    }
}

void Texture::bind() {
    if (!JexGraphics::current()) return;
    // Holds on the first bind after loading without a device and after onJEXmodeChange() has
    // dropped the handle.
    if (!glIsTexture(glTexHandle)) {
        glTexHandle = 0;
        BasicLink* grandparent = _parent ? _parent->_parent : nullptr;
        Texture* owner = this;
        // A tile cannot reload itself, so the owner recreates its own storage and that of all live
        // tiles, this one included.
        if (grandparent && grandparent->getClass()->isKindOf(&Texture::classInfo)) {
            owner = static_cast<Texture*>(grandparent);
        }
        owner->createTextures();
        owner->repopulateTexture();
    }
    // Needed even after a rebuild, because the uploads may leave another tile bound.
    glBindTexture(GL_TEXTURE_2D, glTexHandle);
    // Counts a texture once per frame, however often it is bound.
    if (JEX && lastBindFrame < JEX->_frameCount) {
        countFrameStat(STAT_TEXTURES);
        countFrameStat(STAT_TEXTURE_PIXELS, realWidth * realHeight);
        lastBindFrame = JEX->_frameCount;
    }
}

void Texture::clear(const PixelRect* rect, bool bWhite) {
    // Requires TEXTURE_KEEP_SOURCE; without it there is no saved image to clear.
    JEX_ASSERT(pSavedSourceData != nullptr);
    pSavedSourceData->clearRect(rect, bWhite);
    // With a rectangle only the saved image changes, and the caller has to upload it.
    if (!rect) copyImageData(pSavedSourceData.get());
}

UVRect Texture::pixelRectToUV(PixelRect rect) const {
    return UVRect{float(rect.left) / float(uvWidth), float(rect.top) / float(uvHeight),
                  float(rect.right) / float(uvWidth), float(rect.bottom) / float(uvHeight)};
}

void Texture::onJEXmodeChange(int oldMode, int newMode) {
    // Only the step from inactive to lost drops the handle. Handle 0 is not a texture, so the next
    // bind() rebuilds the contents.
    if (oldMode != MODE_INACTIVE || newMode != MODE_LOST || glTexHandle == 0) return;
    if (JexGraphics::current()) glDeleteTextures(1, &glTexHandle);
    glTexHandle = 0;
}
