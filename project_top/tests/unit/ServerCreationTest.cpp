#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "blend/ContextBlender.h"
#include "campaign/ContextBackground.h"
#include "campaign/GameController.h"
#include "campaign/MyRootObject.h"
#include "campaign/PlayerInfo.h"
#include "core/RuntimeClassManager.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyScooter.h"
#include "gfx/Camera.h"
#include "hud/ContextHud.h"
#include "net/JexNetwork.h"
#include "players/EnergyOrbiter.h"
#include "players/FryingPanOrbiter.h"
#include "players/PlayerObject.h"
#include "players/Weapon.h"
#include "support/CallHashes.h"
#include "support/FixedPartHolders.h"
#include "support/HostileGame.h"
#include "support/HostileMessages.h"
#include "world/HitCircle.h"
#include "world/ReplicatedSpawn.h"

namespace {

using namespace hostile;

// Far above the UIDs of the game, for what a message makes.
constexpr uint32_t kNewUID = 100000;

void putSpawn(Packet& m, RuntimeClass* runtimeClass) {
    putCode(m, NetRole::SPAWNOBJ);
    m.doClassID(runtimeClass);
}

void putSpawnNamed(Packet& m, RuntimeClass* runtimeClass, uint32_t uid) {
    putCode(m, NetRole::SPAWNNAMED);
    m.doClassID(runtimeClass);
    m.doUInt(uid);
}

std::string demangled(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 ? name.get() : mangled;
}

// The names of a class and of every class it derives from, read from the
// type information that the compiler keeps for it (the Itanium C++ ABI's).
void addTypeNames(const std::type_info& type, std::set<std::string>& names) {
    names.insert(demangled(type.name()));
    if (const auto* single = dynamic_cast<const abi::__si_class_type_info*>(&type)) {
        addTypeNames(*single->__base_type, names);
    } else if (const auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(&type)) {
        for (unsigned i = 0; i < multiple->__base_count; ++i)
            addTypeNames(*multiple->__base_info[i].__base_type, names);
    }
}

std::set<std::string> typeNamesOf(const JexBase& object) {
    std::set<std::string> names;
    addTypeNames(typeid(object), names);
    return names;
}

class ServerCreationTest : public HostileGameFixture {
protected:
    // A LAN game whose client has joined and flies its ship.
    void startJoinedGame() {
        startGame();
        for (int i = 0; i < 2000 && !(hasJoined(*client) && shipOnClient()); ++i) frame();
        ASSERT_TRUE(hasJoined(*client));
        ASSERT_NE(nullptr, shipOnClient());
    }

    static bool hasJoined(const MyClient& role) {
        return !role.bFirstPacketPending && rootOf(role) && rootOf(role)->hasGame();
    }

