#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/Sound.h"
#include "campaign/GameController.h"
#include "campaign/MyRootObject.h"
#include "campaign/PlayerInfo.h"
#include "core/Jex.h"
#include "core/RuntimeClassManager.h"
#include "core/UString.h"
#include "core/Vec3.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "support/EffectTextures.h"
#include "support/EngineScope.h"
#include "support/HudResources.h"
#include "support/InstalledService.h"
#include "support/ShipRing.h"
#include "world/GameObject.h"
#include "world/ReplicatedSpawn.h"

// One role of a game in one process, with no link: an engine of its own, the
// network service, a resource index holding what the game's background and
// HUD find by name, and a root whose game controller stands idle. Whoever
// uses it fills the layers with what it measures, inside a body that every
// peer runs, as the wave code builds them; a server's play field only runs
// once players are in the game.
class GameWorld {
public:
    explicit GameWorld(bool isServer) : _hud(textures) {
        _installedNetwork.emplace(JEX->_network, _network);
        RuntimeClassManager::getInstance()->buildIndex();
        role = std::make_unique<NetRole>(isServer);
        root = new MyRootObject;
        role->registerObject(root, 1);
        asEveryPeer([&] {
            root->playerInfoList = ReplicatedSpawn::make<JexBase>();
            root->netAddChild(root->playerInfoList);
            controller = ReplicatedSpawn::make<GameController>();
            controller->construct();
            root->addChild(controller);
            root->gameController = controller;
            // The campaign stands still without its opening scene.
            controller->gotoState(GameController::STATE_IDLE, 0.0);
            root->closeContextOverlay();
        });
    }

    ~GameWorld() {
        THEROLE = nullptr;
        role.reset();
        _installedNetwork.reset();
    }

    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    // Runs the code with this role current, as a body that every peer runs;
    // the commands it queued for peers are dropped.
    template <class F>
    void asEveryPeer(F code) {
        THEROLE = role.get();
        role->bExecutesOnServer = true;
        role->bExecutesOnClient = true;
        code();
        role->bExecutesOnServer = false;
        role->bExecutesOnClient = false;
        role->clearCommands();
        THEROLE = nullptr;
    }

    // A plain object at the point in the layer. This and the two below run
    // inside asEveryPeer, as the wave code's bodies do.
    GameObject* place(JexBase* layer, const Vec3& at) {
        auto* object = ReplicatedSpawn::make<GameObject>();
        object->set(nullptr, &at, nullptr, nullptr);
        layer->netAddChild(object);
        return object;
    }

    // An enemy of one circle of the radius at the point in the wave layer,
    // its circle in the enemies' list.
    GameObject* addEnemyCircle(const Vec3& at, float radius) {
        GameObject* enemy = place(controller->waveLayer, at);
        enemy->addHitCircle(0.0f, 0.0f, radius);
        enemy->registerHitCircles(&controller->enemyCircles);
        return enemy;
    }

    // An object of the class in the layer, built as the wave code builds
    // it: constructed, then its hooks run.
    template <class T>
    T* build(JexBase* layer) {
        auto* object = ReplicatedSpawn::make<T>();
        object->construct();
        return ReplicatedSpawn::place(object, layer);
    }

    // The records of count players of hosts that are not this role, each
    // with its ship, which spawns as a joining player's does.
    void addPlayers(int count) {
        addShipResources();
        asEveryPeer([&] {
            for (int i = 0; i < count; ++i) {
                auto* player = ReplicatedSpawn::make<PlayerInfo>();
                player->construct(uint32_t(100 + i), i, "Pilot");
                ReplicatedSpawn::place(player, root->playerInfoList);
            }
        });
    }

    // Brings every player's ship into play and keeps the ring of its spawn
    // for the seconds: false when a ship did not come into play. A server
    // runs frames of dt until its ships are in play, within ten seconds; a
    // client's ships change state only when the server tells them, so the
    // world tells them as the server's calls would.
    bool flyInvincible(double dt, double seconds) {
        if (role->isServer) {
            for (int i = 0; i * dt < 10.0 && !allShipsPlaying(); ++i) frame(dt);
        } else {
            forEachShip([&](PlayerObject& ship) {
                for (int next : {PlayerObject::SHIP_SPAWNING, PlayerObject::SHIP_PLAYING}) {
                    asEveryPeer([&] {
                        ship.local_setState(next);
                        ship.local_onStateChange();
                    });
                }
            });
        }
        if (!allShipsPlaying()) return false;
        bool bHeld = true;
        forEachShip([&](PlayerObject& ship) { bHeld = holdInvincibility(ship, seconds) && bHeld; });
        return bHeld;
    }

    bool allShipsPlaying() const {
        for (BasicLink* node = root->playerInfoList->_firstChild; node; node = node->_next) {
            const PlayerObject* ship = static_cast<PlayerInfo*>(node)->ship();
            if (!ship || ship->state != PlayerObject::SHIP_PLAYING) return false;
        }
        return true;
    }

    template <class F>
    void forEachShip(F visit) {
        for (BasicLink* node = root->playerInfoList->_firstChild; node; node = node->_next) {
            if (PlayerObject* ship = static_cast<PlayerInfo*>(node)->ship()) visit(*ship);
        }
    }

    // The engine's frame clock and the world's time, one frame of dt on: the
    // controller takes its time step from the clock.
    void advanceClock(double dt) {
        Jex& engine = _scope.engine();
        engine._frameTimer._prevTick = engine._frameTimer._lastTick;
        engine._frameTimer._lastTick += dt;
        ++engine._frameCount;
        time += dt;
    }

    // One frame of the whole tree with this role current: the clock moves
    // on, the root ticks, and the commands queued for peers are emptied, as
    // a network tick would send them.
    void frame(double dt) {
        advanceClock(dt);
        THEROLE = role.get();
        root->tick(time, dt);
        role->clearCommands();
        THEROLE = nullptr;
    }

private:
    // What a ship, its flame, ring and blaster find by name.
    void addShipResources() {
        textures.addOnce("spaceship", 64, 64, 8);
        textures.addOnce("exhaustSpaceship", 32, 16, 4);
        textures.addOnce("circleBlur", 16, 16, 5);
        textures.addOnce("networkPredictor", 16, 16, 1);
        textures.addOnce("ring", 256, 16, 4);
        textures.addOnce("bulletDefault", 8, 16, 2);
        for (const char* name :
             {"explosionPlayer", "speechBeep", "overheat", "defaultWeaponSound"}) {
            if (textures.resources.find(name, false)) continue;
            _sounds.push_back(std::make_unique<Sound>(formatString("%s.ogg", name), false, 1));
            textures.resources.addResource(name, _sounds.back().get());
        }
    }

    // Declared first, so that the engine goes last.
    EngineScope _scope;
    JexNetwork _network;
    std::optional<InstalledService<JexNetwork>> _installedNetwork;

public:
    EffectTextures textures;
    std::unique_ptr<NetRole> role;
    MyRootObject* root = nullptr;
    GameController* controller = nullptr;
    double time = 0.0;

private:
    HudResources _hud;
    std::vector<std::unique_ptr<Sound>> _sounds;
};
