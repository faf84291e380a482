#pragma once

// The states of a running LAN game that the game's fuzz targets start from,
// each played from the start of a session to a moment of real play that
// holds a kind of object other objects own outside the object tree: a ship's
// weapon, missile launcher and attachments, an enemy's motion with its done
// list and its carried items, a group's waiting list, hit-circle lists, a
// beam's visual parts, a boss's turrets, the story overlay with its scenes.
// An input's first byte picks the state. Each state says what a client of
// it holds, and fuzz_game_client checks that when it makes the states: a
// game change that loses what a state was made for stops it with the state's
// name, rather than leaving the fuzzer to search a state that no longer
// holds it. The play waits for what it needs within a limit of frames, and
// stops the same way when that does not come.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzGame.h"
#include "bosses/BossChicken3.h"
#include "bosses/BossChickenClothed.h"
#include "bosses/BossMotherHen.h"
#include "bosses/BossSphereShip.h"
#include "bosses/BossUfo3.h"
#include "bosses/BossUfo4.h"
#include "bosses/BossYolkStar.h"
#include "bosses/EnemyYolkRaygun.h"
#include "bosses/GunTurretBeam.h"
#include "bosses/GunTurretBolt.h"
#include "bosses/GunTurretEgg.h"
#include "bosses/GunTurretZap.h"
#include "bosses/YolkEgg.h"
#include "campaign/GameController.h"
#include "campaign/WaveTable.h"
#include "effects/EffectBeamBase.h"
#include "enemies/Asteroid.h"
#include "enemies/BulletPurpleBolt.h"
#include "enemies/BulletTaperBeam.h"
#include "enemies/BulletZigZag.h"
#include "enemies/Chicken.h"
#include "enemies/CollectibleAtom.h"
#include "enemies/CollectibleCoin.h"
#include "enemies/CollectibleFood.h"
#include "enemies/CollectibleGift.h"
#include "enemies/Comet.h"
#include "enemies/Egg.h"
#include "enemies/EnemyGroupStream.h"
#include "enemies/FlyingSaucer.h"
#include "players/InvincibilityRing.h"
#include "players/PlayerObject.h"
#include "players/Weapon.h"
#include "support/HostileMessages.h"
#include "support/ShipRing.h"
#include "weapons/BulletIonBlaster.h"
#include "weapons/BulletLaserCannon.h"
#include "weapons/BulletLightning.h"
#include "weapons/BulletNeutron.h"
#include "weapons/BulletPlasma.h"
#include "weapons/BulletUtensilFork.h"
#include "weapons/BulletVulcan.h"
#include "weapons/SuperMissile.h"
#include "world/AnimatorSequence.h"
#include "world/ReplicatedSpawn.h"
#include "world/WeaponType.h"

namespace fuzzgame {

// Plays a session to a state: the campaign's own steps (a wave started by the
// controller, weapons given, fire held, missiles launched, pickups dropped, a
// story scene opened), as the tests and benchmarks play them.
class StatePlay {
public:
    // A weapon's top power level.
    static constexpr int kFullPower = 20;

    explicit StatePlay(Session& session) : _session(session) {}

    void frames(int count) {
        for (int i = 0; i < count; ++i) _session.frame();
    }

    // Plays on until the server holds count objects of class T, at most the
    // frames given: a game that no longer makes them within that stops here.
    template <class T>
    void until(int most, const char* what, int count = 1) {
        for (int i = 0; i < most && countOf<T>(*_session.server) < count; ++i) frames(1);
        if (countOf<T>(*_session.server) < count)
            fail(std::string("no ") + what + " within " + std::to_string(most) + " frames");
    }

    // The campaign stops where it is and the opening's story closes; then
    // every ship comes into play and keeps the ring of its spawn for the
    // whole state, so that no enemy takes it out of play while the state is
    // made.
    void holdCampaign() {
        asServer([&] {
            controller(*_session.server).gotoState(GameController::STATE_IDLE, 0.0);
            root(*_session.server).closeContextOverlay();
        });
        frames(2);
        for (int i = 0; i < 400 && !shipsInPlay(); ++i) frames(1);
        if (!shipsInPlay()) fail("the ships did not come into play");
    }

