/*
 * Renders five banked ships with their exhaust flames and one ring, then probes single pixels to
 * see that each part was drawn. SetUp() opens the archive, installs a resource manager and a
 * global object, and registers the few textures needed; the test looks its art up in that same
 * manager. The flames are ticked by hand before the single draw, since no game loop runs here.
 * TearDown() undoes the installation in reverse order.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "core/GameInfo.h"
#include "core/MathConstants.h"
#include "files/ResourceManager.h"
#include "gfx/Context.h"
#include "gfx/JexGraphics.h"
#include "gfx/Quad.h"
#include "gfx/Texture.h"
#include "players/ExhaustSpaceship.h"
#include "players/InvincibilityRing.h"
#include "players/PlayerObject.h"
#include "screens/MenuGlobal.h"
#include "shapes/RingQuad.h"
#include "shell/Global.h"
#include "shell/ResourceManifest.h"
#include "support/InstalledService.h"
#include "support/MenuGlobalWithoutMenu.h"
#include "support/PngFile.h"
#include "support/RunFolderArchives.h"
#include "support/WindowFixture.h"

namespace {

// A window with the ship's art loaded from the run folder's archive, as the
// loader registers it, and the detail on. The picture goes into the build
// folder to be looked at.
class ShipWindow : public WindowFixture {
protected:
    static constexpr UColor kBackground{20, 20, 40, 255};

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WindowFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(RunFolderArchives::link());
        // The archive has to be linked into place and selected before the loop below creates
        // textures from its files.
        files.bUseWad = true;
        files.useWad(GAME_NAME ".dat");
        // Installed before any texture is registered, because the test later searches this very
        // manager for "spaceship" and "ring:0".
        installedResources.emplace(engine.engine()._resourceManager, resources);
        global = new MenuGlobalWithoutMenu();
        global->_resources = std::make_unique<JexBase>();
        GLOBAL = global;
        global->_settings.detail = 1;
        for (const auto& entry : ResourceManifest::textures()) {
            const std::string name = entry.name;
            // Only these six entries of the manifest are loaded; art needed by a new test in this
            // fixture must be added here.
            if (name == "spaceship" || name == "exhaustSpaceship" || name == "circleBlur" ||
                name == "ring" || name == "networkPredictor" || name == "gui-game-speechBubble") {
                global->registerAnimatedTexture(entry.name, new Texture(entry.file, entry.flags));
            }
        }
    }

    void TearDown() override {
        // Also runs when SetUp() stopped early: deleting a null global and resetting an empty
        // optional do nothing. GLOBAL is cleared so that it does not point at the deleted object.
        delete global;
        GLOBAL = nullptr;
        installedResources.reset();
        WindowFixture::TearDown();
    }

    // Takes view units, which pixelX() and pixelY() turn into a column and row; the point must lie
    // inside the picture. Red is in the lowest byte, then green, then blue. The three differences
    // are summed, so (23, 24, 44) is 3 + 4 + 4 = 11 away and still background, while a sum of 12
    // is not.
    bool isBackground(const MemoryImageFile& picture, float x, float y) const {
        const uint32_t pixel =
            picture.pImageData[size_t(pixelY(y)) * size_t(picture.width) + size_t(pixelX(x))];
        const int r = int(pixel & 0xFF);
        const int g = int((pixel >> 8) & 0xFF);
        const int b = int((pixel >> 16) & 0xFF);
        return std::abs(r - kBackground.r) + std::abs(g - kBackground.g) +
                   std::abs(b - kBackground.b) <
               12;
    }

    static std::string inBuildFolder(const char* fileName) {
        return (std::filesystem::path(ZRK_RUN_DIR).parent_path() / fileName).string();
    }

    ResourceManager resources;
    // Declared after resources and so destroyed before it, which means the installation never
    // outlasts the manager it refers to.
    std::optional<InstalledService<ResourceManager>> installedResources;
    MenuGlobalWithoutMenu* global = nullptr;
};

// Five ships banked from full left to full right, each in its player's
// flame colour with the flame and its stream below it, the middle one inside
// its invincibility ring.
TEST_F(ShipWindow, ShipsBankWithTheirFlamesBehindThem) {
    auto* texture = static_cast<Texture*>(resources.find("spaceship", true));
    const int frames = int(texture->skins.size());
    const float banks[5] = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
    std::array<Renderable, 5> ships;
    std::array<ExhaustSpaceship, 5> flames;
    Context scene;
    scene._clearColour = kBackground;
    for (int i = 0; i < 5; ++i) {
        const float x = -300.0f + 150.0f * float(i);
        bool bMirrored = false;
        // bankFrame() also reports through bMirrored whether the frame must be flipped; the flip
        // is done below with an x scale of -1, so one picture can serve both sides.
        const int frame = PlayerObject::bankFrame(banks[i], frames, bMirrored);
        const Vec3 at(x, 0.0f, 0.0f);
        const Vec3 mirror(bMirrored ? -1.0f : 1.0f, 1.0f, 1.0f);
        ships[size_t(i)].set(texture->skins[size_t(frame)].get(), &at, nullptr, &mirror);
        ExhaustSpaceship& flame = flames[size_t(i)];
        flame.rotation.z = kHalfPi;
        // Gives colours 0, 1, 2, 3 and 0 again, so the first and last ships share one.
        flame.colorizeExhaust(i % 4);
        flame.position = Vec3(x, -12.0f, 0.0f);
        // Forty steps of 0.02 s let 0.8 s of stream build up before the draw. The second thrust
        // argument is 1, 1.5, 2, 1 and 1.5 from left to right.
        for (int k = 0; k < 40; ++k) {
            flame.setThrust(ExhaustSpaceship::BASE_WIDTH, 1.0f + 0.5f * float(i % 3));
            flame.tick(k * 0.02, 0.02);
        }
        // The flame goes in before its ship, so that the ship covers the place where they overlap.
        scene.addChild(&flame);
        scene.addChild(&ships[size_t(i)]);
    }
    RingQuad* band = new RingQuad(64);
    band->copyTextureFrom(*static_cast<Quad*>(resources.find("ring:0", true)), 6.0f);
    float first = 0.0f;
    float second = 0.0f;
    // Fills both radii through its reference parameters, for the time 3.0.
    InvincibilityRing::radiiAt(3.0, first, second);
    band->setRadii(first, second);
    Renderable ring;
    // The band comes from new and is not deleted in this function; the flag makes it the ring's to
    // release.
    ring.bOwnsSkin = true;
    ring.bSkipVisibility = true;
    const Vec3 centre(0.0f, 0.0f, 0.0f);
    ring.set(band, &centre, nullptr, nullptr);
    scene.addChild(&ring);
    scene.draw();
    // The ring, ships and flames are local objects, so they are unlinked before the scene is
    // destroyed. The ring, declared after the scene, would even be gone before it.
    scene.removeChild(&ring);
    for (int i = 0; i < 5; ++i) {
        scene.removeChild(&ships[size_t(i)]);
        scene.removeChild(&flames[size_t(i)]);
    }
    const auto picture = readPixels();
    EXPECT_TRUE(PngFile::save(*picture, inBuildFolder("players-ships.png")));
    for (int i = 0; i < 5; ++i) {
        const float x = -300.0f + 150.0f * float(i);
        EXPECT_FALSE(isBackground(*picture, x, 0.0f)) << i;
        // The flame sits at y = -12, so this probe falls 22 units below it, in the stream rather
        // than on the ship's middle.
        EXPECT_FALSE(isBackground(*picture, x, -34.0f)) << i;
    }
    // A point above the first ship must still be bare, which shows that the probes can tell drawn
    // from empty.
    EXPECT_TRUE(isBackground(*picture, -300.0f, 60.0f));
    // The ring's band closes all the way round.
    for (int k = 0; k < 24; ++k) {
        // Probes every 15 degrees at radius 60, from (60, 0) through (0, 60) and on round. The
        // neighbouring ships are centred 150 units away.
        const float angle = float(k) * kTwoPi / 24.0f;
        EXPECT_FALSE(isBackground(*picture, 60.0f * std::cos(angle), 60.0f * std::sin(angle))) << k;
    }
}

}  // namespace
