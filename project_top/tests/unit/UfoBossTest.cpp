#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bosses/BossUfo1.h"
#include "bosses/BossUfo2.h"
#include "bosses/BossUfo3.h"
#include "bosses/BossUfo4.h"
#include "bosses/GunTurretBeam.h"
#include "bosses/GunTurretBolt.h"
#include "bosses/GunTurretEgg.h"
#include "bosses/GunTurretZap.h"
#include "core/MathConstants.h"
#include "effects/ParticleBurst.h"
#include "enemies/BulletPurpleBolt.h"
#include "enemies/BulletTaperBeam.h"
#include "enemies/BulletThickLaser.h"
#include "enemies/Egg.h"
#include "players/PlayerObject.h"
#include "shapes/CurvedQuadStrip.h"
#include "shell/Global.h"
#include "support/BossSession.h"
#include "world/AnimatorSequence.h"

namespace {

class UfoBossTest : public BossSession {
protected:
    template <class T>
    T* makeUfo() {
        return buildInWave<T>([](T& boss) { boss.construct(); });
    }

    static std::vector<GunTurret*> turretsOf(const BossUfo* boss) {
        std::vector<GunTurret*> turrets;
        for (BasicLink* node = boss->_firstChild; node; node = node->_next) {
            if (auto* turret = dynamic_cast<GunTurret*>(static_cast<JexBase*>(node)))
                turrets.push_back(turret);
        }
        return turrets;
    }

    // The projectiles in the server's enemy-shot layer, by kind, added to
    // the UIDs seen so far.
    void noteShots(std::map<std::string, std::set<int>>& seen) const {
        for (BasicLink* node = controller()->enemyShotLayer->_firstChild; node;
             node = node->_next) {
            auto* shot = static_cast<JexBase*>(node);
            std::string kind = "other";
            if (dynamic_cast<Egg*>(shot)) kind = "egg";
            if (dynamic_cast<BulletThickLaser*>(shot)) kind = "laser";
            if (dynamic_cast<BulletPurpleBolt*>(shot)) kind = "bolt";
            if (dynamic_cast<BulletTaperBeamRed*>(shot)) kind = "beam";
            seen[kind].insert(shot->objectUID);
        }
    }

    // Runs the boss to the end of its first attack phase: the volleys
    // counted and the shots of each kind fired in it.
    std::map<std::string, int> firstPhase(BossUfo* boss, int& volleys) {
        std::map<std::string, std::set<int>> seen;
        bool attacking = false;
        for (int i = 0; i < 400; ++i) {
            frame();
            noteShots(seen);
            if (boss->state == BossUfo::UFO_AIM) attacking = true;
            if (attacking && boss->state == BossUfo::UFO_MOVE) break;
            volleys = boss->_volley;
        }
        std::map<std::string, int> counts;
        for (const auto& [kind, uids] : seen) counts[kind] = int(uids.size());
        return counts;
    }