    // The client executes the message; whether it took it.
    static bool send(MyClient& to, const std::function<void(Packet&)>& write) {
        Packet message(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
        THEROLE = &to;
        write(message);
        message.rewindToRead();
        const bool accepted = to.processPacket(message);
        THEROLE = nullptr;
        return accepted;
    }

    // The role plays a few frames and draws them.
    void playOn(MyClient& role) {
        for (int i = 0; i < 10; ++i) {
            advanceClock();
            tickRole(role);
            THEROLE = &role;
            role.draw();
            THEROLE = nullptr;
        }
    }

    // A client of the game that has not joined yet.
    static std::unique_ptr<MyClient> newClient() {
        auto made = std::make_unique<MyClient>(GAME_NAME, 3.6, "Pilot", NetHost::GAME_LAN);
        attach(*made);
        made->nextConnectTime = 1.0e9;
        THEROLE = nullptr;
        return made;
    }

    bool logged(const std::string& line) { return logText().find(line) != std::string::npos; }

    // The object that a server's spawn by name makes on the joined client;
    // null when the client refused it.
    JexBase* spawnOnClient(RuntimeClass* runtimeClass, uint32_t uid) {
        if (!send(*client, [&](Packet& m) { putSpawnNamed(m, runtimeClass, uid); })) return nullptr;
        return client->tryFindObject(static_cast<int>(uid));
    }
};

// ---- what a server may not make ------------------------------------------------------

struct RefusedSpawn {
    const char* name;
    // Whether the client has joined the game when the message comes; a
    // client that has not holds nothing yet.
    bool bJoined;
    std::function<void(Packet&)> write;
    // The client's log line.
    const char* refusal;
};

class RefusedSpawnTest : public ServerCreationTest,
                         public testing::WithParamInterface<RefusedSpawn> {};

// The message is refused with its log line; a joined client keeps what it
// had, its root and controller, and plays on.
TEST_P(RefusedSpawnTest, MakesNothingAndIsLogged) {
    const RefusedSpawn& spawn = GetParam();
    startJoinedGame();
    std::unique_ptr<MyClient> fresh = spawn.bJoined ? nullptr : newClient();
    MyClient& target = spawn.bJoined ? *client : *fresh;
    MyRootObject* root = rootOf(target);
    GameController* controller = root ? root->gameController : nullptr;
    const size_t objects = target.objectMap.size();

    EXPECT_FALSE(send(target, spawn.write));
    EXPECT_TRUE(logged(std::string("WARNING: refused ") + spawn.refusal + "."));
    playOn(target);
    if (spawn.bJoined) {
        EXPECT_EQ(objects, target.objectMap.size());
        EXPECT_EQ(root, target.root);
        EXPECT_EQ(controller, root->gameController);
        EXPECT_TRUE(hasJoined(target));
    }
    fresh.reset();
    THEROLE = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Spawns, RefusedSpawnTest,
    testing::Values(
        // Classes that no server of the game sends, by class and by name: an
        // engine class and a base of the game's enemies.
        RefusedSpawn{"anEngineClassByClass", true,
                     [](Packet& m) { putSpawn(m, &Camera::classInfo); },
                     "a spawn of class 'Camera', which no server sends"},
        RefusedSpawn{"aGameBaseByName", true,
                     [](Packet& m) { putSpawnNamed(m, &Enemy::classInfo, kNewUID); },
                     "a spawn of class '_051ea89e', which no server sends"},
        // A second root, as object 1, elsewhere (which would tick under the
        // real one with a controller of its own) and by class.
        RefusedSpawn{"aSecondRootAsObjectOne", true,
                     [](Packet& m) { putSpawnNamed(m, &MyRootObject::classInfo, 1); },
                     "a second root object"},
        RefusedSpawn{"aSecondRootElsewhere", true,
                     [](Packet& m) { putSpawnNamed(m, &MyRootObject::classInfo, kNewUID); },
                     "a second root object"},
        RefusedSpawn{"aSecondRootByClass", true,
                     [](Packet& m) { putSpawn(m, &MyRootObject::classInfo); },
                     "a second root object"},
        // A second controller, whose parts nothing would keep.
        RefusedSpawn{"aSecondControllerByName", true,
                     [](Packet& m) { putSpawnNamed(m, &GameController::classInfo, kNewUID); },
                     "a second object of class '_ff6c9f1e', which a session has once"},
        RefusedSpawn{"aSecondControllerByClass", true,
                     [](Packet& m) { putSpawn(m, &GameController::classInfo); },
                     "a second object of class '_ff6c9f1e', which a session has once"},
        // A second HUD or background, the parts that cost a frame the most:
        // a flood of either would draw a whole scoreboard or starfield each.
        RefusedSpawn{"aSecondHud", true,
                     [](Packet& m) { putSpawnNamed(m, &ContextHud::classInfo, kNewUID); },
                     "a second object of class '_eabb58a6', which a session has once"},
        RefusedSpawn{"aSecondBackground", true,
                     [](Packet& m) { putSpawn(m, &ContextBackground::classInfo); },
                     "a second object of class '_1cef93a5', which a session has once"},
        // Before the game's state: the root elsewhere than object 1, two
        // controllers in one state.
        RefusedSpawn{"aFirstRootElsewhere", false,
                     [](Packet& m) { putSpawnNamed(m, &MyRootObject::classInfo, 2); },
                     "a root object at UID 2"},
        RefusedSpawn{"twoControllersInOneState", false,
                     [](Packet& m) {
                         putSpawnNamed(m, &MyRootObject::classInfo, 1);
                         putSpawnNamed(m, &GameController::classInfo, 2);
                         putSpawnNamed(m, &GameController::classInfo, 3);
                     },
                     "a second object of class '_ff6c9f1e', which a session has once"}),
    [](const testing::TestParamInfo<RefusedSpawn>& info) { return info.param.name; });

// ---- the session's single objects in the state a joining client reads -----------------

// The server's next object UID set, for the state it writes; the result puts
// it back.
std::function<void()> nextObjectUIDAt(int32_t uid) {
    NetRole* role = JexNetwork::currentRole();
    const int32_t kept = role->nextObjectUID;
    role->nextObjectUID = uid;
    return [role, kept] { role->nextObjectUID = kept; };
}

// What a hostile server's state says otherwise than the game's: made by
// changing the server's objects while the state is written.
struct AlteredState {
    const char* name;
    // Changes the server's objects; the result puts them back.
    std::function<std::function<void()>(MyRootObject&, PlayerObject&)> alter;
    // Whether the root and the controller, whose states come first, stand
    // all the same: the fault lies in a later object.
    bool bGameStands = false;
};

class AlteredStateTest : public ServerCreationTest,
                         public testing::WithParamInterface<AlteredState> {};

// A client that joins with the state drops it and leaves that game, as it
// would a lost server: with no game, unless what the state says otherwise
// lies after the root's and the controller's states; its records keep an
// extra-life step of the game's, and it runs on until its session ends.
TEST_P(AlteredStateTest, IsDroppedByAJoiningClient) {
    startJoinedGame();
    MyRootObject& root = *rootOf(*server);
    PlayerObject* ship = findShip(*server);
    ASSERT_NE(nullptr, ship);
    ASSERT_NE(nullptr, ship->_weapon.get());
    Packet state(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
    THEROLE = server.get();
    const std::function<void()> restore = GetParam().alter(root, *ship);
    server->writeFullState(&state);
    restore();
    THEROLE = nullptr;

    std::unique_ptr<MyClient> joining = newClient();
    state.rewindToRead();
    THEROLE = joining.get();
    EXPECT_FALSE(joining->processPacket(state));
    THEROLE = nullptr;
    EXPECT_TRUE(logged("Dropped a malformed message."));
    EXPECT_EQ(NetRole::QUIT_DISCONNECTED, joining->quitReason);
    ASSERT_NE(nullptr, rootOf(*joining));
    EXPECT_EQ(GetParam().bGameStands, rootOf(*joining)->hasGame());
    for (const auto& entry : joining->objectMap) {
        if (const auto* record = dynamic_cast<const PlayerInfo*>(entry.second)) {
            EXPECT_EQ(PlayerInfo::EXTRA_LIFE_STEPS[0], record->_extraLifeStep.get());
        }
    }
    playOn(*joining);
    joining.reset();
    THEROLE = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    States, AlteredStateTest,
    testing::Values(
        // The root's controller or player list outside the root.
        AlteredState{"controllerOutsideTheRoot",
                     [](MyRootObject& r, PlayerObject&) -> std::function<void()> {
                         r.unlinkChild(r.gameController);
                         return [&r] { r.addLast(r.gameController); };
                     }},
        AlteredState{"playerListOutsideTheRoot",
                     [](MyRootObject& r, PlayerObject&) -> std::function<void()> {
                         r.unlinkChild(r.playerInfoList);
                         return [&r] { r.addLast(r.playerInfoList); };
                     }},
        // The HUD outside the controller, the background as the play field.
        AlteredState{"hudOutsideTheController",
                     [](MyRootObject& r, PlayerObject&) -> std::function<void()> {
                         GameController& c = *r.gameController;
                         c.unlinkChild(c.hud);
                         return [&c] { c.addLast(c.hud); };
                     }},
        AlteredState{"backgroundAsThePlayField",
                     [](MyRootObject& r, PlayerObject&) -> std::function<void()> {
                         GameController& c = *r.gameController;
                         ContextBlender* field = c.playField;
                         c.playField = c.background;
                         return [&c, field] { c.playField = field; };
                     }},
        // The player list as one of the controller's layers.
        AlteredState{"playerListAsALayer",
                     [](MyRootObject& r, PlayerObject&) -> std::function<void()> {
                         GameController& c = *r.gameController;
                         JexBase* layer = c.lowEffectLayer;
                         c.lowEffectLayer = r.playerInfoList;
                         return [&c, layer] { c.lowEffectLayer = layer; };
                     }},
        // One layer named twice.
        AlteredState{"aLayerNamedTwice",
                     [](MyRootObject& r, PlayerObject&) -> std::function<void()> {
                         GameController& c = *r.gameController;
                         JexBase* layer = c.midEffectLayer;
                         c.midEffectLayer = c.shipLayer;
                         return [&c, layer] { c.midEffectLayer = layer; };
                     }},
        // The ship's weapon, which the ship holds and replaces, as a layer.
        AlteredState{"aHeldWeaponAsALayer",
                     [](MyRootObject& r, PlayerObject& ship) -> std::function<void()> {
                         GameController& c = *r.gameController;
                         JexBase* layer = c.waveLayer;
                         c.waveLayer = ship._weapon.get();
                         return [&c, layer] { c.waveLayer = layer; };
                     }},
        // The next object UID at the last one there is, or at a UID that the
        // state takes: the client's next object would overflow the counter
        // or share a UID.
        AlteredState{"theNextObjectUIDAtTheLast",
                     [](MyRootObject&, PlayerObject&) { return nextObjectUIDAt(INT32_MAX); }},
        AlteredState{
            "theNextObjectUIDAtATakenOne",
            [](MyRootObject&, PlayerObject& ship) { return nextObjectUIDAt(ship.objectUID); }},
        // A record whose extra life comes every two points.
        AlteredState{"aRecordWithAnExtraLifeEveryTwoPoints",
                     [](MyRootObject&, PlayerObject& ship) -> std::function<void()> {
                         PlayerInfo* record = ship._owner.get();
                         record->_extraLifeStep.set(2);
                         return [record] {
                             record->_extraLifeStep.set(PlayerInfo::EXTRA_LIFE_STEPS[0]);
                         };
                     },
                     true}),
    [](const testing::TestParamInfo<AlteredState>& info) { return info.param.name; });

// ---- the holders of the fixed parts --------------------------------------------------

// An object whose members hold the session's fixed parts by plain pointer
// is sound only as the session's one (see FixedPartHolders.h): a server
// that made another could point it at parts that nothing keeps. A joined
// client is sent one object of every registered class; none that it makes
// has such members.
TEST_F(ServerCreationTest, NoHolderOfTheFixedPartsIsMadeTwice) {
    startJoinedGame();
    std::set<std::string> holders;
    for (const FixedPartHolder& fixed : fixedPartHolders()) holders.insert(fixed.holder);
    std::set<std::string> inGame;
    for (const auto& entry : client->objectMap) {
        const std::set<std::string> names = typeNamesOf(*entry.second);
        inGame.insert(names.begin(), names.end());
    }
    for (const std::string& holder : holders)
        EXPECT_EQ(1u, inGame.count(holder)) << holder << " is in no object of the game";

    uint32_t uid = kNewUID;
    for (RuntimeClass* runtimeClass : RuntimeClassManager::getInstance()->classArray) {
        if (!runtimeClass->isKindOf(&JexBase::classInfo)) continue;
        const uint32_t at = uid++;
        const bool made = send(*client, [&](Packet& m) { putSpawnNamed(m, runtimeClass, at); });
        const JexBase* object = client->tryFindObject(static_cast<int>(at));
        EXPECT_EQ(made, object != nullptr) << runtimeClass->name.c_str();
        if (!object) continue;
        for (const std::string& name : typeNamesOf(*object)) {
            EXPECT_EQ(0u, holders.count(name)) << "a server made a second " << name << " (class "
                                               << runtimeClass->name.c_str() << ")";
        }
    }
    playOn(*client);
    EXPECT_TRUE(hasJoined(*client));
}

// ---- what a server sends ------------------------------------------------------------

// The kinds whose definitions have a server send them, though this game's
// campaign makes none: the scooter, as every enemy, and the two orbiters of
// a ship. A server that makes one, constructs and places it replicates it to
// its client, which refuses nothing.
TEST_F(ServerCreationTest, TheScooterAndTheOrbitersReachTheClient) {
    startJoinedGame();
    PlayerObject* ship = findShip(*server);
    ASSERT_NE(nullptr, ship);
    THEROLE = server.get();
    auto* scooter = ReplicatedSpawn::make<EnemyScooter>();
    scooter->construct();
    ReplicatedSpawn::place(scooter, rootOf(*server)->gameController->waveLayer);
    auto* pan = ReplicatedSpawn::make<FryingPanOrbiter>();
    pan->construct(ship->_owner.get(), 60.0f, 2.0f, 0.0f);
    ReplicatedSpawn::place(pan, ship->_attachments.get());
    auto* arc = ReplicatedSpawn::make<EnergyOrbiter>();
    arc->construct(ship->_owner.get(), 60.0f, 2.0f, 3.0f);
    ReplicatedSpawn::place(arc, ship->_attachments.get());
    THEROLE = nullptr;
    for (int i = 0; i < 10; ++i) frame();
    for (const JexBase* object :
         {static_cast<JexBase*>(scooter), static_cast<JexBase*>(pan), static_cast<JexBase*>(arc)}) {
        const JexBase* copy = client->tryFindObject(object->objectUID);
        ASSERT_NE(nullptr, copy) << object->getClass()->name.c_str();
        EXPECT_EQ(object->getClass(), copy->getClass());
        EXPECT_NE(nullptr, copy->_parent);
    }
    EXPECT_FALSE(logged("WARNING: refused"));
    EXPECT_TRUE(hasJoined(*client));
}

// ---- what a server calls on before it constructs it ---------------------------------

// A server may call on an object it spawned before it constructs it, or
// never construct it: every class that a server may send takes the call that
// shows it as its state says, made or not, and the client plays on.
TEST_F(ServerCreationTest, EveryClassShowsItselfBeforeItIsConstructed) {
    startJoinedGame();
    uint32_t uid = kNewUID;
    for (RuntimeClass* runtimeClass : RuntimeClassManager::getInstance()->classArray) {
        if (!runtimeClass->isKindOf(&JexBase::classInfo) ||
            runtimeClass->creation != Creation::SENT)
            continue;
        JexBase* object = spawnOnClient(runtimeClass, uid++);
        ASSERT_NE(nullptr, object) << runtimeClass->name.c_str();
        EXPECT_TRUE(send(*client, [&](Packet& m) {
            putCall(m, kPostReplicate);
            putObject(m, object);
        })) << runtimeClass->name.c_str();
    }
    playOn(*client);
    EXPECT_TRUE(hasJoined(*client));
}

// A gift that the server never constructed, touched by the ship: the ship
// takes the weapon of the gift's first kind and the client plays on.
TEST_F(ServerCreationTest, AGiftNeverConstructedIsOfItsFirstKind) {
    startJoinedGame();
    RuntimeClass* gift =
        RuntimeClassManager::getInstance()->findByHash(RuntimeClass::nameHash("CollectibleGift"));
    ASSERT_NE(nullptr, gift);
    JexBase* unmade = spawnOnClient(gift, kNewUID);
    ASSERT_NE(nullptr, unmade);
    PlayerObject* ship = shipOnClient();
    auto* circle = static_cast<HitCircle*>(ship->_hitCircles._firstChild);
    ASSERT_NE(nullptr, circle);
    EXPECT_TRUE(send(*client, [&](Packet& m) {
        putCall(m, RuntimeClass::nameHash("CollectibleTouchCall"));
        putObject(m, unmade);
        putObject(m, circle);
    }));
    playOn(*client);
    EXPECT_TRUE(hasJoined(*client));
    ASSERT_NE(nullptr, shipOnClient()->weapon());
    EXPECT_EQ(0, shipOnClient()->weapon()->_weaponType);
}

// A player record that the server never constructed, given a step's points:
// it hands out one extra life at the game's first step, as a new record
// does.
TEST_F(ServerCreationTest, ARecordNeverConstructedGivesLivesAtTheFirstStep) {
    startJoinedGame();
    auto* record = static_cast<PlayerInfo*>(spawnOnClient(&PlayerInfo::classInfo, kNewUID));
    ASSERT_NE(nullptr, record);
    EXPECT_TRUE(send(*client, [&](Packet& m) {
        putCall(m, kAddScore);
        putObject(m, record);
        int32_t points = PlayerInfo::EXTRA_LIFE_STEPS[0];
        m.doInt(points);
    }));
    EXPECT_EQ(PlayerInfo::START_LIVES + 1, record->_lives.get());
    EXPECT_EQ(2 * PlayerInfo::EXTRA_LIFE_STEPS[0], record->_nextExtraLife.get());
    playOn(*client);
    EXPECT_TRUE(hasJoined(*client));
}

}  // namespace
