/*
 * Draws shots, eggs, bolts and items in one still frame and checks that the occupied cells of a
 * grid show something. Three add methods fill the shared scene, one grid row each, using place()
 * for game objects and sprite() for bare skins. The test then draws once, reads the pixels back
 * and counts, cell by cell, those that differ from the background. Placing and counting both go
 * through cell(), so they agree on where a cell lies.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "core/MathConstants.h"
#include "enemies/BulletPurpleBolt.h"
#include "enemies/BulletZigZag.h"
#include "enemies/CollectibleCoin.h"
#include "enemies/CollectibleGift.h"
#include "enemies/Egg.h"
#include "files/ResourceManager.h"
#include "gfx/Context.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Skin.h"
#include "gfx/Texture.h"
#include "support/LoadedGameWindow.h"
#include "support/PngFile.h"
#include "weapons/BulletIonBlaster.h"
#include "weapons/BulletIonBlasterStrong.h"
#include "weapons/BulletNeutron.h"
#include "weapons/BulletNeutron1.h"
#include "weapons/BulletNeutron2.h"
#include "weapons/BulletUtensilFork.h"
#include "weapons/BulletUtensilForkStrong.h"

namespace {

// The program's resources loaded as at start-up, and the projectiles and
// items drawn on the loaded art as their client copies show them.
class ProjectilesWindow : public LoadedSceneWindow {
protected:
    // A grid of 6 x 3 cells over the 800 x 600 field: the players' shots, the
    // enemies' shots, the items.
    static constexpr int kColumns = 6;
    static constexpr float kCellWidth = 800.0f / kColumns;
    static constexpr float kCellHeight = 200.0f;
    // Serves both as the scene's background and as the reference colour in drawnIn(); with two
    // different values, empty cells would count as filled.
    static constexpr UColor kBackground{40, 40, 56, 255};

    ProjectilesWindow() : LoadedSceneWindow(kBackground) {}

    // The view's origin is its middle and y grows upward, so row 0 is the top row. For example,
    // cell(4, 1) gives x = 4.5 * 133.3 - 400 = 200 and y = 0; dx moves an object sideways so that
    // several can share a cell.
    static Vec3 cell(int column, int row, float dx = 0.0f) {
        return Vec3((float(column) + 0.5f) * kCellWidth - 400.0f + dx,
                    (1.0f - float(row)) * kCellHeight, 0.0f);
    }

    // The cast is unchecked, so the name must be that of a single skin, such as "food:0". A bare
    // name such as "egg" stands for a whole Texture and is cast to that type where it is used.
    Skin* skinNamed(const char* name) { return static_cast<Skin*>(resources.find(name, true)); }

    // Places an object at a point, turned to the heading, at its own scale.
    template <class T>
    T* place(T* object, const Vec3& at, float heading = kPi / 2) {
        // The heading is in radians about the z axis: the default kPi / 2 points up the screen,
        // and the enemies' -kPi / 2 points down.
        const Vec3 rotation(0.0f, 0.0f, heading);
        object->set(nullptr, &at, &rotation, nullptr);
        scene->addLast(object);
        return object;
    }

    // A sprite of a skin at a point, in a colour and at a scale.
    Renderable* sprite(const char* skinName, const Vec3& at, UColor colour = UColor(~0u),
                       float size = 1.0f) {
        auto* shown = new Renderable;
        const Vec3 scale(size, size, 1.0f);
        shown->set(skinNamed(skinName), &at, nullptr, &scale);
        shown->color = colour;
        scene->addLast(shown);
        return shown;
    }

    void addPlayerShots() {
        place(new BulletIonBlaster, cell(0, 0));
        place(new BulletIonBlasterStrong, cell(1, 0));
        place(new BulletNeutron, cell(2, 0, -30.0f));
        place(new BulletNeutron1, cell(2, 0));
        place(new BulletNeutron2, cell(2, 0, 30.0f));
        place(new BulletUtensilFork, cell(3, 0, -15.0f), kPi / 2 + kPi / 32);
        place(new BulletUtensilForkStrong, cell(3, 0, 15.0f), kPi / 2 - kPi / 32);
        // A level-20 Ion Blaster volley as it leaves the ship.
        const float tilt = kPi / 32.0f;
        // The shift puts the middle shot at x = 230, so the outermost shots start at 210 and 250,
        // still inside column 4, which ends near 266.7.
        const Vec3 origin = cell(4, 0, 30.0f);
        place(new BulletIonBlasterStrong, origin);
        for (int t = 1; t <= 3; ++t) {
            // Pairs 2 and 3 start from the same two points and differ only in heading: they lean
            // 11.25 and 16.875 degrees from straight up, the right-hand shot to the right and the
            // left-hand one to the left.
            const float dx = t == 1 ? 10.0f : 20.0f;
            const float dy = t == 1 ? -5.0f : -10.0f;
            place(new BulletIonBlasterStrong, Vec3(origin.x + dx, origin.y + dy, 0),
                  kPi / 2 - t * tilt);
            place(new BulletIonBlasterStrong, Vec3(origin.x - dx, origin.y + dy, 0),
                  kPi / 2 + t * tilt);
        }
    }

    void addEnemyShots() {
        for (int picture = 0; picture < 4; ++picture) {
            auto* egg = place(new Egg, cell(picture, 1), -kPi / 2 + 0.3f);
            // The index is unchecked, so the egg texture must hold at least four skins. The egg
            // gets a plain pointer, and the texture keeps the skin.
            egg->skin =
                static_cast<Texture*>(resources.find("egg", true))->skins[size_t(picture)].get();
            // The skin was replaced after place() had already set up the egg, so the visuals are
            // brought up to date here.
            egg->updateVisuals();
        }
        sprite("eggBreak:1", cell(4, 1));
        place(new BulletPurpleBolt, cell(5, 1, -20.0f), -kPi / 2);
        place(new BulletZigZag, cell(5, 1, 20.0f), -kPi / 2);
    }

    void addItems() {
        for (int type = 0; type < CollectibleCoin::TYPE_COUNT; ++type) {
            auto* coin = place(new CollectibleCoin, cell(0, 2, float(type - 1) * 36.0f), 0.0f);
            coin->_type = type;
            // Called only once _type is written, as when a replicated value has just arrived; the
            // other way round, it would run with the type from construction.
            coin->netPostReplicate();
        }
        sprite("food:0", cell(1, 2, -40.0f));
        sprite("food:4", cell(1, 2));
        sprite("food:8", cell(1, 2, 40.0f));
        sprite("food:1", cell(2, 2, -30.0f));
        sprite("redherring:0", cell(2, 2, 30.0f));
        for (int side = 0; side < 2; ++side) {
            auto* gift = place(new CollectibleGift, cell(3, 2, side ? 30.0f : -30.0f), 0.0f);
            gift->_type = side ? 6 : 1;
            gift->netPostReplicate();
            gift->_bow.skin = gift->_bowTexture->skins.front().get();
            // The bow is a renderable of its own and takes the gift's position, so place() must
            // have run first.
            gift->_bow.position = gift->position;
            gift->_bow.updateVisuals();
        }
        // An atom meant for player 2, over its halo.
        sprite("circleBlur:1", cell(4, 2), UColor(0, 128, 255, 255));
        // Added after the halo at the same point, to lie in front of it.
        sprite("atom:0", cell(4, 2));
    }

    int drawnIn(const MemoryImageFile& picture, int column, int row) const {
        return differingPixels(picture, cell(column, row), kCellWidth, kCellHeight, kBackground);
    }
};

TEST_F(ProjectilesWindow, DrawsShotsEggsBoltsAndItemsOnTheLoadedArt) {
    // A fixed seed makes whatever draws on std::rand() repeat from run to run.
    std::srand(3);
    addPlayerShots();
    addEnemyShots();
    addItems();
    scene->draw();
    std::unique_ptr<MemoryImageFile> picture = readPixels();
    EXPECT_TRUE(PngFile::save(*picture, inBuildFolder("projectiles.png")));
    // One entry per cell, rows from the top. The two zeros, at the right end of the first and last
    // rows, mark cells that get no object; they are skipped, not checked for being empty.
    const int filled[3][kColumns] = {{1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 0}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            if (!filled[row][column]) continue;
            // A non-fatal check, so one run names every cell that came out blank, and the picture
            // saved above is there to compare.
            EXPECT_GT(drawnIn(*picture, column, row), 20)
                << "nothing to see in cell " << column << ", " << row;
        }
    }
}

}  // namespace