    // The controller of every peer goes to the wave, and the server's starts
    // it: its stream lets the wave in three seconds later.
    void startWave(int planet, int waveInPlanet) {
        forEachRole([&](NetRole& role) {
            GameController& game = controller(role);
            game.planet = planet;
            game.waveInPlanet = waveInPlanet;
            game.wave = WaveTable::waveNumber(planet, waveInPlanet);
        });
        asServer(
            [&] { controller(*_session.server).gotoState(GameController::STATE_WAVE_START, 0.0); });
    }

    // The boss wave of the planet.
    void startBossWave(int planet) {
        startWave(planet, controller(*_session.server).wavesPerPlanet[planet] - 1);
    }

    // Player i takes weapons[i] at full power, and missiles when asked.
    void arm(const std::vector<int>& weapons, int missiles = 0) {
        asServer([&] {
            size_t i = 0;
            forEachPlayer(*_session.server, [&](PlayerInfo& player) {
                if (i < weapons.size()) player.ship()->setWeapon(weapons[i++], kFullPower);
                if (missiles > 0) player.setSuperWeaponCount(missiles);
            });
        });
    }

    // Every player holds the fire button for the frames, pointer still;
    // with missiles, each also holds the other button for the first two
    // frames (longer than a network period, so that the press reaches the
    // server), which launches one.
    void fire(int count, bool bMissile = false) {
        JexInput& hand = *LoadedGame::instance().engine._input;
        for (int i = 0; i < count; ++i) {
            hand._mouseButtons[0] = 1;
            hand._mouseButtons[1] = bMissile && i < 2 ? 1 : 0;
            frames(1);
        }
        hand._mouseButtons[0] = 0;
        hand._mouseButtons[1] = 0;
    }

    // A pickup of each kind falls in across the top of the field: food, a
    // coin, a gift and an atom, as an enemy's drop is made.
    void dropPickups() {
        asServer([&] {
            JexBase* layer = controller(*_session.server).collectibleLayer;
            auto* food = ReplicatedSpawn::make<CollectibleFood>();
            food->construct(1, -240.0f, 320.0f, 0.0f);
            ReplicatedSpawn::place(food, layer);
            auto* coin = ReplicatedSpawn::make<CollectibleCoin>();
            coin->construct(2, -80.0f, 320.0f, 0.0f);
            ReplicatedSpawn::place(coin, layer);
            auto* gift = ReplicatedSpawn::make<CollectibleGift>();
            gift->construct(LASER_CANNON, 80.0f, 320.0f, 0.0f);
            ReplicatedSpawn::place(gift, layer);
            auto* atom = ReplicatedSpawn::make<CollectibleAtom>();
            atom->construct(240.0f, 320.0f, 0.0f);
            ReplicatedSpawn::place(atom, layer);
        });
    }

    // The story scene before the planet opens, and its scenes play.
    void openStory(int planet) {
        forEachRole([&](NetRole& role) { controller(role).planet = planet; });
        _session.bPlayStory = true;
        asServer([&] {
            controller(*_session.server).gotoState(GameController::STATE_PLANET_SCENE, 0.0);
        });
    }

    // The yolk star's stages spent, each by a shot of the first player's
    // ship, until it breaks and lets out its egg.
    void breakYolkStar() {
        for (int stage = 0; stage < BossYolkStar::STAGES; ++stage) {
            BossYolkStar* star = first<BossYolkStar>(*_session.server);
            if (!star) fail("there is no yolk star to break");
            asServer([&] {
                PlayerObject* ship = firstPlayer(*_session.server).ship();
                star->takeDamage(ship, 100 * BossYolkStar::STAGE_HEALTH, 1, star->position,
                                 nullptr);
            });
            frames(2);
        }
    }

    [[noreturn]] static void fail(const std::string& why) {
        std::fprintf(stderr, "Making a fuzz state: %s.\n", why.c_str());
        std::abort();
    }

