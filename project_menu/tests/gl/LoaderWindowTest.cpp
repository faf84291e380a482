#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/Logger.h"
#include "files/ResourceManager.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Quad.h"
#include "gfx/Texture.h"
#include "shell/ProgressBar.h"
#include "shell/ResourceManifest.h"
#include "support/LoadedGameWindow.h"
#include "support/PngFile.h"

namespace {

constexpr int kContactColumns = 14;
constexpr float kCellMargin = 3.0f;

// The program's start in a window: the pre-loader's work over the run
// folder's archives, then the loading screen on the screen stack, one step
// per frame. Pictures go into the build folder to be looked at.
class LoaderWindow : public LoadedGameWindow {
protected:
    void frame() {
        global->_contextManager->update(0.0, 0.015);
        global->_contextManager->render();
    }

    // The share of pixels in the window row that are not black.
    static double litShareOfRow(const MemoryImageFile& picture, int row) {
        int lit = 0;
        for (int x = 0; x < picture.width; ++x)
            if (picture.pImageData[size_t(row) * size_t(picture.width) + size_t(x)] & 0xFFFFFF)
                ++lit;
        return double(lit) / double(picture.width);
    }

    // Every texture of the list, each drawn whole in a cell of a grid.
    std::unique_ptr<MemoryImageFile> drawContactSheet() {
        const auto& entries = ResourceManifest::textures();
        const int rows = int(entries.size() + kContactColumns - 1) / kContactColumns;
        const float cellWidth = float(graphics->fovWidth) / kContactColumns;
        const float cellHeight = float(graphics->fovHeight) / float(rows);
        Context sheet;
        sheet._clearColour = UColor(40, 40, 56, 255);
        std::vector<std::unique_ptr<Quad>> wholeImages;
        std::vector<std::unique_ptr<Renderable>> cells;
        for (size_t i = 0; i < entries.size(); ++i) {
            auto* texture = static_cast<Texture*>(resources.find(entries[i].name, true));
            Skin* skin = texture->skins.front().get();
            // A mosaic of tiles has no one storage to show whole: its first skin stands in.
            if (!texture->subTextureRoot->_firstChild) {
                auto quad = std::make_unique<Quad>();
                quad->pTexture = texture;
                quad->pixelRect = PixelRect{0, 0, texture->imageHeight, texture->imageWidth};
                quad->uvRect = texture->pixelRectToUV(quad->pixelRect);
                quad->fitToTexture();
                skin = quad.get();
                wholeImages.push_back(std::move(quad));
            }
            const int column = int(i) % kContactColumns;
            const int row = int(i) / kContactColumns;
            const Vec3 centre(-float(graphics->fovWidth) / 2 + (float(column) + 0.5f) * cellWidth,
                              float(graphics->fovHeight) / 2 - (float(row) + 0.5f) * cellHeight,
                              0.0f);
            const float fit = std::min((cellWidth - 2 * kCellMargin) / skin->width,
                                       (cellHeight - 2 * kCellMargin) / skin->height);
            const Vec3 scale(fit, fit, 1.0f);
            auto cell = std::make_unique<Renderable>();
            cell->bSkipVisibility = true;
            cell->set(skin, &centre, nullptr, &scale);
            sheet.addChild(cell.get());
            cells.push_back(std::move(cell));
        }
        sheet.draw();
        for (auto& cell : cells) sheet.removeChild(cell.get());
        return readPixels();
    }
};

TEST_F(LoaderWindow, LoadsEverythingOneStepPerFrameBehindTheProgressBar) {
    const int32_t total = loader->_numSteps;
    while (loadStep < total / 2) frame();
    std::unique_ptr<MemoryImageFile> halfWay = readPixels();
    EXPECT_TRUE(PngFile::save(*halfWay, inBuildFolder("loading-half-way.png")));
    EXPECT_FLOAT_EQ(loader->_progressBar->_fraction, float(total / 2) / float(total));
    // The bar sits in the middle of a black screen.
    EXPECT_GT(litShareOfRow(*halfWay, halfWay->height / 2), 0.05);
    EXPECT_EQ(litShareOfRow(*halfWay, 2), 0.0);

    while (!loader->bFinished) frame();
    EXPECT_EQ(loadStep, total);
    EXPECT_NE(global->_backdrop, nullptr);
    EXPECT_NE(global->_fontLarge, nullptr);

    std::unique_ptr<MemoryImageFile> sheet = drawContactSheet();
    EXPECT_TRUE(PngFile::save(*sheet, inBuildFolder("loaded-textures.png")));
    EXPECT_TRUE(sheet->saveJPG(inBuildFolder("loaded-textures.jpg").c_str(), 90));
}

}  // namespace
