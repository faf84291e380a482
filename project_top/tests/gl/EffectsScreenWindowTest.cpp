/*
 * Plays a range of visual effects forward to chosen ages, draws them together in one picture and
 * checks that none of the twelve grid cells stays empty. addEffects() builds the effects cell by
 * cell; show() ages each one under a temporary parent and then hands it to the scene, which the
 * test draws once. The pixels read back are saved as a picture to look at and then compared with
 * the background. The check is coarse: it notices an empty cell, not a wrong shape or colour.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "core/MathConstants.h"
#include "effects/DangerZoneStrip.h"
#include "effects/EffectBlackHole.h"
#include "effects/EffectDebris.h"
#include "effects/EffectEggSplat.h"
#include "effects/EffectFeather.h"
#include "effects/EffectFlareBig.h"
#include "effects/EffectFlareSmall.h"
#include "effects/EffectLaser.h"
#include "effects/EffectLaserGreen.h"
#include "effects/EffectLightning.h"
#include "effects/EffectPlasma.h"
#include "effects/EffectRing.h"
#include "effects/EffectSun.h"
#include "effects/ParticleBurst.h"
#include "effects/SafeZoneStrip.h"
#include "files/ResourceManager.h"
#include "gfx/Context.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Skin.h"
#include "support/LoadedGameWindow.h"
#include "support/PngFile.h"

namespace {

// The program's resources loaded as at start-up, over the run folder's
// archives, and a window to draw the effects in.
class EffectsScreenWindow : public LoadedSceneWindow {
protected:
    static constexpr double kFrame = 1.0 / 60;
    // The test screen is a grid of 4 x 3 cells of 200 x 200 units, one effect
    // (or a family of them) per cell.
    static constexpr float kCell = 200.0f;
    // Goes to the base window and is also the reference in drawnIn(). The two must agree, or empty
    // cells would count as drawn.
    static constexpr UColor kBackground{40, 40, 56, 255};

    EffectsScreenWindow() : LoadedSceneWindow(kBackground) {}

    // The centre of a cell, column 0 to 3 from the left, row 0 to 2 from the top.
    static Vec3 cell(int column, int row) {
        // The origin is the middle of the grid, so centres lie at x -300, -100, 100, 300 and y
        // 200, 0, -200; column 3, row 0 gives (300, 200).
        return Vec3((float(column) - 1.5f) * kCell, (1.0f - float(row)) * kCell, 0.0f);
    }

    // Runs the effect to the age in frames, as its layer would, and shows it.
    template <typename Effect>
    Effect* show(Effect* effect, double age) {
        // The loop measures age in seconds: 0.56 gives 34 steps, the last at t = 33/60 = 0.55.
        JexBase holder;
        holder.addLast(effect);
        for (double t = 0; t < age; t += kFrame) {
            holder.tick(time + t, kFrame);
            // Sprites that look at the view were drawn in the frames before.
            holder.draw();
        }
        // The effect has to leave the local holder before that goes out of scope, and before the
        // scene becomes its parent.
        holder.unlinkChild(effect);
        scene->addLast(effect);
        return effect;
    }

    // Pixels of the cell that differ from the background.
    int drawnIn(const MemoryImageFile& picture, int column, int row) const {
        return differingPixels(picture, cell(column, row), kCell, kCell, kBackground);
    }

    void addEffects() {
        // A fixed seed gives effects that draw on std::rand the same numbers in each run, as long
        // as the order of the calls below stays the same.
        std::srand(3);
        Vec3 at = cell(0, 0);
        show(new ParticleBurst(24, at.x - 30, at.y, 0, 50, 100, 0, kTwoPi, 1,
                               UColor(128, 255, 0, 255)),
             0.35);
        show(new ParticleBurst(10, at.x + 20, at.y - 60, 0, 50, 100, 1.5708f, kPi, 1,
                               UColor(64, 255, 0, 255)),
             0.3);
        at = cell(1, 0);
        show(new EffectFlareBig(at.x - 20, at.y + 10, 0, 6), 1.5);
        show(new EffectFlareSmall(at.x + 60, at.y - 60, 0), 0.5);
        at = cell(2, 0);
        show(new EffectRing(at.x, at.y, 0, UColor(0, 192, 255, 255), 120, 0.25, 1.25), 0.56);
        at = cell(3, 0);
        show(new EffectEggSplat(at.x, at.y, 0, 1), 0.3);

        at = cell(0, 1);
        auto* lightning = new EffectLightning();
        auto* plasma = new EffectPlasma();
        const Vec3 lightningAt(at.x - 90, at.y + 40, 0);
        const Vec3 plasmaAt(at.x - 90, at.y - 40, 0);
        const Vec3 thickness(1, 0.5f, 1);
        // Position, thickness and beam are set before show(), because show() already ticks and
        // draws the effect.
        lightning->set(nullptr, &lightningAt, nullptr, &thickness);
        plasma->set(nullptr, &plasmaAt, nullptr, &thickness);
        lightning->setBeam(180, 0.6f, true);
        plasma->setBeam(180, 0, true);
        show(lightning, 0.1);
        show(plasma, 0.1);
        at = cell(1, 1);
        show(new DangerZoneStrip(at.x, at.y, 0, 75), 1.5);
        at = cell(2, 1);
        show(new SafeZoneStrip(at.x, at.y, 0, 75), 1.5);
        at = cell(3, 1);
        // Six feathers share one start point, their angles a sixth of a turn apart: 0, 60, 120
        // degrees and so on.
        for (int i = 0; i < 6; ++i)
            show(new EffectFeather(at.x, at.y + 60, 0, float(i) * kTwoPi / 6, 40), 0.8);

        at = cell(0, 2);
        // Powers 0 to 3 lie 28 units apart, at 60, 32, 4 and -24 from the cell's centre, which
        // leaves -60 free for the green laser.
        for (int power = 0; power < 4; ++power)
            show(new EffectLaser(at.x - 90, at.y + 60 - 28 * float(power), 0, 180, 0, power), 0.05);
        show(new EffectLaserGreen(at.x - 90, at.y - 60, 0, 180, 0, 0), 0.05);
        at = cell(1, 2);
        const char* pieces[] = {"bossClothesCap_0:0", "bossClothesScarf_0:0",
                                "bossClothesBoots_0:0"};
        for (int i = 0; i < 3; ++i) {
            auto* skin = static_cast<Skin*>(resources.find(pieces[i], true));
            show(new EffectDebris(skin, at.x - 50 + 50 * float(i), at.y - 40, 0), 0.2);
        }
        at = cell(2, 2);
        show(new EffectBlackHole(at.x, at.y, 0), 2.5);
        at = cell(3, 2);
        auto* sun = new EffectSun();
        sun->set(nullptr, &at, nullptr, nullptr);
        sun->setScale(0.45f);
        show(sun, 0.1);
    }

    // Base of the tick times in show(). It stays 0, so the clock of each effect starts afresh.
    double time = 0.0;
};

TEST_F(EffectsScreenWindow, DrawsEveryEffectOnATestScreen) {
    addEffects();
    scene->draw();
    std::unique_ptr<MemoryImageFile> picture = readPixels();
    EXPECT_TRUE(PngFile::save(*picture, inBuildFolder("game-effects.png")));
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            // 400 is one percent of the cell's 200 x 200 units. EXPECT rather than ASSERT lets one
            // run report all the empty cells.
            EXPECT_GT(drawnIn(*picture, column, row), 400)
                << "nothing to see in cell " << column << ", " << row;
        }
    }
}

}  // namespace