    // An object in play: not dormant in a group's waiting list, not dead.
    static bool inPlay(const JexBase& object) {
        const auto* thing = dynamic_cast<const GameObject*>(&object);
        return !thing || (!thing->_bDormant && !thing->bDead);
    }

    // The registered objects of class T in play that pass the test.
    template <class T, class Test>
    static int countOf(const NetRole& role, Test test) {
        int count = 0;
        for (const auto& entry : role.objectMap) {
            const auto* object = dynamic_cast<const T*>(entry.second);
            if (object && inPlay(*object) && test(*object)) ++count;
        }
        return count;
    }

    template <class T>
    static int countOf(const NetRole& role) {
        return countOf<T>(role, [](const T&) { return true; });
    }

    // An object of class T in play, or null.
    template <class T>
    static T* first(const NetRole& role) {
        for (const auto& entry : role.objectMap) {
            auto* object = dynamic_cast<T*>(entry.second);
            if (object && inPlay(*object)) return object;
        }
        return nullptr;
    }

    static MyRootObject& root(const NetRole& role) { return *GameRoles::rootOf(role); }
    static GameController& controller(const NetRole& role) { return *root(role).gameController; }

    template <class F>
    static void forEachPlayer(const NetRole& role, F visit) {
        for (BasicLink* node = root(role).playerInfoList->_firstChild; node; node = node->_next)
            visit(*static_cast<PlayerInfo*>(node));
    }

    static PlayerInfo& firstPlayer(const NetRole& role) {
        return *static_cast<PlayerInfo*>(root(role).playerInfoList->_firstChild);
    }

private:
    template <class F>
    void asServer(F code) {
        THEROLE = _session.server.get();
        code();
        THEROLE = nullptr;
    }

    template <class F>
    void forEachRole(F visit) {
        visit(*_session.server);
        for (auto& client : _session.clients) visit(*client);
    }

    // Every ship plays on the server and wears its spawn's ring on every
    // peer, held for longer than any state takes.
    bool shipsInPlay() {
        bool bAll = true;
        forEachRole([&](NetRole& role) {
            forEachPlayer(role, [&](PlayerInfo& player) {
                PlayerObject* ship = player.ship();
                bAll = bAll && ship &&
                       (role.isClient() || ship->state == PlayerObject::SHIP_PLAYING) &&
                       holdInvincibility(*ship, 3600.0);
            });
        });
        return bAll;
    }

    Session& _session;
};

// What a client holds of a state, checked against what the state was made
// for. Each shortfall is noted; the check fails with all of them.
class Holdings {
public:
    explicit Holdings(const NetRole& role) : _role(role) {}

    // At least count registered objects of class T in play that pass the
    // test.
    template <class T, class Test>
    void atLeast(int count, const char* what, Test test) {
        expect(StatePlay::countOf<T>(_role, test), count, what);
    }

    template <class T>
    void atLeast(int count, const char* what) {
        atLeast<T>(count, what, [](const T&) { return true; });
    }

    // Beams of class T whose visual effect and flares are their children.
    template <class T>
    void beams(int count, const char* what) {
        atLeast<T>(count, what, [](const BulletBeam& beam) {
            const JexBase* effect = beam._beamEffect.get();
            const JexBase* flare = beam._muzzleFlare.get();
            return effect && effect->_parent == &beam && flare && flare->_parent == &beam;
        });
    }

    void players(int count) {
        expect(StatePlay::root(_role).countPlayers(), count, "players");
        // Every ship holds its weapon, its missile launcher and its
        // attachments (the ring of its spawn).
        int armed = 0;
        StatePlay::forEachPlayer(_role, [&](PlayerInfo& player) {
            const PlayerObject* ship = player.ship();
            if (ship && ship->weapon() && ship->_superWeapon.get() && ship->_attachments.get() &&
                ship->_attachments.get()->_firstChild)
                ++armed;
        });
        expect(armed, count, "ships with a weapon, a missile launcher and an attachment");
    }

