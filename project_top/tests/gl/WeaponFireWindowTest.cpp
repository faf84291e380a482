#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "campaign/GameController.h"
#include "campaign/MyRootObject.h"
#include "campaign/PlayerInfo.h"
#include "core/RuntimeClassManager.h"
#include "gfx/Context.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Skin.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "players/Weapon.h"
#include "support/InstalledService.h"
#include "support/LoadedGameWindow.h"
#include "support/PngFile.h"
#include "weapons/BulletBeam.h"
#include "weapons/BulletLaserCannon.h"

namespace {

const char* const kWeaponNames[WEAPON_TYPE_COUNT] = {"ion",       "neutron", "laser", "vulcan",
                                                     "lightning", "plasma",  "poker"};

// The program's art loaded as at start-up and a client's game controller
// with one player without a ship, so the weapons' beams and rays start at
// their offsets from the field's centre. Each weapon fires as a client copy
// runs its calls' bodies, a chicken above it as the target of the beams and
// rays, and the play-field layers are drawn over a plain background.
class WeaponFireWindow : public LoadedGameWindow {
protected:
    static constexpr UColor kBackground{24, 24, 40, 255};
    static inline const Vec3 kTarget{0.0f, 170.0f, 0.0f};

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LoadedGameWindow::SetUp());
        loadEverything();
        Jex& jex = engine.engine();
        installedNetwork.emplace(jex._network, network);
        RuntimeClassManager::getInstance()->buildIndex();
        role = std::make_unique<NetRole>(false);
        THEROLE = role.get();
        role->bExecutesOnServer = true;
        role->bExecutesOnClient = true;
        auto* root = new MyRootObject;
        role->registerObject(root, 1);
        controller = new GameController;
        role->registerObject(controller, 0);
        controller->construct();
        root->addChild(controller);
        root->gameController = controller;
        root->playerInfoList = new JexBase;
        role->registerObject(root->playerInfoList, 0);
        root->addChild(root->playerInfoList);
        player = new PlayerInfo;
        role->registerObject(player, 0);
        root->playerInfoList->addChild(player);
        target = new GameObject;
        role->registerObject(target, 0);
        target->set(static_cast<Skin*>(resources.find("chickenBody:0", true)), &kTarget, nullptr,
                    nullptr);
        controller->waveLayer->netAddChild(target);
        target->addHitCircle(0.0f, 0.0f, 24.0f);
        target->registerHitCircles(&controller->enemyCircles);
        scene = std::make_unique<Context>();
        scene->_clearColour = kBackground;
    }

    void TearDown() override {
        scene.reset();
        if (weapon) weapon->release();
        THEROLE = nullptr;
        role.reset();
        installedNetwork.reset();
        LoadedGameWindow::TearDown();
    }

    // A fresh weapon of the type at the level, its old shots and effects gone.
    void arm(int type, int level) {
        if (weapon) weapon->release();
        for (JexBase* layer : {controller->playerShotLayer, controller->midEffectLayer,
                               controller->topEffectLayer}) {
            layer->releaseChildren();
        }
        weapon = Weapon::createByType(type);
        role->registerObject(weapon, 0);
        weapon->setOwner(player);
        weapon->setPowerLevel(level);
    }

    // One shot as a client shows it: projectiles from below the field's
    // centre, rays flashing up to what they strike, beams switched on and
    // locked where the server would lock them. Then a few frames pass.
    void fire() {
        weapon->local_fire(0.0f, -200.0f, 0.0f);
        for (BasicLink* node = weapon->_firstChild; node; node = node->_next) {
            if (auto* ray = dynamic_cast<BulletLaserCannon*>(node)) {
                float length = 600.0f;
                float angle = 0.0f;
                const bool bHit = ray->nearestTouched(ray->origin(), length, angle) != nullptr;
                ray->local_setImpact(bHit, length, angle);
            } else if (auto* beam = dynamic_cast<BulletBeam*>(node)) {
                beam->local_setFiring(true);
                if (HitCircle* circle = beam->nearestInCone(beam->origin())) {
                    beam->local_setLockedTarget(circle);
                }
            }
        }
        for (int i = 0; i < 3; ++i) {
            const double t = 0.05 * (i + 1);
            weapon->tick(t, 0.05);
            controller->playerShotLayer->tick(t, 0.05);
        }
    }

    // The target, the shots, the weapon's beams and the effects over the
    // plain background.
    std::unique_ptr<MemoryImageFile> picture() {
        std::vector<JexBase*> shown = {target, controller->playerShotLayer, weapon,
                                       controller->midEffectLayer, controller->topEffectLayer};
        std::vector<JexBase*> parents;
        for (JexBase* node : shown) {
            parents.push_back(static_cast<JexBase*>(node->_parent));
            if (node->_parent) node->_parent->unlinkChild(node);
            scene->addLast(node);
        }
        scene->draw();
        for (size_t i = 0; i < shown.size(); ++i) {
            scene->unlinkChild(shown[i]);
            if (parents[i]) parents[i]->addLast(shown[i]);
        }
        return readPixels();
    }

    JexNetwork network;
    std::optional<InstalledService<JexNetwork>> installedNetwork;
    std::unique_ptr<NetRole> role;
    GameController* controller = nullptr;
    PlayerInfo* player = nullptr;
    GameObject* target = nullptr;
    Weapon* weapon = nullptr;
    std::unique_ptr<Context> scene;
};

// Every weapon at levels 0, 10 and 20: something is drawn between the
// muzzle and the target, and the pictures are saved for a look.
TEST_F(WeaponFireWindow, EveryWeaponFiresAtLevelsZeroTenAndTwenty) {
    for (int type = 0; type < WEAPON_TYPE_COUNT; ++type) {
        for (int level : {0, 10, 20}) {
            SCOPED_TRACE(testing::Message() << kWeaponNames[type] << " " << level);
            arm(type, level);
            fire();
            std::unique_ptr<MemoryImageFile> shot = picture();
            const std::string name =
                std::string("weapon-") + kWeaponNames[type] + "-" + std::to_string(level) + ".png";
            EXPECT_TRUE(PngFile::save(*shot, inBuildFolder(name.c_str())));
            EXPECT_GT(differingPixels(*shot, Vec3(0.0f, -30.0f, 0.0f), 160.0f, 320.0f, kBackground),
                      12);
        }
    }
}

// With the game's debug bit each beam also shows its lock-on cone: the right beam
// of the top level leans right, so its cone covers a place right of the
// target where no beam is drawn.
TEST_F(WeaponFireWindow, DebugBitShowsTheBeamsLockOnCones) {
    arm(LIGHTNING_FRIER, 20);
    fire();
    const Vec3 besideTarget(50.0f, 260.0f, 0.0f);
    EXPECT_EQ(0, differingPixels(*picture(), besideTarget, 16.0f, 16.0f, kBackground));
    Jex& jex = engine.engine();
    const int32_t savedLevel = jex.debugLevel;
    jex.debugLevel |= DEBUG_GAME;
    std::unique_ptr<MemoryImageFile> withCones = picture();
    jex.debugLevel = savedLevel;
    EXPECT_TRUE(PngFile::save(*withCones, inBuildFolder("weapon-lightning-20-cones.png")));
    EXPECT_GT(differingPixels(*withCones, besideTarget, 16.0f, 16.0f, kBackground), 50);
}

}  // namespace
