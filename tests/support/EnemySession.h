#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "campaign/GameController.h"
#include "core/RemoteCall.h"
#include "enemies/Enemy.h"
#include "net/NetHost.h"
#include "support/DamageDummy.h"
#include "support/EnemyResources.h"
#include "support/GameSession.h"

// A player's gun for the tests: its fire call runs on every peer and deals
// damage to an enemy there, as a shot's impact does, with the gun as the
// source, so that a kill credits the gun's owner.
class TestGun : public GameObject {
    JEX_DECLARE_CLASS()

public:
    void fire(Enemy* target, int amount, int damageType);
    void local_fire(Enemy* target, int amount, int damageType) {
        if (target) target->takeDamage(this, amount, damageType, target->position, nullptr);
    }
};

// Registered once per test program, whichever tests include this.
inline JEX_REGISTER_CLASS_HASHED(TestGun, GameObject, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(TestGunFireCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &TestGun::local_fire,
                        CallArg::Object<Enemy>, CallArg::Int, CallArg::Int);
inline JEX_REGISTER_REMOTE_CALL(TestGunFireCall, RuntimeClass::nameHash("TestGunFireCall"));

// A plain enemy that the tests' server sends: the game's own server sends
// only its own kinds of enemy.
class TestEnemy : public Enemy {
    JEX_DECLARE_CLASS()
};

inline JEX_REGISTER_CLASS_HASHED(TestEnemy, Enemy, Creation::SENT);

inline void TestGun::fire(Enemy* target, int amount, int damageType) {
    TestGunFireCall(this, target, amount, damageType).executeEverywhere();
}

// A game in one process, a server and its clients (by default a solo game),
// with the enemies' resources; enemies are built by the server alone, so that every call
// reaches the client through the link.
class EnemySession : public GameSession {
protected:
    void SetUp() override {
        GameSession::SetUp();
        resources = std::make_unique<EnemyResources>(*textures);
        startServer(gameType);
        for (const char* name : playerNames) addClient(name, gameType);
        client = clients.front().get();
        ASSERT_TRUE(joinAll());
        // The waves of these tests are built by hand, on a game standing
        // still.
        holdCampaign();
    }

    // The sounds go while the engine is still there; nothing looks them up
    // on the way out.
    void TearDown() override {
        resources.reset();
        GameSession::TearDown();
    }

    GameController* controllerOf(const NetRole& role) const { return rootOf(role)->gameController; }
    GameController* controller() const { return controllerOf(*server); }

    // Creates an enemy on the server, registers it, runs construct on it,
    // sends its hooks and runs attach (a layer or a group), the way the wave
    // code builds enemies.
    template <class T, class Construct, class Attach>
    T* build(Construct construct, Attach attach) {
        auto* enemy = new T;
        as(server.get(), [&] {
            server->registerObject(enemy, 0);
            construct(*enemy);
            enemy->netCallPostReplicate();
            enemy->netCallPostCreate();
            attach(*enemy);
        });
        return enemy;
    }

    // The enemy goes into the wave layer.
    template <class T, class Construct>
    T* buildInWave(Construct construct) {
        return build<T>(construct, [&](T& enemy) { controller()->waveLayer->netAddChild(&enemy); });
    }

    // A gun owned by the server's copy of the player record.
    TestGun* makeGun() {
        auto* gun = new TestGun;
        as(server.get(), [&] {
            server->registerObject(gun, 0);
            gun->netCallPostReplicate();
            gun->netCallPostCreate();
            gun->setOwner(player());
            controller()->playerShotLayer->netAddChild(gun);
        });
        return gun;
    }

    // The shot hits on the server now and on the client when it arrives.
    void shoot(TestGun* gun, Enemy* target, int amount, int damageType = 1) {
        as(server.get(), [&] { gun->fire(target, amount, damageType); });
    }

    // A damage dummy at the point on every peer with one circle of the
    // radius in the enemies' list, or in the ships' list when bEnemy is
    // false; the server's copy and the client's.
    std::pair<DamageDummy*, DamageDummy*> spawnDummy(Vec3 at, float radius, bool bEnemy = true) {
        std::vector<DamageDummy*> made;
        for (NetRole* role : {static_cast<NetRole*>(server.get()), static_cast<NetRole*>(client)}) {
            as(role, [&] {
                role->bExecutesOnServer = true;
                role->bExecutesOnClient = true;
                GameController* gc = controllerOf(*role);
                auto* dummy = new DamageDummy;
                role->registerObject(dummy, 0);
                dummy->set(nullptr, &at, nullptr, nullptr);
                dummy->addHitCircle(0.0f, 0.0f, radius);
                dummy->netCallPostReplicate();
                dummy->netCallPostCreate();
                gc->waveLayer->netAddChild(dummy);
                dummy->registerHitCircles(bEnemy ? &gc->enemyCircles : &gc->shipCircles);
                dummy->updateVisuals();
                role->bExecutesOnServer = false;
                role->bExecutesOnClient = false;
                made.push_back(dummy);
            });
        }
        return {made[0], made[1]};
    }

    // The first player's record on the role.
    static PlayerInfo* playerOf(const NetRole& role) {
        return static_cast<PlayerInfo*>(rootOf(role)->playerInfoList->_firstChild);
    }
    PlayerInfo* player() const { return playerOf(*server); }

    // A derived fixture may set up another game before SetUp runs.
    int gameType = NetHost::GAME_SOLO;
    std::vector<const char*> playerNames{"Ann"};

    std::unique_ptr<EnemyResources> resources;
    // The first client.
    MyClient* client = nullptr;
};
