#include <gtest/gtest.h>

#include <memory>

#include "bosses/BossMotherHen.h"
#include "bosses/BossSphereShip.h"
#include "bosses/BossYolkStar.h"
#include "bosses/EnemyYolkRaygun.h"
#include "bosses/YolkEgg.h"
#include "core/MathConstants.h"
#include "gfx/Context.h"
#include "gfx/MemoryImageFile.h"
#include "support/LoadedGameWindow.h"
#include "support/PngFile.h"
#include "world/Angles.h"

namespace {

// The program's resources loaded as at start-up and a window that shows the
// yolk star at rest at the top of the view with its guns on their stretches,
// and below it the yolk egg, the mother hen and the sphere ship, as their
// client copies draw them.
class YolkHenSphereWindow : public LoadedSceneWindow {
protected:
    static constexpr UColor kBackground{24, 24, 40, 255};

    YolkHenSphereWindow() : LoadedSceneWindow(kBackground) {}

    // The star where its entry ends, its guns in the middle of their
    // stretches, hanging from the star's frame as their tick places them.
    void addStar() {
        auto* star = new BossYolkStar;
        const Vec3 rest(0.0f, 300.0f, 0.0f);
        star->set(nullptr, &rest, nullptr, nullptr);
        for (int i = 0; i < BossYolkStar::RAYGUNS; ++i) {
            float xMin = 0.0f;
            float xMax = 0.0f;
            BossYolkStar::raygunStretch(i, 800.0f, xMin, xMax);
            const float x = 0.5f * (xMin + xMax);
            Vec3 at = Vec3(x, EnemyYolkRaygun::RAIL_Y, 0.0f).transform(star->xform);
            at.y -= EnemyYolkRaygun::sagAt(at.x);
            const Vec3 turn(0.0f, 0.0f, kHeadingDown);
            auto* gun = new EnemyYolkRaygun;
            gun->set(nullptr, &at, &turn, nullptr);
            star->addLast(gun);
            gunPlaces[i] = at;
        }
        scene->addLast(star);
    }

    // The egg half shot down: its white at 1.5 times its size, the yolk
    // reddened.
    void addEgg() {
        auto* egg = new YolkEgg;
        const Vec3 at(-250.0f, -150.0f, 0.0f);
        const float size = YolkEgg::whiteSize(0.5f);
        const Vec3 scale(size, size, size);
        egg->set(nullptr, &at, nullptr, &scale);
        egg->_yolkSprite.set(nullptr, &at, nullptr, nullptr);
        egg->_yolkSprite.color = YolkEgg::yolkTint(0.5f);
        scene->addLast(egg);
    }

    // The hen in its fifth stage: the cracks half opaque.
    void addHen() {
        auto* hen = new BossMotherHen;
        const Vec3 at(0.0f, -100.0f, 0.0f);
        hen->set(nullptr, &at, nullptr, nullptr);
        hen->_overlaySprite.set(nullptr, &at, nullptr, nullptr);
        hen->_overlaySprite.color.a = uint8_t(BossMotherHen::overlayAlpha(4));
        scene->addLast(hen);
    }

    void addSphereShip() {
        auto* ship = new BossSphereShip;
        const Vec3 at(260.0f, -150.0f, 0.0f);
        const Vec3 turn(0.0f, 0.0f, 0.4f);
        ship->set(nullptr, &at, &turn, nullptr);
        scene->addLast(ship);
    }

    // The share of the world rectangle's pixels that differ from the
    // background, whatever the window's size.
    float coverage(const MemoryImageFile& picture, Vec3 centre, float width, float height) {
        const float pixelsPerUnit = float(picture.width) / 800.0f;
        const float area = width * height * pixelsPerUnit * pixelsPerUnit;
        return float(differingPixels(picture, centre, width, height, kBackground)) / area;
    }

    Vec3 gunPlaces[BossYolkStar::RAYGUNS];
};

TEST_F(YolkHenSphereWindow, ShowsTheStarItsGunsTheEggTheHenAndTheSphereShip) {
    addStar();
    addEgg();
    addHen();
    addSphereShip();
    scene->draw();
    std::unique_ptr<MemoryImageFile> picture = readPixels();
    EXPECT_TRUE(PngFile::save(*picture, inBuildFolder("yolk-hen-sphere.png")));
    // The star's surface fills the top of the view in the middle, down to
    // where its hit circle ends.
    EXPECT_GT(coverage(*picture, Vec3(0.0f, 220.0f, 0.0f), 200.0f, 140.0f), 0.6f);
    for (const Vec3& gun : gunPlaces) {
        EXPECT_GT(gun.y, 0.0f);
        EXPECT_LT(gun.y, 300.0f);
        // The barrel points down from the mount.
        EXPECT_GT(coverage(*picture, Vec3(gun.x, gun.y - 60.0f, 0.0f), 30.0f, 80.0f), 0.3f);
    }
    EXPECT_GT(coverage(*picture, Vec3(-250.0f, -150.0f, 0.0f), 200.0f, 200.0f), 0.4f);
    EXPECT_GT(coverage(*picture, Vec3(0.0f, -100.0f, 0.0f), 160.0f, 160.0f), 0.4f);
    EXPECT_GT(coverage(*picture, Vec3(260.0f, -150.0f, 0.0f), 120.0f, 120.0f), 0.4f);
}

}  // namespace