    PlayerObject* ship() const { return player()->ship(); }
};

// Health and points are fixed per variant, the points of the kill scaled by
// difficulty; each variant carries its own turrets.
TEST_F(UfoBossTest, VariantsSetHealthPointsAndTurrets) {
    struct Case {
        const char* name;
        std::function<BossUfo*()> make;
        int health, points;
        std::vector<std::string> turrets;
    };
    const Case cases[] = {
        {"first", [&] { return makeUfo<BossUfo1>(); }, 20000, 25000, {"zap", "zap", "beam"}},
        {"second",
         [&] { return makeUfo<BossUfo2>(); },
         80000,
         100000,
         {"egg", "egg", "egg", "egg"}},
        {"third",
         [&] { return makeUfo<BossUfo3>(); },
         140000,
         250000,
         {"bolt", "bolt", "bolt", "bolt", "beam"}},
        {"fourth",
         [&] { return makeUfo<BossUfo4>(); },
         180000,
         500000,
         {"egg", "egg", "zap", "zap", "beam", "beam"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BossUfo* boss = c.make();
        frame();
        for (const BossUfo* copy : {boss, mirror<BossUfo>(*client, boss)}) {
            ASSERT_NE(nullptr, copy);
            EXPECT_EQ(c.health, copy->_health);
            std::vector<std::string> kinds;
            for (const GunTurret* turret : turretsOf(copy)) {
                if (dynamic_cast<const GunTurretZap*>(turret)) kinds.push_back("zap");
                if (dynamic_cast<const GunTurretBeam*>(turret)) kinds.push_back("beam");
                if (dynamic_cast<const GunTurretEgg*>(turret)) kinds.push_back("egg");
                if (dynamic_cast<const GunTurretBolt*>(turret)) kinds.push_back("bolt");
            }
            EXPECT_EQ(c.turrets, kinds);
        }
        for (int difficulty = 0; difficulty <= 2; ++difficulty) {
            controller()->difficulty = difficulty;
            as(server.get(), [&] {
                EXPECT_EQ(c.points * GameObject::kPointFactors[difficulty], boss->calcPoints());
            });
        }
        controller()->difficulty = 0;
        as(server.get(), [&] { boss->die(nullptr); });
        frames(2);
    }
}

// The turrets count as spawned but have no health: hits on them do nothing.
// The boss takes a quarter more from damage types 4, 8 and 16.
TEST_F(UfoBossTest, TurretsTakeNoDamageAndTheBodyIsWeakToThreeTypes) {
    const int spawnedBefore = controller()->waveStats.enemiesSpawned.get();
    BossUfo1* boss = makeUfo<BossUfo1>();
    TestGun* gun = makeGun();
    frame();
    EXPECT_EQ(spawnedBefore + 4, controller()->waveStats.enemiesSpawned.get());
    EXPECT_EQ(spawnedBefore + 4, controllerOf(*client)->waveStats.enemiesSpawned.get());
    for (GunTurret* turret : turretsOf(boss)) {
        shoot(gun, turret, 5000, 4);
        frame();
        EXPECT_EQ(0, turret->_health);
        EXPECT_FALSE(turret->bDead);
        EXPECT_EQ(20000, boss->_health);
    }
    struct Case {
        int type, damage;
    };
    for (const Case& c : {Case{1, 100}, Case{2, 100}, Case{4, 125}, Case{8, 125}, Case{16, 125}}) {
        SCOPED_TRACE(c.type);
        const int before = boss->_health;
        shoot(gun, boss, 100, c.type);
        frame();
        EXPECT_EQ(before - c.damage, boss->_health);
        EXPECT_EQ(boss->_health, mirror<BossUfo1>(*client, boss)->_health);
    }
}

// The first flight starts above the view and reaches 0.3 H at its middle
// point; every turret sweeps to the bottom edge on its side, one mounted at
// x = 0 counting as a right-hand one.
TEST_F(UfoBossTest, FlightsStartAboveTheViewAndTurretsSweepToTheirSideOfTheBottom) {
    BossUfo1* boss = makeUfo<BossUfo1>();
    frame();
    EXPECT_NEAR(600.0f, boss->position.y, 1.0f);
    while (boss->state != BossUfo::UFO_MOVE) frame();
    const std::vector<GunTurret*> turrets = turretsOf(boss);
    ASSERT_EQ(3u, turrets.size());
    for (GunTurret* turret : turrets) {
        const float mountX = turret->_motion->_relOutputPos.x;
        SCOPED_TRACE(mountX);
        EXPECT_FLOAT_EQ(-300.0f, turret->_targetLocation.y);
        if (mountX < 0.0f) {
            EXPECT_LT(turret->_targetLocation.x, 0.0f);
        } else {
            EXPECT_GE(turret->_targetLocation.x, 0.0f);
        }
        EXPECT_FLOAT_EQ(0.25f, turret->_aimHeading.speed);
    }
    while (boss->state != BossUfo::UFO_AIM) frame();
    EXPECT_GE(boss->position.y, 0.25f * 600.0f - 1.0f);
    EXPECT_LT(boss->position.y, 0.375f * 600.0f + 1.0f);
    BossUfo1* copy = mirror<BossUfo1>(*client, boss);
    EXPECT_NEAR(boss->position.x, copy->position.x, 1.0f);
    EXPECT_NEAR(boss->position.y, copy->position.y, 1.0f);
}

// Each variant fires its volleys per phase and the shots they hold, then
// flies again.
TEST_F(UfoBossTest, EachPhaseFiresTheVariantsVolleys) {
    struct Case {
        const char* name;
        std::function<BossUfo*()> make;
        int volleys;
        std::map<std::string, int> shots;
    };
    const Case cases[] = {
        {"first", [&] { return makeUfo<BossUfo1>(); }, 3, {{"beam", 2}, {"laser", 6}}},
        {"second", [&] { return makeUfo<BossUfo2>(); }, 4, {{"egg", 16}}},
        {"third", [&] { return makeUfo<BossUfo3>(); }, 3, {{"beam", 1}, {"bolt", 12}}},
        {"fourth", [&] { return makeUfo<BossUfo4>(); }, 8, {{"beam", 2}, {"laser", 2}, {"egg", 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BossUfo* boss = c.make();
        int volleys = 0;
        EXPECT_EQ(c.shots, firstPhase(boss, volleys));
        EXPECT_EQ(c.volleys, volleys);
        EXPECT_EQ(BossUfo::UFO_MOVE, boss->state);
        as(server.get(), [&] {
            controller()->enemyShotLayer->netReleaseChildren();
            boss->die(nullptr);
        });
        frames(2);
    }
}

// The egg turrets aim at the ship, spread by 50 and 100 units per volley
// already fired; the client's copies aim where the server's do.
TEST_F(UfoBossTest, EggTurretsSpreadTheirAimsWithEachVolley) {
    ASSERT_NE(nullptr, ship());
    BossUfo2* boss = makeUfo<BossUfo2>();
    std::set<int> checked;
    for (int i = 0; i < 400 && checked.size() < 4; ++i) {
        frame();
        const bool aimed = boss->state == BossUfo::UFO_AIM || boss->state == BossUfo::UFO_REAIM;
        if (!aimed || !checked.insert(boss->_volley).second) continue;
        SCOPED_TRACE(boss->_volley);
        const Vec3 s = ship()->position;
        const float n = float(boss->_volley);
        const std::pair<GunTurret*, float> aims[] = {
            {boss->_eggTurretOuterLeft.get(), -100.0f * n},
            {boss->_eggTurretLeft.get(), -50.0f * n},
            {boss->_eggTurretRight.get(), 50.0f * n},
            {boss->_eggTurretOuterRight.get(), 100.0f * n}};
        for (const auto& [turret, offset] : aims) {
            EXPECT_NEAR(s.x + offset, turret->_targetLocation.x, 1.0f);
            EXPECT_NEAR(s.y, turret->_targetLocation.y, 1.0f);
        }
    }
    EXPECT_EQ((std::set<int>{0, 1, 2, 3}), checked);
    frame();
    for (GunTurret* turret : turretsOf(boss)) {
        const auto* copy = mirror<GunTurret>(*client, turret);
        ASSERT_NE(nullptr, copy);
        EXPECT_NEAR(turret->_targetLocation.x, copy->_targetLocation.x, 0.5f);
        EXPECT_NEAR(turret->_targetLocation.y, copy->_targetLocation.y, 0.5f);
    }
}

// The beam sweeps from x = −0.4 W to x = 0.4 W along the bottom edge within
// a phase, the second sweep a quarter as fast as a re-aim; the zaps follow the ship.
// With the ship gone the zaps keep their bottom-edge aims and the beam
// still sweeps.
TEST_F(UfoBossTest, BeamSweepsTheBottomEdgeAndZapsFollowTheShipWhileThereIsOne) {
    for (bool shipGone : {false, true}) {
        SCOPED_TRACE(shipGone ? "ship gone" : "ship there");
        BossUfo1* boss = makeUfo<BossUfo1>();
        if (shipGone) player()->_playerObject.set(nullptr);
        while (boss->state != BossUfo::UFO_FIRE) frame();
        GunTurret* beam = boss->_beamTurret.get();
        EXPECT_FLOAT_EQ(-320.0f, beam->_targetLocation.x);
        EXPECT_FLOAT_EQ(-300.0f, beam->_targetLocation.y);
        for (GunTurret* zap : {boss->_zapTurretLeft.get(), boss->_zapTurretRight.get()}) {
            if (shipGone) {
                EXPECT_FLOAT_EQ(-300.0f, zap->_targetLocation.y);
            } else {
                EXPECT_NEAR(ship()->position.x, zap->_targetLocation.x, 1.0f);
                EXPECT_NEAR(ship()->position.y, zap->_targetLocation.y, 1.0f);
            }
        }
        while (boss->state != BossUfo::UFO_REAIM || boss->_volley != 1) frame();
        frame();
        EXPECT_FLOAT_EQ(320.0f, beam->_targetLocation.x);
        EXPECT_FLOAT_EQ(0.75f, beam->_aimHeading.speed);
        as(server.get(), [&] { boss->die(nullptr); });
        frames(2);
    }
}

// An aim at the mount point itself turns the head to 0; a second aim eases
// from wherever bend and heading have got to, and the bend never exceeds
// half a turn.
TEST_F(UfoBossTest, TurretAimsEaseOnFromWhereTheyAreWithinHalfATurn) {
    BossUfo1* boss = makeUfo<BossUfo1>();
    frame();
    GunTurret* turret = boss->_zapTurretLeft.get();
    const Vec3 mount = turret->_motion->_outputPos;
    as(server.get(), [&] { turret->aimAt(mount.x, mount.y, 0.0f, 1.0f); });
    EXPECT_FLOAT_EQ(0.0f, turret->_aimHeading.to);
    EXPECT_NEAR(Global::angleDifference(turret->_refRotation, 0.0f), turret->_armBend.to, 1e-5f);
    frames(6);
    const float bend = turret->_armBend.value;
    const float heading = turret->_aimHeading.value;
    as(server.get(), [&] { turret->aimAt(mount.x + 300.0f, mount.y - 10.0f, 0.0f, 2.0f); });
    EXPECT_FLOAT_EQ(bend, turret->_armBend.from);
    EXPECT_FLOAT_EQ(heading, turret->_aimHeading.from);
    EXPECT_FLOAT_EQ(2.0f, turret->_armBend.speed);
    EXPECT_LE(std::fabs(turret->_armBend.to), kPi);
    frame();
    const auto* copy = mirror<GunTurret>(*client, turret);
    EXPECT_NEAR(turret->_targetLocation.x, copy->_targetLocation.x, 0.5f);
}

// At the lowest detail the arms have 8 sections instead of 16 and the zap
// turret's shot comes without sparks.
TEST_F(UfoBossTest, LowDetailHalvesTheArmsAndDropsTheZapSparks) {
    for (int detail : {0, 1}) {
        SCOPED_TRACE(detail);
        GLOBAL->_settings.detail = detail;
        BossUfo1* boss = makeUfo<BossUfo1>();
        frame();
        GunTurret* zap = boss->_zapTurretRight.get();
        const auto* copy = mirror<GunTurret>(*client, zap);
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(detail > 0 ? 16 : 8, static_cast<CurvedQuadStrip*>(copy->_arm.skin)->_pairs);
        JexBase* effects = controllerOf(*client)->topEffectLayer;
        effects->releaseChildren();
        as(server.get(), [&] { zap->fire(zap->position.x, zap->position.y, 0.0f, -kPi / 2); });
        frame();
        int sparks = 0;
        for (BasicLink* node = effects->_firstChild; node; node = node->_next) {
            if (dynamic_cast<ParticleBurst*>(static_cast<JexBase*>(node))) ++sparks;
        }
        EXPECT_EQ(detail > 0 ? 1 : 0, sparks);
        as(server.get(), [&] { boss->die(nullptr); });
        frames(2);
    }
}

// The death clears every enemy shot on every peer, releases the turrets
// with the boss, scores and counts the boss once as killed.
TEST_F(UfoBossTest, DeathClearsEveryShotAndTakesTheTurretsAlong) {
    BossUfo2* boss = makeUfo<BossUfo2>();
    TestGun* gun = makeGun();
    std::vector<int> uids{boss->objectUID};
    for (GunTurret* turret : turretsOf(boss)) uids.push_back(turret->objectUID);
    while (boss->_volley < 2) frame();
    ASSERT_NE(nullptr, controllerOf(*client)->enemyShotLayer->_firstChild);
    const int killsBefore = controller()->waveStats.enemiesKilled.get();
    shoot(gun, boss, 80000);
    frames(2);
    for (const NetRole* role :
         {static_cast<NetRole*>(server.get()), static_cast<NetRole*>(client)}) {
        EXPECT_EQ(nullptr, controllerOf(*role)->enemyShotLayer->_firstChild);
        for (int uid : uids) EXPECT_EQ(nullptr, role->tryFindObject(uid));
        EXPECT_EQ(killsBefore + 1, controllerOf(*role)->waveStats.enemiesKilled.get());
        EXPECT_EQ(100000, playerOf(*role)->_score.get());
    }
}

}  // namespace
