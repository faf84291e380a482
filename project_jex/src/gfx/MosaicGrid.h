#pragma once

#include <vector>

#include "gfx/PixelPoint.h"
#include "gfx/PixelRect.h"

// How an image larger than the texture storage is cut into tiles of that
// storage size. Along an axis that does not fit, each tile holds step =
// storage side - 2 image pixels framed by a one-pixel border: the neighbouring
// image pixels inside the image and copies of the edge pixels at its borders,
// so that linear filtering across a tile edge samples the right colours.
// Along an axis that fits, a single tile spans it without a border.
class MosaicGrid {
public:
    // A rectangle of the image uploaded to a texel position of one tile.
    struct Upload {
        int tile;
        PixelRect source;
        PixelPoint dest;
    };
    // The part of a skin that lies on one tile, in that tile's texels.
    struct Piece {
        int tile;
        PixelRect texels;
    };

    MosaicGrid(int imageWidth, int imageHeight, int storageWidth, int storageHeight);

    // Every upload of the tile walk, tile by tile (row by row, left to
    // right): the tile's rectangle, then its left, top, right and bottom
    // edge strips where the rectangle met the image's border.
    std::vector<Upload> uploads() const;
    // The tiles a skin rectangle (in image pixels) touches, as columns x
    // rows pieces row by row; a rectangle ending on a tile boundary does not
    // reach into the next tile.
    std::vector<Piece> pieces(const PixelRect& skin, int& columns, int& rows) const;

    int tileCount() const { return tilesPerRow * tileRows; }

    int imageWidth;
    int imageHeight;
    bool bSplitX;
    bool bSplitY;
    int stepX;
    int stepY;
    int borderX;
    int borderY;
    int tilesPerRow;
    int tileRows;
};
