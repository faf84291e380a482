#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "blend/ContextBlender.h"
#include "bosses/BossChicken.h"
#include "campaign/ContextBackground.h"
#include "campaign/GameController.h"
#include "campaign/MyRootObject.h"
#include "core/RuntimeClass.h"
#include "hud/ContextHud.h"
#include "players/PlayerObject.h"
#include "players/Weapon.h"
#include "support/CallHashes.h"
#include "support/HostileGame.h"
#include "support/HostileMessages.h"
#include "weapons/Bullet.h"
#include "weapons/BulletBeam.h"
#include "weapons/WeaponBeam.h"
#include "world/HitCircle.h"
#include "world/WeaponType.h"

namespace {

using namespace hostile;

constexpr uint32_t kSetHealth = 0x46e46ca3u;
constexpr uint32_t kKilled = 0x778f1a64u;
constexpr uint32_t kBeamConstruct = 0x16933d27u;
constexpr uint32_t kControllerConstruct = 0xaf993106u;
constexpr uint32_t kDamageAllEnemies = 0xe4a7457fu;
constexpr uint32_t kCollide = 0x3f1ccb1cu;
constexpr uint32_t kShipCollide = 0x0279228fu;
constexpr uint32_t kSetScore = 0x3a57db84u;
constexpr uint32_t kSetExtraLife = 0x473fd708u;
constexpr uint32_t kSetLives = 0x39dc966bu;
constexpr int kFramesAfterMessage = 10;

uint32_t callNamed(const char* name) {
    return RuntimeClass::nameHash(name);
}

// What a client of the game holds when the message arrives: the prologue's
// boss chicken in play with an egg of its falling, and the player's
// lightning beam firing.
struct PlayScene {
    MyRootObject* root;
    GameController* controller;
    PlayerInfo* record;
    PlayerObject* ship;
    HitCircle* shipCircle;
    BossChicken* boss;
    HitCircle* bossCircle;
    Bullet* enemyShot;
    BulletBeam* beam;
};

HitCircle* firstCircleOf(const GameObject& object) {
    return static_cast<HitCircle*>(object._hitCircles._firstChild);
}

template <class T>
T* firstChildOf(const JexBase* parent) {
    for (BasicLink* node = parent ? parent->_firstChild : nullptr; node; node = node->_next) {
        if (auto* found = dynamic_cast<T*>(static_cast<JexBase*>(node))) return found;
    }
    return nullptr;
}

PlayScene sceneOf(const NetRole& role) {
    PlayScene scene{};
    scene.root = GameRoles::rootOf(role);
    if (!scene.root || !scene.root->hasGame()) return scene;
    scene.controller = scene.root->gameController;
    scene.record = static_cast<PlayerInfo*>(scene.root->playerInfoList->_firstChild);
    scene.ship = scene.record ? scene.record->ship() : nullptr;
    scene.shipCircle = scene.ship ? firstCircleOf(*scene.ship) : nullptr;
    for (const auto& entry : role.objectMap) {
        auto* boss = dynamic_cast<BossChicken*>(entry.second);
        if (boss && !boss->_bDormant && !boss->bDead && boss->_parent) scene.boss = boss;
    }
    scene.bossCircle = scene.boss ? firstCircleOf(*scene.boss) : nullptr;
    scene.enemyShot = firstChildOf<Bullet>(scene.controller->enemyShotLayer);
    if (scene.ship && scene.ship->_weapon.get())
        scene.beam = firstChildOf<BulletBeam>(scene.ship->_weapon.get());
    return scene;
}

bool isComplete(const PlayScene& s) {
    return s.root && s.ship && s.shipCircle && s.bossCircle && s.enemyShot && s.beam &&
           s.beam->_bFiring;
}

// The server's whole state once the scene stands, made by the first test
// that needs it; every case joins a fresh client to it, as a player joins
// a running game.
struct SceneState {
    std::vector<uint8_t> bytes;
    uint32_t clientHostUID = 0;
};

class HostilePlayFixture : public HostileGameFixture {
protected:
    const SceneState& sceneState() {
        static std::optional<SceneState> made;
        if (!made) made = makeState();
        return *made;
    }

