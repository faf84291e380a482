/*
 * Draws ten boss pictures, one after another, saves each as a PNG in the build folder and checks
 * that enough pixels differ from the background. For each name the test makes a new scene,
 * addPicture builds the matching boss through the chicken, clothed or saucer helper, and hang adds
 * turrets to a saucer. The poses are set by hand and ticked with zero time, so no game has to run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "bosses/BossChicken1.h"
#include "bosses/BossChicken3.h"
#include "bosses/BossChickenClothed1.h"
#include "bosses/BossChickenClothed3.h"
#include "bosses/BossUfo1.h"
#include "bosses/BossUfo2.h"
#include "bosses/BossUfo3.h"
#include "bosses/BossUfo4.h"
#include "bosses/GunTurretBeam.h"
#include "bosses/GunTurretBolt.h"
#include "bosses/GunTurretEgg.h"
#include "bosses/GunTurretZap.h"
#include "core/MathConstants.h"
#include "files/ResourceManager.h"
#include "gfx/Context.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Texture.h"
#include "shapes/CurvedQuadStrip.h"
#include "shell/Global.h"
#include "support/LoadedGameWindow.h"
#include "support/PngFile.h"

namespace {

// The program's resources loaded as at start-up and a window to draw one
// boss at a time, posed as a client copy shows it, without a game around it.
class BossWindow : public LoadedSceneWindow {
protected:
    static constexpr UColor kBackground{40, 40, 56, 255};
    // The ships' line the turrets aim at in these pictures.
    static inline const Vec3 kTarget{120.0f, -260.0f, 0.0f};

    BossWindow() : LoadedSceneWindow(kBackground) {}

    // A chicken boss at the centre with its wings half raised.
    template <class T>
    T* chicken(float wingBend) {
        auto* boss = new T;
        boss->_basePosition = Vec3(0.0f, 20.0f, 0.0f);
        // The bend is set after this tick, and updateVisuals comes after both, so the visuals are
        // updated with the wings already posed.
        boss->tick(0.0, 0.0);
        for (int wing = 0; wing < 2; ++wing) boss->wingStrip(wing)->setBend(wingBend);
        boss->updateVisuals();
        scene->addLast(boss);
        return boss;
    }

    template <class T>
    T* clothed(int stage) {
        // chicken has already ticked and updated the boss by the time the stage is set, so
        // updateClothes has to be called for the new stage.
        T* boss = chicken<T>(0.3f);
        boss->_bossStage = stage;
        boss->updateClothes();
        return boss;
    }

    // A turret of the kind hanging from the saucer at the mount, its arm
    // bent and its head turned towards the target.
    template <class T>
    void hang(BossUfo* ufo, float x, float y, float armDirection, bool bLong) {
        auto* turret = new T;
        turret->_refRotation = armDirection;
        turret->_bLong = bLong;
        turret->makeArm();
        // The mount is relative to the saucer but the position is not: with the saucer at (0, 60),
        // the mount (-20, -20) puts the turret at (-20, 40). The aim is measured from this
        // position, so it must be set first; here it is atan2(-300, 140), about -65 degrees.
        turret->position = Vec3(ufo->position.x + x, ufo->position.y + y, 0.0f);
        const float aim =
            std::atan2(kTarget.y - turret->position.y, kTarget.x - turret->position.x);
        turret->_targetLocation = kTarget;
        // The bend is the turn between the arm's direction and the aim, while the head takes the
        // aim itself as an absolute heading.
        turret->_armBend.setValue(Global::angleDifference(armDirection, aim));
        turret->_aimHeading.setValue(aim);
        turret->tick(0.0, 0.0);
        ufo->addLast(turret);
    }

    template <class T>
    T* saucer() {
        auto* ufo = new T;
        const Vec3 at(0.0f, 60.0f, 0.0f);
        // The saucer needs its place before hang is called, which adds the mounts to it.
        ufo->set(nullptr, &at, nullptr, nullptr);
        auto* frames = static_cast<Texture*>(resources.find("bossUfo", true));
        // The cast is unchecked: the resource must be a texture with at least two skins, as the
        // body takes the second.
        ufo->_bodySprite.set(frames->skins[1].get(), &at, nullptr, nullptr);
        scene->addLast(ufo);
        return ufo;
    }

    // A name that matches no branch adds nothing, which the test catches by the scene's missing
    // first child. A new picture needs its name both here and in the test's list.
    void addPicture(const std::string& name) {
        if (name == "chicken1") chicken<BossChicken1>(0.4f);
        if (name == "chicken3") chicken<BossChicken3>(-0.3f);
        if (name == "clothed-stage0") clothed<BossChickenClothed1>(0);
        if (name == "clothed-stage7") clothed<BossChickenClothed1>(7);
        if (name == "clothed-stage9") clothed<BossChickenClothed3>(9);
        if (name == "clothed-stage11") clothed<BossChickenClothed3>(11);
        if (name == "ufo1") {
            BossUfo* ufo = saucer<BossUfo1>();
            // Arm directions are in radians with y upwards, so 5 * kPi / 4 points down and to the
            // left, 7 * kPi / 4 down and to the right, and kPi / 2 straight up.
            hang<GunTurretZap>(ufo, -20.0f, -20.0f, 5 * kPi / 4, false);
            hang<GunTurretZap>(ufo, 20.0f, -20.0f, 7 * kPi / 4, false);
            hang<GunTurretBeam>(ufo, 0.0f, 0.0f, kPi / 2, true);
        }
        if (name == "ufo2") {
            BossUfo* ufo = saucer<BossUfo2>();
            hang<GunTurretEgg>(ufo, -20.0f, -20.0f, 5 * kPi / 4, false);
            hang<GunTurretEgg>(ufo, 20.0f, -20.0f, 7 * kPi / 4, false);
            hang<GunTurretEgg>(ufo, -40.0f, 0.0f, 3 * kPi / 4, false);
            hang<GunTurretEgg>(ufo, 40.0f, 0.0f, kPi / 4, false);
        }
        if (name == "ufo3") {
            BossUfo* ufo = saucer<BossUfo3>();
            hang<GunTurretBolt>(ufo, -20.0f, -20.0f, 5 * kPi / 4, false);
            hang<GunTurretBolt>(ufo, 20.0f, -20.0f, 7 * kPi / 4, false);
            hang<GunTurretBolt>(ufo, -40.0f, 0.0f, 3 * kPi / 4, false);
            hang<GunTurretBolt>(ufo, 40.0f, 0.0f, kPi / 4, false);
            hang<GunTurretBeam>(ufo, 0.0f, 10.0f, kPi / 2, true);
        }
        if (name == "ufo4") {
            BossUfo* ufo = saucer<BossUfo4>();
            hang<GunTurretEgg>(ufo, -20.0f, -20.0f, 5 * kPi / 4, false);
            hang<GunTurretEgg>(ufo, 20.0f, -20.0f, 7 * kPi / 4, false);
            hang<GunTurretZap>(ufo, -40.0f, 0.0f, 3 * kPi / 4, true);
            hang<GunTurretZap>(ufo, 40.0f, 0.0f, kPi / 4, true);
            hang<GunTurretBeam>(ufo, -10.0f, 10.0f, kPi / 2, true);
            hang<GunTurretBeam>(ufo, 10.0f, 10.0f, kPi / 2, true);
        }
    }
};

TEST_F(BossWindow, DrawsEachBoss) {
    for (const char* name : {"chicken1", "chicken3", "clothed-stage0", "clothed-stage7",
                             "clothed-stage9", "clothed-stage11", "ufo1", "ufo2", "ufo3", "ufo4"}) {
        SCOPED_TRACE(name);
        // A new scene for each name keeps the previous boss out of the picture; its clear colour
        // must be set again, since the pixel count compares against it.
        scene = std::make_unique<Context>();
        scene->_clearColour = kBackground;
        addPicture(name);
        // An empty scene ends the whole test here, leaving the remaining names undrawn.
        ASSERT_NE(nullptr, scene->_firstChild);
        scene->draw();
        std::unique_ptr<MemoryImageFile> picture = readPixels();
        EXPECT_TRUE(
            PngFile::save(*picture, inBuildFolder(("boss-" + std::string(name) + ".png").c_str())));
        // The area spans x from -150 to 150 and y from -80 to 120, around the chickens' base
        // position. The picture is saved before this check, so it is there to look at when the
        // count falls short.
        EXPECT_GT(differingPixels(*picture, Vec3(0.0f, 20.0f, 0.0f), 300.0f, 200.0f, kBackground),
                  5000);
    }
}

}  // namespace
