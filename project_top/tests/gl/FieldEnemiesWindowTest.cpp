#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "core/MathConstants.h"
#include "enemies/Asteroid.h"
#include "enemies/Bugle.h"
#include "enemies/Comet.h"
#include "enemies/EnemyRocketHoming.h"
#include "enemies/EnemyScooter.h"
#include "enemies/FlyingSaucer.h"
#include "enemies/Sleigh.h"
#include "files/ResourceManager.h"
#include "gfx/Context.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Skin.h"
#include "gfx/Texture.h"
#include "support/LoadedGameWindow.h"
#include "support/PngFile.h"

namespace {

// The program's resources loaded as at start-up, over the run folder's
// archives, and a window to draw the enemies in. The enemies are placed as
// their client copies show them, without a game around them.
class FieldEnemiesWindow : public LoadedSceneWindow {
protected:
    // The test screen is a grid of 5 x 3 cells of 160 x 200 units, one enemy per
    // cell.
    static constexpr float kCellWidth = 160.0f;
    static constexpr float kCellHeight = 200.0f;
    static constexpr UColor kBackground{40, 40, 56, 255};

    FieldEnemiesWindow() : LoadedSceneWindow(kBackground) {}

    // The centre of a cell, column 0 to 4 from the left, row 0 to 2 from the top.
    static Vec3 cell(int column, int row) {
        return Vec3((float(column) - 2.0f) * kCellWidth, (1.0f - float(row)) * kCellHeight, 0.0f);
    }

    Skin* skinNamed(const char* name) { return static_cast<Skin*>(resources.find(name, true)); }

    Skin* frameOf(const char* texture, size_t frame) {
        return static_cast<Texture*>(resources.find(texture, true))->skins[frame].get();
    }

    // Places an enemy in a cell with a skin, a turn and a scale.
    template <class T>
    T* place(T* enemy, int column, int row, Skin* skin, float turn, Vec3 size) {
        const Vec3 at = cell(column, row);
        const Vec3 rotation(0.0f, 0.0f, turn);
        enemy->set(skin, &at, &rotation, &size);
        scene->addLast(enemy);
        return enemy;
    }

    void addEnemies() {
        std::srand(5);
        const float saucerScales[] = {0.5f, 0.75f, 1.0f, 1.5f};
        for (int size = 0; size < 4; ++size) {
            const float s = saucerScales[size];
            place(new FlyingSaucer, size, 0, frameOf("flyingSaucer", size_t(2 * size)), 0.0f,
                  Vec3(s, s, 1));
        }
        place(new EnemyRocketHoming, 4, 0, skinNamed("rocket:0"), -kPi / 4, Vec3(1, 1, 1));
        const float rockScales[] = {0.6f, 1.0f, 1.5f};
        for (int size = 0; size < 3; ++size) {
            const float s = rockScales[size];
            place(new Asteroid, size, 1, frameOf("asteroid", size_t(7 * size)), 0.3f,
                  Vec3(s, s, 1));
        }
        place(new Asteroid, 3, 1, frameOf("asteroidLava", 5), 0.0f, Vec3(1, 1, 1));
        place(new EnemyScooter, 4, 1, frameOf("scooter", 3), 0.0f, Vec3(1, 1, 1));
        // The comet rises with its tail below it, as a client copy draws it.
        auto* comet =
            place(new Comet, 0, 2, skinNamed("comet:0"), kPi / 2 + kPi / 8, Vec3(0.3f, 0.3f, 1));
        auto* tail = new Renderable;
        const float b = 2.6f * 0.3f;
        const Vec3 tailAt(comet->position.x, comet->position.y + 60.0f * b, 0.0f);
        const Vec3 tailTurn(0.0f, 0.0f, kPi / 2);
        const Vec3 tailSize(b, b, 1.0f);
        tail->set(skinNamed("cometTail:0"), &tailAt, &tailTurn, &tailSize);
        scene->addFirst(tail);
        place(new Bugle, 1, 2, skinNamed("bugle:0"), 0.0f, Vec3(1, 1, 1));
        place(new Bugle, 2, 2, skinNamed("bugle:0"), 0.0f, Vec3(-1, 1, 1));
        // The box keeps its random tilt; the ribbon lies over it.
        auto* box = new Sleigh;
        const Vec3 at = cell(3, 2);
        const Vec3 size(0.8f, 0.8f, 1.0f);
        box->set(nullptr, &at, nullptr, &size);
        box->_ribbon.set(nullptr, &box->position, &box->rotation, &box->scale);
        scene->addLast(box);
    }

    // Pixels of the cell that differ from the background.
    int drawnIn(const MemoryImageFile& picture, int column, int row) const {
        return differingPixels(picture, cell(column, row), kCellWidth, kCellHeight, kBackground);
    }
};

TEST_F(FieldEnemiesWindow, DrawsEveryKindOnATestScreen) {
    addEnemies();
    scene->draw();
    std::unique_ptr<MemoryImageFile> picture = readPixels();
    EXPECT_TRUE(PngFile::save(*picture, inBuildFolder("field-enemies.png")));
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 5; ++column) {
            if (row == 2 && column == 4) continue;
            EXPECT_GT(drawnIn(*picture, column, row), 100)
                << "nothing to see in cell " << column << ", " << row;
        }
    }
}

}  // namespace