    // A client of this test's own that joins the state; null when the
    // state would not stand.
    std::unique_ptr<MyClient> joinScene() {
        const SceneState& state = sceneState();
        if (state.bytes.empty()) return nullptr;
        auto joined = std::make_unique<MyClient>(GAME_NAME, 3.6, "Pilot", NetHost::GAME_LAN);
        attach(*joined);
        joined->hostUID = state.clientHostUID;
        joined->nextConnectTime = 1.0e9;
        Packet packet(Packet::NETWORK, static_cast<int>(state.bytes.size()));
        packet.doBytes(const_cast<uint8_t*>(state.bytes.data()),
                       static_cast<int>(state.bytes.size()));
        packet.rewindToRead();
        THEROLE = joined.get();
        const bool accepted = joined->processPacket(packet);
        THEROLE = nullptr;
        if (!accepted) return nullptr;
        return joined;
    }

    // The client runs the message to its end; the result is whether it
    // took it. Then it plays on and draws.
    bool runAndPlayOn(MyClient& joined, const std::function<void(Packet&)>& write) {
        Packet message(Packet::NETWORK, 256);
        THEROLE = &joined;
        write(message);
        message.rewindToRead();
        const bool accepted = joined.processPacket(message);
        THEROLE = nullptr;
        for (int i = 0; i < kFramesAfterMessage; ++i) {
            advanceClock();
            tickRole(joined);
            THEROLE = &joined;
            joined.draw();
            THEROLE = nullptr;
        }
        return accepted;
    }

private:
    SceneState makeState() {
        SceneState state;
        startGame();
        for (int i = 0; i < 2000 && !isComplete(sceneOf(*client)); ++i) {
            frame();
            if (i % 10 == 0) keepBeamOn();
        }
        if (isComplete(sceneOf(*client))) {
            Packet packet(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
            THEROLE = server.get();
            server->writeFullState(&packet);
            THEROLE = nullptr;
            state.bytes.resize(static_cast<size_t>(packet.getLength()));
            packet.rewindToRead();
            packet.doBytes(state.bytes.data(), packet.getLength());
            state.clientHostUID = client->hostUID;
        }
        THEROLE = nullptr;
        client.reset();
        server.reset();
        return state;
    }

    // The player's ship takes the lightning beam, again after a death has
    // changed its weapon, and holds it on.
    void keepBeamOn() {
        THEROLE = server.get();
        PlayerInfo* record = rootOf(*server)->findPlayerInfoByHostUID(client->hostUID);
        PlayerObject* ship = record ? record->ship() : nullptr;
        if (ship && ship->_weapon.get()) {
            if (!dynamic_cast<WeaponBeam*>(ship->_weapon.get()))
                ship->setWeapon(LIGHTNING_FRIER, 4);
            static_cast<WeaponBeam*>(ship->_weapon.get())->beamsOn();
        }
        THEROLE = nullptr;
    }
};

// ---- bodies that release what they or their callers still use --------------------------

struct HostilePlay {
    const char* name;
    std::function<void(Packet&, const PlayScene&)> write;
    // The client's log line when a rule of the game refuses the message;
    // null when the client takes it.
    const char* refusal = nullptr;
};

// The refusals of the plays: what an argument or a state of a peer may not
// be fails its reading; what a body may not do is refused by name.
constexpr const char* kMalformed = "Dropped a malformed message.";
constexpr const char* kRecordOutOfPlace =
    "WARNING: refused adopting an object that does not belong there.";
constexpr const char* kOwnerNeeded =
    "WARNING: refused taking the owner of an object that needs one.";

class HostilePlayTest : public HostilePlayFixture,
                        public testing::WithParamInterface<HostilePlay> {};

void putInt(Packet& m, int32_t value) {
    m.doInt(value);
}

void putHalf(Packet& m, float value) {
    m.doHalf(value);
}

void putPoint(Packet& m) {
    Vec3 point(0.0f, 0.0f, 0.0f);
    m.doVector2Half(point);
}

void setHealth(Packet& m, Enemy* enemy, int32_t health) {
    putCall(m, kSetHealth);
    putObject(m, enemy);
    putInt(m, health);
}

// Each message names live objects of the game, as a hostile server may, and
// makes the game's own bodies run on them: the client takes it, or refuses it
// by the rule that the play names, reads no freed memory and stops on no
// check, and its game plays on.
TEST_P(HostilePlayTest, RunsToItsEndAndTheGamePlaysOn) {
    std::unique_ptr<MyClient> joined = joinScene();
    ASSERT_NE(nullptr, joined) << "no boss, egg and firing beam within 2000 frames";
    const PlayScene scene = sceneOf(*joined);
    ASSERT_TRUE(isComplete(scene));
    const int lives = scene.record->_lives.get();
    const bool accepted = runAndPlayOn(*joined, [&](Packet& m) { GetParam().write(m, scene); });
    EXPECT_EQ(GetParam().refusal == nullptr, accepted);
    EXPECT_EQ(scene.root, rootOf(*joined));
    EXPECT_TRUE(scene.root->hasGame());
    EXPECT_EQ(scene.controller->shipLayer, scene.ship->_parent);
    if (GetParam().refusal == kMalformed) {
        EXPECT_EQ(lives, scene.record->_lives.get());
    }
    THEROLE = nullptr;
    joined.reset();
    THEROLE = nullptr;
    if (GetParam().refusal) {
        EXPECT_NE(std::string::npos, logText().find(GetParam().refusal));
    }
}

INSTANTIATE_TEST_SUITE_P(Plays, HostilePlayTest,
                         testing::Values(
                             // The boss at its last point of health, hit by an egg: the boss's
                             // death clears every enemy shot, the egg among them, while the
                             // egg's hit still runs.
                             HostilePlay{"eggHitKillsTheBoss",
                                         [](Packet& m, const PlayScene& s) {
                                             setHealth(m, s.boss, 1);
                                             putCall(m, callNamed("BulletHitCall"));
                                             putObject(m, s.enemyShot);
                                             putObject(m, s.bossCircle);
                                         }},
                             HostilePlay{"eggImpactKillsTheBoss",
                                         [](Packet& m, const PlayScene& s) {
                                             setHealth(m, s.boss, 1);
                                             putCall(m, callNamed("BulletImpactCall"));
                                             putObject(m, s.enemyShot);
                                             putObject(m, s.bossCircle);
                                             putPoint(m);
                                         }},
                             // The boss killed by the egg: its death clears the egg it names.
                             HostilePlay{"bossKilledByAnEgg",
                                         [](Packet& m, const PlayScene& s) {
                                             putCall(m, kKilled);
                                             putObject(m, s.boss);
                                             putObject(m, s.enemyShot);
                                         }},
                             // Damage to every enemy from the egg: the boss dies inside the loop
                             // over the enemies, and the egg with it.
                             HostilePlay{"damageToAllEnemiesKillsTheBoss",
                                         [](Packet& m, const PlayScene& s) {
                                             setHealth(m, s.boss, 1);
                                             putCall(m, kDamageAllEnemies);
                                             putObject(m, s.controller);
                                             putObject(m, s.enemyShot);
                                             putInt(m, 1000000);
                                             putInt(m, -1);
                                             putPoint(m);
                                         }},
                             // The player's own beam strikes its ship: the ship dies and changes
                             // its weapon, which ends the beam whose impact still runs.
                             HostilePlay{"beamImpactsItsOwnShip",
                                         [](Packet& m, const PlayScene& s) {
                                             putCall(m, kBeamImpact);
                                             putObject(m, s.beam);
                                             putObject(m, s.shipCircle);
                                             putPoint(m);
                                         }},
                             HostilePlay{"beamHitsItsOwnShip",
                                         [](Packet& m, const PlayScene& s) {
                                             putCall(m, callNamed("BulletHitCall"));
                                             putObject(m, s.beam);
                                             putObject(m, s.shipCircle);
                                         }},
                             // Collisions between the boss and the ship, each side's body.
                             HostilePlay{"bossCollidesWithTheShip",
                                         [](Packet& m, const PlayScene& s) {
                                             setHealth(m, s.boss, 1);
                                             putCall(m, kCollide);
                                             putObject(m, s.boss);
                                             putObject(m, s.bossCircle);
                                             putObject(m, s.shipCircle);
                                         }},
                             // The ship dies inside its collision and changes its weapon.
                             HostilePlay{"shipDiesInsideItsCollision",
                                         [](Packet& m, const PlayScene& s) {
                                             putCall(m, kShipCollide);
                                             putObject(m, s.ship);
                                             putObject(m, s.shipCircle);
                                             putObject(m, s.bossCircle);
                                         }},
                             // The firing beam left without its player, or constructed again
                             // from nothing: it fires on without one.
                             HostilePlay{"beamOwnerTaken",
                                         [](Packet& m, const PlayScene& s) {
                                             putCall(m, kSetOwner);
                                             putObject(m, s.beam);
                                             putObject(m, nullptr);
                                         }},
                             HostilePlay{"beamConstructedFromNothing",
                                         [](Packet& m, const PlayScene& s) {
                                             putCall(m, kBeamConstruct);
                                             putObject(m, s.beam);
                                             putObject(m, nullptr);
                                             putPoint(m);
                                             putHalf(m, 0.0f);
                                             putHalf(m, 0.0f);
                                             putInt(m, 0);
                                             putHalf(m, 0.0f);
                                         }},
                             // The player's record moved under its ship or the ship's circle,
                             // then deleted: the ship and its circle would go with the record
                             // that owns them.
                             HostilePlay{"recordUnderItsShipCircleDeleted",
                                         [](Packet& m, const PlayScene& s) {
                                             putCall(m, kAddChild);
                                             putObject(m, s.shipCircle);
                                             putObject(m, s.record);
                                             putCall(m, kDeleteObject);
                                             putObject(m, s.root);
                                             putObject(m, s.record);
                                         },
                                         kRecordOutOfPlace},
                             HostilePlay{"recordUnderItsShipDeleted",
                                         [](Packet& m, const PlayScene& s) {
                                             putCall(m, kAddChild);
                                             putObject(m, s.ship);
                                             putObject(m, s.record);
                                             putCall(m, kDeleteObject);
                                             putObject(m, s.root);
                                             putObject(m, s.record);
                                         },
                                         kRecordOutOfPlace},
                             // Numbers at the edge of an int: a score the HUD rolls towards, and
                             // damage that scales beyond what an int holds.
                             HostilePlay{"scoreAtTheLimit",
                                         [](Packet& m, const PlayScene& s) {
                                             putCall(m, kSetScore);
                                             putObject(m, s.record);
                                             putInt(m, INT32_MAX);
                                             putCall(m, kAddScore);
                                             putObject(m, s.record);
                                             putInt(m, INT32_MAX);
                                         }},
                             // An extra life every two points, then a score that passes a
                             // billion of them: the step is none of the game's, and the
                             // message goes before it hands out a life. Lives at the lowest
                             // limit that travels, then one more.
                             HostilePlay{"extraLifeEveryTwoPoints",
                                         [](Packet& m, const PlayScene& s) {
                                             putCall(m, kSetExtraLife);
                                             putObject(m, s.record);
                                             putInt(m, 0);
                                             putInt(m, 2);
                                             putCall(m, kAddScore);
                                             putObject(m, s.record);
                                             putInt(m, INT32_MAX);
                                         },
                                         kMalformed},
                             HostilePlay{"livesAtTheLimit",
                                         [](Packet& m, const PlayScene& s) {
                                             putCall(m, kSetLives);
                                             putObject(m, s.record);
                                             putInt(m, -INT32_MAX);
                                             putCall(m, kShipCollide);
                                             putObject(m, s.ship);
                                             putObject(m, s.shipCircle);
                                             putObject(m, s.bossCircle);
                                             putCall(m, kSetLives);
                                             putObject(m, s.record);
                                             putInt(m, INT32_MAX);
                                             putCall(m, kSetExtraLife);
                                             putObject(m, s.record);
                                             putInt(m, 0);
                                             putInt(m, 1000000);
                                             putCall(m, kAddScore);
                                             putObject(m, s.record);
                                             putInt(m, 1);
                                         }},
                             HostilePlay{"damageBeyondAnInt",
                                         [](Packet& m, const PlayScene& s) {
                                             putCall(m, kDamageAllEnemies);
                                             putObject(m, s.controller);
                                             putObject(m, s.ship);
                                             putInt(m, INT32_MAX);
                                             putInt(m, 0);
                                             putPoint(m);
                                         }},
                             // The record deleted: its ship stays, idle, without a player.
                             HostilePlay{"recordDeleted",
                                         [](Packet& m, const PlayScene& s) {
                                             putCall(m, kDeleteObject);
                                             putObject(m, s.root);
                                             putObject(m, s.record);
                                         }},
                             // Then the ship rams the boss and dies with no player to lose
                             // a life.
                             HostilePlay{"recordDeletedThenTheShipRamsTheBoss",
                                         [](Packet& m, const PlayScene& s) {
                                             putCall(m, kDeleteObject);
                                             putObject(m, s.root);
                                             putObject(m, s.record);
                                             putCall(m, kShipCollide);
                                             putObject(m, s.ship);
                                             putObject(m, s.shipCircle);
                                             putObject(m, s.bossCircle);
                                         },
                                         kOwnerNeeded}),
                         [](const testing::TestParamInfo<HostilePlay>& info) {
                             return info.param.name;
                         });

// ---- the parts that the game keeps for the session ----------------------------------------

// The controller's parts and the root's, each named by what the root
// holds, with the object it stays under.
struct FixedPart {
    const char* name;
    JexBase* (*part)(const PlayScene&);
};

const std::vector<FixedPart>& fixedParts() {
    static const std::vector<FixedPart> all = {
        {"controller", [](const PlayScene& s) -> JexBase* { return s.controller; }},
        {"playerList", [](const PlayScene& s) { return s.root->playerInfoList; }},
        {"background", [](const PlayScene& s) -> JexBase* { return s.controller->background; }},
        {"playField", [](const PlayScene& s) -> JexBase* { return s.controller->playField; }},
        {"hud", [](const PlayScene& s) -> JexBase* { return s.controller->hud; }},
        {"collectibleLayer", [](const PlayScene& s) { return s.controller->collectibleLayer; }},
        {"enemyShotLayer", [](const PlayScene& s) { return s.controller->enemyShotLayer; }},
        {"lowEffectLayer", [](const PlayScene& s) { return s.controller->lowEffectLayer; }},
        {"waveLayer", [](const PlayScene& s) { return s.controller->waveLayer; }},
        {"playerShotLayer", [](const PlayScene& s) { return s.controller->playerShotLayer; }},
        {"midEffectLayer", [](const PlayScene& s) { return s.controller->midEffectLayer; }},
        {"shipLayer", [](const PlayScene& s) { return s.controller->shipLayer; }},
        {"topEffectLayer", [](const PlayScene& s) { return s.controller->topEffectLayer; }},
    };
    return all;
}

// What a hostile server does to a part: each would take it out of the tree
// that ticks and deletes it, or end it while the root still points at it.
struct PartMove {
    const char* name;
    void (*write)(Packet&, const PlayScene&, JexBase* part);
};

const std::vector<PartMove>& partMoves() {
    static const std::vector<PartMove> all = {
        {"removedFromItsParent",
         [](Packet& m, const PlayScene&, JexBase* part) {
             putCall(m, kRemoveChild);
             putObject(m, static_cast<JexBase*>(part->_parent));
             putObject(m, part);
         }},
        // Under the boss's hit circle, which the boss keeps in a member
        // container: the boss's end would take the part along.
        {"adoptedByTheBossCircle",
         [](Packet& m, const PlayScene& s, JexBase* part) {
             putCall(m, kAddChild);
             putObject(m, s.bossCircle);
             putObject(m, part);
         }},
        {"adoptedByTheEgg",
         [](Packet& m, const PlayScene& s, JexBase* part) {
             putCall(m, kAddChild);
             putObject(m, s.enemyShot);
             putObject(m, part);
         }},
        {"parentReleasesItsChildren",
         [](Packet& m, const PlayScene&, JexBase* part) {
             putCall(m, kReleaseChildren);
             putObject(m, static_cast<JexBase*>(part->_parent));
         }},
        {"deleted",
         [](Packet& m, const PlayScene& s, JexBase* part) {
             putCall(m, kDeleteObject);
             putObject(m, s.root);
             putObject(m, part);
         }},
        {"parentDeleted",
         [](Packet& m, const PlayScene& s, JexBase* part) {
             putCall(m, kDeleteObject);
             putObject(m, s.root);
             putObject(m, static_cast<JexBase*>(part->_parent));
         }},
    };
    return all;
}

class FixedPartTest : public HostilePlayFixture, public testing::WithParamInterface<PartMove> {};

// The move of every part is refused: the part stays under its parent, alive,
// and the game plays on. Each part is moved on a client of its own.
TEST_P(FixedPartTest, LeavesEveryPartWhereTheGamePutIt) {
    const PartMove& move = GetParam();
    for (const FixedPart& fixed : fixedParts()) {
        SCOPED_TRACE(fixed.name);
        std::unique_ptr<MyClient> joined = joinScene();
        ASSERT_NE(nullptr, joined);
        const PlayScene scene = sceneOf(*joined);
        ASSERT_TRUE(isComplete(scene));
        JexBase* part = fixed.part(scene);
        const BasicLink* parent = part->_parent;
        ASSERT_NE(nullptr, parent);
        EXPECT_FALSE(runAndPlayOn(*joined, [&](Packet& m) { move.write(m, scene, part); }));
        EXPECT_EQ(parent, part->_parent);
        EXPECT_FALSE(part->isGoing());
        EXPECT_EQ(scene.root, rootOf(*joined));
        EXPECT_TRUE(scene.root->hasGame());
        THEROLE = nullptr;
        joined.reset();
        THEROLE = nullptr;
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, FixedPartTest, testing::ValuesIn(partMoves()),
                         [](const testing::TestParamInfo<PartMove>& info) {
                             return info.param.name;
                         });

// The controller constructed a second time would point every part anew.
TEST_F(HostilePlayFixture, AControllerIsConstructedOnce) {
    std::unique_ptr<MyClient> joined = joinScene();
    ASSERT_NE(nullptr, joined);
    const PlayScene scene = sceneOf(*joined);
    JexBase* const shipLayer = scene.controller->shipLayer;
    ContextBackground* const background = scene.controller->background;
    EXPECT_FALSE(runAndPlayOn(*joined, [&](Packet& m) {
        putCall(m, kControllerConstruct);
        putObject(m, scene.controller);
    }));
    EXPECT_EQ(shipLayer, scene.controller->shipLayer);
    EXPECT_EQ(background, scene.controller->background);
    EXPECT_NE(std::string::npos,
              logText().find("WARNING: refused constructing the game controller again."));
    THEROLE = nullptr;
    joined.reset();
    THEROLE = nullptr;
}

}  // namespace
