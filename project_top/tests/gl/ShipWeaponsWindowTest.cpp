#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/MathConstants.h"
#include "gfx/Context.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Skin.h"
#include "gfx/Texture.h"
#include "players/EnergyOrbiter.h"
#include "players/FryingPanOrbiter.h"
#include "support/LoadedGameWindow.h"
#include "support/PngFile.h"
#include "weapons/SuperMissile.h"

namespace {

constexpr float kOrbit = 70.0f;
const Vec3 kShip(-120.0f, -100.0f, 0.0f);

// The program's art loaded as at start-up, and a ship with its orbiters and
// a missile in flight placed as a client draws them, without a game around
// them.
class ShipWeaponsWindow : public LoadedSceneWindow {
protected:
    static constexpr UColor kBackground{24, 24, 48, 255};

    ShipWeaponsWindow() : LoadedSceneWindow(kBackground) {}

    static Vec3 onOrbit(float a) {
        return Vec3(kShip.x + kOrbit * std::cos(a), kShip.y + kOrbit * std::sin(a), 0.0f);
    }

    // An orbiter at angle a on the ship's orbit, turned as its tick turns it.
    template <class T>
    T* orbit(T* orbiter, float a, float turn) {
        const Vec3 at = onOrbit(a);
        const Vec3 rotation(0.0f, 0.0f, a + turn);
        orbiter->set(orbiter->skin, &at, &rotation, nullptr);
        scene->addLast(orbiter);
        return orbiter;
    }
};

TEST_F(ShipWeaponsWindow, OrbitersCircleTheShipAndTheMissileTrailsSmoke) {
    Renderable ship;
    ship.set(static_cast<Skin*>(resources.find("spaceship:0", true)), &kShip, nullptr, nullptr);
    scene->addLast(&ship);
    auto* pan = orbit(new FryingPanOrbiter, kPi / 4, -kPi / 2);
    auto* swung = orbit(new FryingPanOrbiter, 1.25f * kPi, -kPi / 2);
    swung->skin = swung->_texture->skins.back().get();
    swung->updateVisuals();
    auto* arc = new EnergyOrbiter;
    arc->_radius = kOrbit;
    arc->bendAlongOrbit();
    orbit(arc, 0.75f * kPi, kPi / 2);

    // The missile on its way to the middle, its trail from the tail backward.
    auto* missile = new SuperMissile;
    const Vec3 from(260.0f, 160.0f, 0.0f);
    const float heading = std::atan2(-from.y, -from.x);
    const Vec3 turn(0.0f, 0.0f, heading);
    missile->set(missile->skin, &from, &turn, nullptr);
    missile->_exhaust._position = Vec3(-13.0f, 0.0f, 0.0f).transform(missile->xform);
    missile->_exhaust._angle = heading + kPi;
    missile->_exhaust._speed = 150.0f;
    for (int i = 0; i < 30; ++i) missile->_exhaust.tick(0.02 * i, 0.02);
    scene->addLast(missile);

    scene->draw();
    scene->removeChild(&ship);
    std::unique_ptr<MemoryImageFile> picture = readPixels();
    EXPECT_TRUE(PngFile::save(*picture, inBuildFolder("ship-orbiters-missile.png")));
    EXPECT_GT(differingPixels(*picture, pan->position, 40, 40, kBackground), 100);
    EXPECT_GT(differingPixels(*picture, swung->position, 40, 40, kBackground), 100);
    EXPECT_GT(differingPixels(*picture, onOrbit(0.75f * kPi), 60, 60, kBackground), 100);
    EXPECT_GT(differingPixels(*picture, from, 30, 30, kBackground), 50);
    // The trail lies behind the missile, away from the middle.
    const Vec3 behind(from.x + 30.0f * std::cos(heading + kPi),
                      from.y + 30.0f * std::sin(heading + kPi), 0.0f);
    EXPECT_GT(differingPixels(*picture, behind, 20, 20, kBackground), 20);
}

}  // namespace
