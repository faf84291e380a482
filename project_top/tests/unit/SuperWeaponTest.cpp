#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/EffectFlareBig.h"
#include "effects/EffectRing.h"
#include "enemies/Chicken.h"
#include "particles/Explosion.h"
#include "players/PlayerObject.h"
#include "support/EnemySession.h"
#include "weapons/SuperMine.h"
#include "weapons/SuperMissile.h"
#include "weapons/SuperWeaponMissile.h"

namespace {

constexpr int kMineBombs = Profile::UNLOCKABLEALTERNATIVESUPER;
constexpr int kAltFireButton = 1;

// A game whose players' ships fly in play, with what the launcher, the
// missile, the mine and their blasts find by name.
class SuperWeaponSession : public EnemySession {
protected:
    void SetUp() override {
        EnemySession::SetUp();
        textures->addOnce("superMissile", 32, 16, 4);
        textures->addOnce("ring2", 64, 64, 1);
        textures->addOnce("energyPull", 64, 16, 1);
        for (const char* name : {"missileLaunch", "explosionMissile", "superMine"}) {
            sounds.push_back(std::make_unique<Sound>(formatString("%s.ogg", name), false, 1));
            textures->resources.addResource(name, sounds.back().get());
        }
        ship = player()->ship();
        for (int i = 0; i < 100 && ship->state != PlayerObject::SHIP_PLAYING; ++i) frame();
        ASSERT_EQ(PlayerObject::SHIP_PLAYING, ship->state);
    }

    void TearDown() override {
        input()._mouseButtons[kAltFireButton] = 0;
        EnemySession::TearDown();
    }

    std::vector<NetRole*> peers() const {
        std::vector<NetRole*> all{server.get()};
        for (const auto& each : clients) all.push_back(each.get());
        return all;
    }

    SuperWeapon* launcher() const { return static_cast<SuperWeapon*>(ship->_superWeapon.get()); }

    void setMissiles(int count) {
        as(server.get(), [&] { player()->setSuperWeaponCount(count); });
        frames(2);
    }

    // The owner's alternative fire button, held for some frames and let go.
    void pressAltFire(int heldFrames = 5) {
        input()._mouseButtons[kAltFireButton] = 1;
        frames(heldFrames);
        input()._mouseButtons[kAltFireButton] = 0;
        frames(3);
    }

    // A launch from the point, as the server's launcher tells every peer.
    void launchFrom(Vec3 origin) {
        as(server.get(), [&] { launcher()->fire(origin); });
    }

    template <class T>
    static int countIn(const JexBase* layer) {
        int count = 0;
        for (const BasicLink* node = layer->_firstChild; node; node = node->_next) {
            if (!node->isSkipped() && dynamic_cast<const T*>(node)) ++count;
        }
        return count;
    }

    template <class T>
    static T* firstIn(const JexBase* layer) {
        for (BasicLink* node = layer->_firstChild; node; node = node->_next) {
            if (auto* found = dynamic_cast<T*>(node); found && !node->isSkipped()) return found;
        }
        return nullptr;
    }

    static int missilesUsed(const NetRole& role) {
        return rootOf(role)->gameController->waveStats.missilesUsed.get();
    }

    static int projectilesOn(const NetRole& role) {
        const JexBase* shots = rootOf(role)->gameController->playerShotLayer;
        return countIn<SuperMissile>(shots) + countIn<SuperMine>(shots);
    }

    // An enemy shot from a chicken that stays above the field.
    void layEggs(int count) {
        Chicken* hen = buildInWave<Chicken>([](Chicken& c) { c.construct(); });
        frame();
        for (int i = 0; i < count; ++i)
            as(server.get(), [&] { hen->attack(0.0f, 250.0f, 0.0f, 0); });
        frame();
    }