    // Enemies that hold a motion with a done list, and their carried items.
    void enemiesWithTheirHolders(int count) {
        atLeast<Enemy>(count, "enemies with a motion, its done list and carried items",
                       [](const Enemy& enemy) {
                           return enemy._motion && enemy._motion->_doneList.get() &&
                                  enemy._carriedItems && enemy._hitCircles._firstChild;
                       });
    }

    // Groups whose waiting list holds members still to come.
    void waitingMembers() {
        atLeast<EnemyGroupStream>(1, "streams with members waiting", [](const auto& stream) {
            const JexBase* list = stream._waiting._list.get();
            return list && list->_firstChild;
        });
    }

    // The story overlay and the scenes it plays.
    void storyScenes() {
        const auto* stack =
            dynamic_cast<const OverlayStack*>(StatePlay::root(_role).contextOverlay.get());
        expect(stack && stack->_scenes._firstChild ? 1 : 0, 1, "story overlays with scenes");
    }

    // Empty when everything was there.
    const std::string& shortfalls() const { return _shortfalls; }

private:
    void expect(int found, int count, const char* what) {
        if (found >= count) return;
        _shortfalls +=
            "\n  " + std::to_string(found) + " " + what + ", not at least " + std::to_string(count);
    }

    const NetRole& _role;
    std::string _shortfalls;
};

// One state: how many players play it, how it is played from a session's
// start, and what a client of it holds.
struct GameState {
    const char* name;
    int players;
    void (*play)(StatePlay&);
    void (*holds)(Holdings&);
    // The holder that the state's own seeds name, as a client of the state
    // holds it; none for the first state, whose seeds are the hostile
    // server's messages.
    JexBase* (*focus)(const NetRole& client);
};

template <class T>
JexBase* firstOf(const NetRole& role) {
    return StatePlay::first<T>(role);
}

// The states by an input's first byte. The first is the one both targets
// started from before there was a choice: its messages keep their meaning.
inline const std::vector<GameState>& gameStates() {
    static const std::vector<GameState> all = {
        // The prologue's wave after 400 frames: its boss chicken flies in a
        // stream, the ship's lightning weapon holds its beam.
        {"prologue-boss", 1, [](StatePlay& p) { p.frames(hostile::kFramesBefore); },
         [](Holdings& h) {
             h.atLeast<BossChicken>(1, "boss chickens");
             h.beams<BulletLightning>(1, "lightning beams");
             h.enemiesWithTheirHolders(1);
         },
         nullptr},
        // A chicken wave laying eggs at two players who fire bullets, with
        // a pickup of each kind falling.
        {"chickens-eggs-pickups", 2,
         [](StatePlay& p) {
             p.holdCampaign();
             p.arm({ION_BLASTER, NEUTRON_GUN});
             p.startWave(1, 0);
             p.until<Egg>(600, "eggs", 2);
             p.dropPickups();
             p.fire(10);
         },
         [](Holdings& h) {
             h.players(2);
             h.atLeast<Chicken>(10, "chickens");
             h.enemiesWithTheirHolders(10);
             h.atLeast<Egg>(1, "eggs");
             h.atLeast<BulletIonBlaster>(1, "ion blaster shots");
             h.atLeast<BulletNeutron>(1, "neutron shots");
             h.atLeast<CollectibleFood>(1, "food");
             h.atLeast<CollectibleCoin>(1, "coins");
             h.atLeast<CollectibleGift>(1, "gifts");
             h.atLeast<CollectibleAtom>(1, "atoms");
         },
         firstOf<Chicken>},
        // Four players on the heaviest boss fight, four boss chickens: each
        // fires a weapon of another kind and launches a missile.
        {"four-players-beams-missiles", 4,
         [](StatePlay& p) {
             p.holdCampaign();
             p.arm({LIGHTNING_FRIER, PLASMA_RIFLE, LASER_CANNON, VULCAN_CHAINGUN},
                   PlayerInfo::MAX_MISSILES);
             p.startBossWave(9);
             p.until<BossChicken3>(200, "boss chickens", 4);
             p.fire(10, true);
         },
         [](Holdings& h) {
             h.players(4);
             h.atLeast<BossChicken3>(4, "boss chickens");
             h.beams<BulletLightning>(1, "lightning beams");
             h.beams<BulletPlasma>(1, "plasma beams");
             h.atLeast<BulletLaserCannon>(1, "laser shots");
             h.atLeast<BulletVulcan>(1, "vulcan shots");
             h.atLeast<SuperMissile>(4, "super missiles");
         },
         firstOf<SuperMissile>},
        // Flying saucers and their zig-zag shots at a player with forks.
        {"saucers-zigzag", 1,
         [](StatePlay& p) {
             p.holdCampaign();
             p.arm({UTENSIL_POKER});
             p.startWave(3, 2);
             p.until<BulletZigZag>(400, "zig-zag shots");
             p.fire(10);
         },
         [](Holdings& h) {
             h.players(1);
             h.atLeast<FlyingSaucer>(1, "saucers");
             h.atLeast<BulletZigZag>(1, "zig-zag shots");
             h.atLeast<BulletUtensilFork>(1, "forks");
             h.waitingMembers();
         },
         firstOf<EnemyGroupStream>},
        {"asteroids", 1,
         [](StatePlay& p) {
             p.holdCampaign();
             p.startWave(1, 5);
             p.until<Asteroid>(200, "asteroids");
             p.frames(40);
         },
         [](Holdings& h) {
             h.players(1);
             h.atLeast<Asteroid>(3, "asteroids");
             h.waitingMembers();
         },
         firstOf<Asteroid>},
        {"comets", 1,
         [](StatePlay& p) {
             p.holdCampaign();
             p.startWave(5, 1);
             p.until<Comet>(200, "comets");
             p.frames(40);
         },
         [](Holdings& h) {
             h.players(1);
             h.atLeast<Comet>(3, "comets");
         },
         [](const NetRole& client) -> JexBase* {
             const Comet* comet = StatePlay::first<Comet>(client);
             return comet ? comet->_motion.get() : nullptr;
         }},
        // The story before a star system plays to two players.
        {"story-overlay", 2,
         [](StatePlay& p) {
             p.holdCampaign();
             p.openStory(5);
             p.frames(4);
         },
         [](Holdings& h) {
             h.players(2);
             h.storyScenes();
         },
         firstOf<OverlayStack>},
        // A saucer boss with beam and bolt turrets, fought by two players with
        // beams and missiles.
        {"ufo-beam-bolt-turrets", 2,
         [](StatePlay& p) {
             p.holdCampaign();
             p.arm({LIGHTNING_FRIER, PLASMA_RIFLE}, PlayerInfo::MAX_MISSILES);
             p.startBossWave(7);
             p.until<GunTurretBolt>(200, "bolt turrets", 4);
             p.frames(60);
             p.fire(10, true);
         },
         [](Holdings& h) {
             h.players(2);
             h.atLeast<BossUfo3>(1, "saucer bosses");
             h.atLeast<GunTurretBeam>(1, "beam turrets");
             h.atLeast<GunTurretBolt>(4, "bolt turrets");
             h.beams<BulletLightning>(1, "lightning beams");
             h.beams<BulletPlasma>(1, "plasma beams");
             h.atLeast<SuperMissile>(2, "super missiles");
         },
         firstOf<GunTurretBolt>},
        // The saucer boss with every other kind of turret.
        {"ufo-beam-zap-egg-turrets", 1,
         [](StatePlay& p) {
             p.holdCampaign();
             p.arm({LASER_CANNON});
             p.startBossWave(10);
             p.until<GunTurretEgg>(200, "egg turrets", 2);
             p.frames(60);
             p.fire(10);
         },
         [](Holdings& h) {
             h.players(1);
             h.atLeast<BossUfo4>(1, "saucer bosses");
             h.atLeast<GunTurretBeam>(2, "beam turrets");
             h.atLeast<GunTurretZap>(2, "zap turrets");
             h.atLeast<GunTurretEgg>(2, "egg turrets");
         },
         firstOf<GunTurretZap>},
        {"mother-hen", 1,
         [](StatePlay& p) {
             p.holdCampaign();
             p.arm({VULCAN_CHAINGUN});
             p.startBossWave(2);
             p.until<BossMotherHen>(200, "mother hens");
             p.fire(10);
             p.until<BulletPurpleBolt>(400, "purple bolts");
         },
         [](Holdings& h) {
             h.players(1);
             h.atLeast<BossMotherHen>(1, "mother hens");
             h.atLeast<BulletPurpleBolt>(1, "purple bolts");
         },
         firstOf<BossMotherHen>},
        {"clothed-boss-chicken", 1,
         [](StatePlay& p) {
             p.holdCampaign();
             p.arm({NEUTRON_GUN});
             p.startBossWave(3);
             p.until<BossChickenClothed>(200, "clothed boss chickens");
             p.frames(60);
             p.fire(10);
         },
         [](Holdings& h) {
             h.players(1);
             h.atLeast<BossChickenClothed>(1, "clothed boss chickens");
             h.enemiesWithTheirHolders(1);
         },
         firstOf<BossChickenClothed>},
        {"sphere-ship", 1,
         [](StatePlay& p) {
             p.holdCampaign();
             p.arm({PLASMA_RIFLE});
             p.startBossWave(5);
             p.until<BulletTaperBeam>(400, "taper beams");
             p.fire(5);
         },
         [](Holdings& h) {
             h.players(1);
             h.atLeast<BossSphereShip>(1, "sphere ships");
             h.atLeast<BulletTaperBeam>(1, "taper beams");
             h.beams<BulletPlasma>(1, "plasma beams");
         },
         firstOf<BossSphereShip>},
        {"yolk-star", 1,
         [](StatePlay& p) {
             p.holdCampaign();
             p.arm({LIGHTNING_FRIER});
             p.startBossWave(12);
             p.until<BulletTaperBeamYolk>(600, "yolk beams");
             p.fire(5);
         },
         [](Holdings& h) {
             h.players(1);
             h.atLeast<BossYolkStar>(1, "yolk stars");
             h.atLeast<EnemyYolkRaygun>(4, "ray guns");
             h.atLeast<BulletTaperBeamYolk>(1, "yolk beams");
         },
         firstOf<BossYolkStar>},
        // The yolk star broken: its egg falls in among the star's chickens,
        // gifts and atoms.
        {"yolk-egg", 1,
         [](StatePlay& p) {
             p.holdCampaign();
             p.arm({ION_BLASTER});
             p.startBossWave(12);
             p.until<BossYolkStar>(200, "yolk stars");
             p.breakYolkStar();
             p.frames(20);
             p.fire(10);
         },
         [](Holdings& h) {
             h.players(1);
             h.atLeast<YolkEgg>(1, "yolk eggs");
             h.atLeast<CollectibleGift>(1, "gifts");
             h.atLeast<CollectibleAtom>(1, "atoms");
         },
         firstOf<YolkEgg>},
    };
    return all;
}

// The index of the state that an input's first byte picks; the byte is
// taken off the input, whose rest is the message. An empty input picks the
// first state and sends an empty message.
inline size_t takeStatePick(const uint8_t*& data, size_t& size) {
    if (size == 0) return 0;
    const uint8_t pick = data[0];
    ++data;
    --size;
    return pick % gameStates().size();
}

// Stops the run when a client of the state lacks what the state was made for.
inline void checkHoldings(const GameState& state, const NetRole& client) {
    Holdings holdings(client);
    state.holds(holdings);
    if (holdings.shortfalls().empty()) return;
    std::fprintf(stderr,
                 "The fuzz state '%s' no longer holds what it was made for; a client of it "
                 "holds:%s\nPlay it to another moment in fuzz/FuzzStates.h.\n",
                 state.name, holdings.shortfalls().c_str());
    std::abort();
}

}  // namespace fuzzgame
