/*
 * Computes how an oversized image is spread over tile textures, as pure arithmetic that never
 * touches pixel data. The constructor fixes step and border for both axes; uploads() then says
 * which image pixels go to which texels, and pieces() says where a skin's pixels ended up. Both
 * must number the tiles and offset the texels in the same way, or skins would show the wrong part
 * of the image.
 */
#include "gfx/MosaicGrid.h"

#include <algorithm>

namespace {

int clampTo(int value, int low, int high) {
    return std::min(std::max(value, low), high);
}

}  // namespace

// Initialisers read members set before them, so the class must keep declaring split flag, step and
// tile count in that order. An image 600 wide on storage 256 gives step 254 and 599 / 254 + 1 = 3
// tiles per row. A split side must exceed 2, since the step is a divisor and a loop increment.
MosaicGrid::MosaicGrid(int imageWidth, int imageHeight, int storageWidth, int storageHeight)
    : imageWidth(imageWidth),
      imageHeight(imageHeight),
      bSplitX(imageWidth > storageWidth),
      bSplitY(imageHeight > storageHeight),
      stepX(bSplitX ? storageWidth - 2 : storageWidth),
      stepY(bSplitY ? storageHeight - 2 : storageHeight),
      borderX(bSplitX ? 1 : 0),
      borderY(bSplitY ? 1 : 0),
      tilesPerRow((imageWidth - 1) / stepX + 1),
      tileRows((imageHeight - 1) / stepY + 1) {}

std::vector<MosaicGrid::Upload> MosaicGrid::uploads() const {
    std::vector<Upload> result;
    int tile = 0;
    for (int rowTop = 0; rowTop < imageHeight; rowTop += stepY) {
        const int rowEnd = std::min(rowTop + stepY, imageHeight);
        for (int colLeft = 0; colLeft < imageWidth; colLeft += stepX, ++tile) {
            const int colEnd = std::min(colLeft + stepX, imageWidth);
            PixelRect r{colLeft - borderX, rowTop - borderY, rowEnd + borderY, colEnd + borderX};
            PixelPoint d{0, 0};
            const bool bLeftEdge = r.left < 0;
            const bool bTopEdge = r.top < 0;
            const bool bRightEdge = r.right > imageWidth;
            const bool bBottomEdge = r.bottom > imageHeight;
            // There is no pixel -1, so the copy starts at texel 1 and texel 0 is left for the
            // repeated edge pixel.
            if (bLeftEdge) r.left = 0, d.x = 1;
            if (bTopEdge) r.top = 0, d.y = 1;
            if (bRightEdge) r.right = imageWidth;
            if (bBottomEdge) r.bottom = imageHeight;
            result.push_back({tile, r, d});
            if (bLeftEdge) {
                result.push_back({tile, {r.left, r.top, r.bottom, r.left + 1}, {d.x - 1, d.y}});
            }
            if (bTopEdge) {
                result.push_back({tile, {r.left, r.top, r.top + 1, r.right}, {d.x, d.y - 1}});
            }
            if (bRightEdge) {
                // With width 600 and step 254, tile 2 holds columns 507 to 600 from texel 0, so
                // column 599 is repeated at texel 600 - 507 = 93.
                result.push_back(
                    {tile, {r.right - 1, r.top, r.bottom, r.right}, {r.right - r.left + d.x, d.y}});
            }
            if (bBottomEdge) {
                result.push_back({tile,
                                  {r.left, r.bottom - 1, r.bottom, r.right},
                                  {d.x, r.bottom - r.top + d.y}});
            }
        }
    }
    return result;
}

std::vector<MosaicGrid::Piece> MosaicGrid::pieces(const PixelRect& skin, int& columns,
                                                  int& rows) const {
    const int col0 = skin.left / stepX;
    const int row0 = skin.top / stepY;
    // Counts from the last pixel inside, so the skin must not be empty.
    columns = (skin.right - 1) / stepX + 1 - col0;
    rows = (skin.bottom - 1) / stepY + 1 - row0;
    std::vector<Piece> result;
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const int c = col0 + i;
            const int r = row0 + j;
            PixelRect texels;
            // Columns 200 to 300 with step 254 become texels 201 to 255 on tile 0 and 1 to 47 on
            // tile 1, which is 54 + 46 = 100 pixels without the border.
            texels.left = clampTo(skin.left - stepX * c, 0, stepX) + borderX;
            texels.right = clampTo(skin.right - stepX * c, 0, stepX) + borderX;
            texels.top = clampTo(skin.top - stepY * r, 0, stepY) + borderY;
            texels.bottom = clampTo(skin.bottom - stepY * r, 0, stepY) + borderY;
            result.push_back({tilesPerRow * r + c, texels});
        }
    }
    return result;
}