    PlayerObject* ship = nullptr;
};

// ---- the launcher -----------------------------------------------------------------

TEST_F(SuperWeaponSession, APressWithoutMissilesLaunchesNothing) {
    setMissiles(0);
    pressAltFire();
    for (NetRole* peer : peers()) {
        EXPECT_EQ(0, projectilesOn(*peer));
        EXPECT_EQ(0, missilesUsed(*peer));
    }
    EXPECT_EQ(0, player()->_superWeaponCount.get());
}

// Holding the button launches once; each new press one more while missiles
// last; every peer counts each launch once.
TEST_F(SuperWeaponSession, EachPressSpendsOneMissileWhileTheyLast) {
    setMissiles(2);
    pressAltFire(30);
    EXPECT_EQ(1, player()->_superWeaponCount.get());
    for (NetRole* peer : peers()) EXPECT_EQ(1, missilesUsed(*peer));
    pressAltFire();
    pressAltFire();
    EXPECT_EQ(0, player()->_superWeaponCount.get());
    EXPECT_EQ(0, playerOf(*client)->_superWeaponCount.get());
    for (NetRole* peer : peers()) EXPECT_EQ(2, missilesUsed(*peer));
}

// Only a ship in play launches; an overheated blaster does not stop it.
TEST_F(SuperWeaponSession, OnlyAShipInPlayLaunches) {
    struct Case {
        const char* name;
        int state;
        bool bOverheated;
        bool bLaunches;
    };
    const Case cases[] = {
        {"playing and overheated", PlayerObject::SHIP_PLAYING, true, true},
        {"waiting", PlayerObject::SHIP_WAITING, false, false},
        {"spawning", PlayerObject::SHIP_SPAWNING, false, false},
        {"killed", PlayerObject::SHIP_KILLED, false, false},
        {"out of lives", PlayerObject::SHIP_ZOMBIE, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setMissiles(3);
        const int usedBefore = missilesUsed(*server);
        ship->state = c.state;
        ship->_bBlasterRecharging = c.bOverheated;
        pressAltFire();
        ship->state = PlayerObject::SHIP_PLAYING;
        ship->_bBlasterRecharging = false;
        EXPECT_EQ(c.bLaunches ? 2 : 3, player()->_superWeaponCount.get());
        EXPECT_EQ(usedBefore + (c.bLaunches ? 1 : 0), missilesUsed(*server));
    }
}

// ---- missile or mine --------------------------------------------------------------

struct ChoiceCase {
    const char* name;
    int gameType;
    bool bUnlocked;
    bool bMine;
};

class LaunchChoiceTest : public SuperWeaponSession, public testing::WithParamInterface<ChoiceCase> {
protected:
    LaunchChoiceTest() {
        gameType = GetParam().gameType;
        if (gameType != NetHost::GAME_SOLO) playerNames = {"Ann", "Bob"};
    }
};

// The mine bombs need their unlock and a solo game; every peer takes the
// same branch.
TEST_P(LaunchChoiceTest, TheMineNeedsASoloGameWithItsUnlock) {
    const ChoiceCase& c = GetParam();
    global->_profiles.getCurrent().switches[kMineBombs] = c.bUnlocked ? 1 : 0;
    launchFrom(ship->position);
    frames(2);
    for (NetRole* peer : peers()) {
        const JexBase* shots = rootOf(*peer)->gameController->playerShotLayer;
        EXPECT_EQ(c.bMine ? 1 : 0, countIn<SuperMine>(shots));
        EXPECT_EQ(c.bMine ? 0 : 1, countIn<SuperMissile>(shots));
        EXPECT_EQ(1, missilesUsed(*peer));
    }
    global->_profiles.getCurrent().switches[kMineBombs] = 0;
}

INSTANTIATE_TEST_SUITE_P(Choices, LaunchChoiceTest,
                         testing::Values(ChoiceCase{"soloUnlocked", NetHost::GAME_SOLO, true, true},
                                         ChoiceCase{"soloLocked", NetHost::GAME_SOLO, false, false},
                                         ChoiceCase{"networkUnlocked", NetHost::GAME_LAN, true,
                                                    false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the missile's flight -----------------------------------------------------------

// From 250 units the missile needs the first frame count n at 20 frames a
// second with 1.25 n + 0.1875 n (n + 1) >= 250 - 64: 28 frames, 1.4 s.
TEST_F(SuperWeaponSession, FromTwoHundredFiftyUnitsTheMissileFliesTwentyEightFrames) {
    launchFrom(Vec3(0.0f, -250.0f, 0.0f));
    const JexBase* shots = controller()->playerShotLayer;
    ASSERT_NE(nullptr, firstIn<SuperMissile>(shots));
    int flown = 0;
    while (flown < 100 && firstIn<SuperMissile>(shots)) {
        frame();
        ++flown;
    }
    EXPECT_EQ(28, flown);
    frames(2);
    EXPECT_EQ(0, projectilesOn(*client));
}

// The server detonates a missile whose move of one tick touches the disk of
// 64 units around the middle, even when the move carries it across.
TEST_F(SuperWeaponSession, TheMissileDetonatesWhereverItsMoveTouchesTheMiddle) {
    struct Case {
        const char* name;
        Vec3 start;
        double step;
        bool bDetonates;
    };
    const Case cases[] = {
        {"launched inside the disk", Vec3(30.0f, -20.0f, 0.0f), FRAME, true},
        {"a long frame across the disk", Vec3(0.0f, -250.0f, 0.0f), 2.0, true},
        {"a long frame that falls short", Vec3(-250.0f, -250.0f, 0.0f), 1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layEggs(1);
        launchFrom(c.start);
        auto* missile = firstIn<SuperMissile>(controller()->playerShotLayer);
        ASSERT_NE(nullptr, missile);
        as(server.get(), [&] { missile->tick(time, c.step); });
        EXPECT_EQ(c.bDetonates, missile->bDead);
        frames(2);
        for (NetRole* peer : peers()) {
            const bool bEggsLeft = rootOf(*peer)->gameController->enemyShotLayer->_firstChild;
            EXPECT_EQ(!c.bDetonates, bEggsLeft);
        }
        frames(60);
    }
}

// ---- the blast ----------------------------------------------------------------------

struct BlastCase {
    const char* name;
    bool bMine;
    int framesToBlast;
};

class BlastTest : public SuperWeaponSession, public testing::WithParamInterface<BlastCase> {};

// Every enemy takes 10000 (the weak one dies and scores for the owner, the
// strong one keeps the rest), every enemy shot goes and the players' shots
// stay, on every peer.
TEST_P(BlastTest, TheBlastStrikesEveryEnemyAndClearsTheirShotsEverywhere) {
    const BlastCase& c = GetParam();
    global->_profiles.getCurrent().switches[kMineBombs] = c.bMine ? 1 : 0;
    layEggs(3);
    Chicken* weak = buildInWave<Chicken>([](Chicken& e) {
        e.construct();
        e.setHealth(100);
    });
    Chicken* strong = buildInWave<Chicken>([](Chicken& e) {
        e.construct();
        e.setHealth(50000);
    });
    const int32_t weakUID = weak->objectUID;
    TestGun* playerShot = makeGun();
    frames(2);
    for (NetRole* peer : peers()) {
        ASSERT_EQ(3, countIn<JexBase>(rootOf(*peer)->gameController->enemyShotLayer));
    }
    const int scoreBefore = player()->_score.get();
    launchFrom(Vec3(0.0f, -20.0f, 0.0f));
    frames(c.framesToBlast);
    for (NetRole* peer : peers()) {
        SCOPED_TRACE(peer == server.get() ? "server" : "client");
        GameController* peerController = rootOf(*peer)->gameController;
        EXPECT_EQ(0, countIn<JexBase>(peerController->enemyShotLayer));
        EXPECT_EQ(0, projectilesOn(*peer));
        EXPECT_NE(nullptr, mirror<TestGun>(*peer, playerShot));
        EXPECT_EQ(nullptr, peer->tryFindObject(weakUID));
        const auto* strongCopy = mirror<Chicken>(*peer, strong);
        ASSERT_NE(nullptr, strongCopy);
        EXPECT_EQ(40000, strongCopy->_health);
        EXPECT_GT(playerOf(*peer)->_score.get(), scoreBefore);
    }
    // The drops of the kill reach every peer too.
    frames(2);
    expectEveryPeerAgrees();
    global->_profiles.getCurrent().switches[kMineBombs] = 0;
}

INSTANTIATE_TEST_SUITE_P(Projectiles, BlastTest,
                         testing::Values(BlastCase{"missile", false, 3},
                                         BlastCase{"mine", true, 24}),
                         [](const auto& info) { return std::string(info.param.name); });

// The mine waits a second where it was laid, whatever its ship does.
TEST_F(SuperWeaponSession, TheMineBlowsUpAfterOneSecondWhereItWasLaid) {
    global->_profiles.getCurrent().switches[kMineBombs] = 1;
    const Vec3 spot(-100.0f, -150.0f, 0.0f);
    launchFrom(spot);
    frame();
    global->_profiles.getCurrent().switches[kMineBombs] = 0;
    const JexBase* shots = controller()->playerShotLayer;
    input()._mouseDelta = Vec3(80.0f, 30.0f, 0.0f);
    frames(18);
    input()._mouseDelta = Vec3();
    for (NetRole* peer : peers()) {
        const SuperMine* mine = firstIn<SuperMine>(rootOf(*peer)->gameController->playerShotLayer);
        ASSERT_NE(nullptr, mine);
        EXPECT_FLOAT_EQ(spot.x, mine->position.x);
        EXPECT_FLOAT_EQ(spot.y, mine->position.y);
    }
    frames(2);
    EXPECT_EQ(nullptr, firstIn<SuperMine>(shots));
}

// Clients show a blast by the detail setting: the shock ring only with
// detail, the missile's burst of 40 or 10 particles, the mine's flare only
// with detail. The server shows none of it.
TEST_F(SuperWeaponSession, BlastEffectsFollowTheDetailSettingOnClientsOnly) {
    struct Case {
        const char* name;
        bool bMine;
        int detail;
        int rings;
        int particles;
        bool bFlare;
    };
    const Case cases[] = {
        {"missile with detail", false, 1, 1, 40, false},
        {"missile without detail", false, 0, 0, 10, false},
        {"mine with detail", true, 1, 1, -1, true},
        {"mine without detail", true, 0, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        global->_settings.detail = c.detail;
        global->_profiles.getCurrent().switches[kMineBombs] = c.bMine ? 1 : 0;
        launchFrom(Vec3(0.0f, -20.0f, 0.0f));
        frame();
        global->_profiles.getCurrent().switches[kMineBombs] = 0;
        const JexBase* clientShots = rootOf(*client)->gameController->playerShotLayer;
        if (c.bMine) {
            const SuperMine* mine = firstIn<SuperMine>(clientShots);
            ASSERT_NE(nullptr, mine);
            EXPECT_EQ(c.bFlare ? 1 : 0, countIn<EffectFlareBig>(mine));
        }
        for (int i = 0; i < 40 && projectilesOn(*client) > 0; ++i) frame();
        ASSERT_EQ(0, projectilesOn(*client));
        const JexBase* clientTop = rootOf(*client)->gameController->topEffectLayer;
        EXPECT_EQ(c.rings, countIn<EffectRing>(clientTop));
        const Explosion* burst = firstIn<Explosion>(clientTop);
        EXPECT_EQ(c.particles, burst ? burst->countChildren() : -1);
        const JexBase* serverTop = controller()->topEffectLayer;
        EXPECT_EQ(0, countIn<EffectRing>(serverTop) + countIn<Explosion>(serverTop));
        // Until the effects are over.
        frames(40);
    }
}

// A late joiner receives the missile in flight but does not count it again.
class LateJoinerTest : public SuperWeaponSession {
protected:
    LateJoinerTest() { gameType = NetHost::GAME_LAN; }
};

TEST_F(LateJoinerTest, AMissileInFlightCountsOnceAndNotAgainForALateJoiner) {
    launchFrom(Vec3(-280.0f, -200.0f, 0.0f));
    frames(2);
    MyClient* cid = addClient("Cid", NetHost::GAME_LAN);
    ASSERT_TRUE(joinAll());
    ASSERT_NE(nullptr, firstIn<SuperMissile>(controller()->playerShotLayer));
    EXPECT_NE(nullptr, firstIn<SuperMissile>(rootOf(*cid)->gameController->playerShotLayer));
    EXPECT_EQ(1, missilesUsed(*server));
    EXPECT_EQ(1, missilesUsed(*client));
    EXPECT_EQ(0, missilesUsed(*cid));
}

}  // namespace
