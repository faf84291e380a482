/*
 * Checks that the runtime class registry holds a fixed set of names, each bound to the right class
 * or remote call. A constant table gives the expected bindings, and a single test walks it row by
 * row. For each row it looks the name up in the registry's linked list, checks that the entry's
 * hash matches the digits in the name, and then checks the identity of the entry. A class row is
 * identified by the address of its descriptor. A call row has no descriptor to compare, so the
 * registered factory makes an instance and its run-time type name is compared instead.
 */
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "bosses/BossChicken.h"
#include "bosses/BossChicken1.h"
#include "bosses/BossChicken2.h"
#include "bosses/BossChicken3.h"
#include "bosses/BossChickenClothed.h"
#include "bosses/BossChickenClothed1.h"
#include "bosses/BossChickenClothed2.h"
#include "bosses/BossChickenClothed3.h"
#include "bosses/BossMotherHen.h"
#include "bosses/BossSphereShip.h"
#include "bosses/BossYolkStar.h"
#include "bosses/EnemyYolkRaygun.h"
#include "bosses/YolkEgg.h"
#include "campaign/ContextBackground.h"
#include "campaign/ContextOverlay.h"
#include "campaign/GameController.h"
#include "campaign/MyRootObject.h"
#include "campaign/OverlayPauseMenu.h"
#include "campaign/PlayerInfo.h"
#include "core/RPC.h"
#include "core/RootObject.h"
#include "core/RuntimeClassManager.h"
#include "cutscenes/OverlayStack.h"
#include "enemies/Asteroid.h"
#include "enemies/Bugle.h"
#include "enemies/BulletTaperBeam.h"
#include "enemies/Chicken.h"
#include "enemies/ChickenBalloon.h"
#include "enemies/ChickenWanderer.h"
#include "enemies/Comet.h"
#include "enemies/EggShip.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyGroup.h"
#include "enemies/EnemyGroupBatch.h"
#include "enemies/EnemyGroupStream.h"
#include "enemies/EnemyRocket.h"
#include "enemies/EnemyRocketHoming.h"
#include "enemies/EnemyScooter.h"
#include "enemies/FlyingSaucer.h"
#include "enemies/Sleigh.h"
#include "hud/ContextHud.h"
#include "players/EnergyOrbiter.h"
#include "players/FryingPanOrbiter.h"
#include "players/InvincibilityRing.h"
#include "players/PlayerObject.h"
#include "players/ShipAttachment.h"
#include "weapons/BulletAttached.h"
#include "weapons/BulletBeam.h"
#include "weapons/BulletLaserCannon.h"
#include "weapons/BulletLaserCannon1.h"
#include "weapons/BulletLaserCannon2.h"
#include "weapons/BulletLaserCannon3.h"
#include "weapons/BulletLightning.h"
#include "weapons/BulletPlasma.h"
#include "weapons/BulletUtensilFork.h"
#include "weapons/BulletUtensilForkStrong.h"
#include "weapons/SuperMine.h"
#include "weapons/SuperMissile.h"
#include "weapons/SuperWeapon.h"
#include "weapons/SuperWeaponMissile.h"
#include "weapons/WeaponBeam.h"
#include "weapons/WeaponLaserCannon.h"
#include "weapons/WeaponLightningFrier.h"
#include "weapons/WeaponPlasmaRifle.h"
#include "weapons/WeaponUtensilPoker.h"
#include "world/GameObject.h"
#include "world/HitCircle.h"

namespace {

// A name the class registry must hold: the class (its descriptor) or the
// remote call (the name of its call class) registered under it. The sorted
// registry index numbers classes on the wire and in recordings, so a peer
// that registers one of these under another name talks past every other peer.
struct GivenName {
    // Compared by address with the registry entry, so it has to point at the class's own static
    // descriptor. Whether it is null also selects which of the two identity checks the test runs
    // for the row.
    const RuntimeClass* classInfo;  // null for a call
    // The class or call name as text, produced by the macros below. In a class row it only labels
    // failure messages. In a call row it is also the expected value, so it must match the
    // demangled type name letter for letter.
    const char* owner;
    // An underscore followed by eight hexadecimal digits. The whole string is the lookup key, and
    // the digits alone must equal the entry's hash, so changing one digit breaks both the lookup
    // and the hash check.
    const char* name;
};

// clang-format off
#define CLASS_NAME(Class, name) {&Class::classInfo, #Class, name}
// The call's name is only turned into text here and is never used as a type. A row can therefore
// name a call class that no included header declares, such as one in an unnamed namespace of a
// source file. The price is that the compiler does not notice a misspelled call, which shows up
// only as a failed comparison when the test runs. CLASS_NAME differs in that it takes the address
// of the class's descriptor, so a wrong class name there does not compile.
#define CALL_NAME(Call, name) {nullptr, #Call, name}
// clang-format on

const GivenName kGivenNames[] = {
    CLASS_NAME(RootObject, "_04790976"),
    CALL_NAME(NetStateGotoCall, "_7b13321b"),
    CALL_NAME(NetSetStateCall, "_21ae2a05"),
    CALL_NAME(NetPostReplicateCall, "_67719ab0"),
    CALL_NAME(NetPostCreateCall, "_9a4605a1"),
    CALL_NAME(NetAddChildCall, "_02468b57"),
    CALL_NAME(NetRemoveChildCall, "_98af025c"),
    CALL_NAME(NetReleaseChildrenCall, "_ae3f6255"),
    CALL_NAME(RootSetSeedCall, "_cfad751b"),
    CALL_NAME(RootDeleteObjectCall, "_4472ef3a"),
    CLASS_NAME(EnemyGroupBatch, "_9de66903"),
    CLASS_NAME(EnemyGroupStream, "_a78b27bc"),
    CLASS_NAME(GameController, "_ff6c9f1e"),
    CALL_NAME(GameControllerConstructCall, "_af993106"),
    CALL_NAME(GameControllerSetMessageCall, "_500586f2"),
    CALL_NAME(GameControllerSetHostMessageCall, "_63db844d"),
    CALL_NAME(GameControllerDamageAllEnemiesCall, "_e4a7457f"),
    CALL_NAME(GameControllerSetMusicCall, "_f7af2f18"),
    CALL_NAME(GameControllerFadeOutMusicCall, "_fc462912"),
    CALL_NAME(GameControllerStateChangeCall, "_de571ec5"),
    CALL_NAME(GameControllerShakeCall, "_25e2f3ed"),
    CALL_NAME(GameControllerCreateZoneCall, "_47520931"),
    CLASS_NAME(EnemyGroup, "_405bf20b"),
    CALL_NAME(EnemyGroupConstructCall, "_1fb23e33"),
    CALL_NAME(EnemyGroupAddMemberCall, "_70f700c7"),
    CALL_NAME(EnemyGroupSetDormantCall, "_25b24b6f"),
    CLASS_NAME(GameObject, "_f8477391"),
    CALL_NAME(GameObjectSetOwnerCall, "_00329c6b"),
    CALL_NAME(GameObjectSetDormantCall, "_762e0d35"),
    CALL_NAME(GameObjectSetPositionCall, "_511ccab5"),
    CALL_NAME(GameObjectSendStateChangeCall, "_ce39ae78"),
    CALL_NAME(GameObjectCollideCall, "_3f1ccb1c"),
    CLASS_NAME(HitCircle, "_988f6700"),
    CALL_NAME(HitCircleAttachCall, "_37802968"),
    CALL_NAME(HitCircleSetActiveCall, "_9cbdad4b"),
    CALL_NAME(HitCircleSetPrimaryCall, "_d9551433"),
    CALL_NAME(HitCircleSetDamageScaleCall, "_d03c4a96"),
    CLASS_NAME(MyRootObject, "_a0bbd901"),
    CALL_NAME(MyRootObjectSetContextOverlayCall, "_c730e76f"),
    CALL_NAME(MyRootObjectCloseContextOverlayCall, "_71539314"),
    CALL_NAME(MyRootObjectRequestCloseOverlayCall, "_3454081d"),
    CALL_NAME(MyRootObjectAddSystemMessageCall, "_58a6fe57"),
    CLASS_NAME(Enemy, "_051ea89e"),
    CALL_NAME(rpcSpawned, "_d138fa06"),
    CALL_NAME(rpcSetCarried, "_1918f764"),
    CALL_NAME(rpcSetHealth, "_46e46ca3"),
    CALL_NAME(rpcHit, "_a4486ab0"),
    CALL_NAME(rpcKilled, "_778f1a64"),
    CALL_NAME(rpcAttack, "_bcb46619"),
    CLASS_NAME(Chicken, "_1fba92f5"),
    CLASS_NAME(ChickenWanderer, "_1549cdc2"),
    CALL_NAME(ChickenConstructCall, "_9bea861d"),
    CALL_NAME(ChickenSetSkinCall, "_d65c7aae"),
    CALL_NAME(ChickenSetBankCall, "_e5aca040"),
    CALL_NAME(ChickenHitCall, "_46802a47"),
    CALL_NAME(ChickenDieCall, "_c370b4bb"),
    CALL_NAME(ChickenAttackCall, "_fd109190"),
    CLASS_NAME(ChickenBalloon, "_538a925c"),
    CALL_NAME(ChickenBalloonConstructCall, "_d876c9c4"),
    CALL_NAME(ChickenBalloonSetStageCall, "_e86c699d"),
    CALL_NAME(ChickenBalloonHitCall, "_b143e96e"),
    CALL_NAME(ChickenBalloonDieCall, "_78f9e2a2"),
    CALL_NAME(ChickenBalloonAttackCall, "_5fa81e97"),
    CLASS_NAME(EggShip, "_b72ce087"),
    CALL_NAME(EggShipConstructCall, "_9b40722f"),
    CALL_NAME(EggShipHitCall, "_9831cf59"),
    CALL_NAME(EggShipAttackCall, "_0ad5a6e2"),
    CALL_NAME(EggShipDieCall, "_89d8744d"),
    CLASS_NAME(BossChicken1, "_ada3914d"),
    CLASS_NAME(BossChicken2, "_ada3914e"),
    CLASS_NAME(BossChicken3, "_ada3914f"),
    CLASS_NAME(BossChicken, "_b7af9f8c"),
    CALL_NAME(BossChickenConstructCall, "_c33f4d74"),
    CALL_NAME(BossChicken1ConstructCall, "_6d7880f5"),
    CALL_NAME(BossChickenHitCall, "_0f06c51e"),
    CALL_NAME(BossChickenDieCall, "_f76dba52"),
    CALL_NAME(BossChickenAttackCall, "_0e27c047"),
    CLASS_NAME(BossChickenClothed1, "_f0bd742a"),
    CLASS_NAME(BossChickenClothed2, "_f0bd742b"),
    CLASS_NAME(BossChickenClothed3, "_f0bd742c"),
    CLASS_NAME(BossChickenClothed, "_c17a1ac9"),
    CALL_NAME(BossChickenClothedConstructCall, "_63b6b8f1"),
    CALL_NAME(BossChickenClothedSetStageCall, "_054b4bc3"),
    CALL_NAME(BossChickenClothedDieCall, "_b72a228f"),
    CALL_NAME(BossChickenClothedAttackCall, "_dda994e4"),
    CLASS_NAME(BossYolkStar, "_1fd43737"),
    CALL_NAME(BossYolkStarConstructCall, "_9f75addf"),
    CALL_NAME(BossYolkStarHitCall, "_e6fd6309"),
    CALL_NAME(BossYolkStarDieCall, "_ef2b03fd"),
    CALL_NAME(BossYolkStarSetStageCall, "_169841f1"),
    CLASS_NAME(YolkEgg, "_1fd43738"),
    CALL_NAME(YolkEggConstructCall, "_24d26320"),
    CALL_NAME(YolkEggHitCall, "_8a44d0ca"),
    CALL_NAME(YolkEggDieCall, "_63a774fe"),
    CLASS_NAME(EnemyYolkRaygun, "_88651375"),
    CALL_NAME(EnemyYolkRaygunConstructCall, "_f2bbac1d"),
    CALL_NAME(EnemyYolkRaygunAttackCall, "_43037790"),
    CALL_NAME(EnemyYolkRaygunStateChangeCall, "_95df4d5c"),
    CLASS_NAME(BossMotherHen, "_bec34fe1"),
    CALL_NAME(BossMotherHenConstructCall, "_10617509"),
    CALL_NAME(BossMotherHenHitCall, "_e96caf33"),
    CALL_NAME(BossMotherHenAttackCall, "_85f807fc"),
    CALL_NAME(BossMotherHenDieCall, "_6946f8a7"),
    CALL_NAME(BossMotherHenSetStageCall, "_d0d9b0db"),
    CLASS_NAME(BossSphereShip, "_4763e572"),
    CALL_NAME(BossSphereShipConstructCall, "_b44b705a"),
    CALL_NAME(BossSphereShipHitCall, "_1d95eb04"),
    CALL_NAME(BossSphereShipAttackCall, "_0b0e5ced"),
    CALL_NAME(BossSphereShipDieCall, "_9127ebb8"),
    CLASS_NAME(FlyingSaucer, "_9b622c4c"),
    CALL_NAME(FlyingSaucerConstructCall, "_bd1826b4"),
    CALL_NAME(FlyingSaucerDieCall, "_d6bf4392"),
    CALL_NAME(FlyingSaucerAttackCall, "_98cd2187"),
    CLASS_NAME(EnemyRocket, "_c757c1a8"),
    CLASS_NAME(EnemyRocketHoming, "_86bb21da"),
    CALL_NAME(EnemyRocketConstructCall, "_25d86410"),
    CALL_NAME(EnemyRocketExplodeCall, "_947ad47f"),
    CALL_NAME(EnemyRocketDieCall, "_745879ee"),
    CALL_NAME(EnemyRocketHomingConstructCall, "_6953e5c2"),
    CLASS_NAME(EnemyScooter, "_e427e1bf"),
    CALL_NAME(EnemyScooterConstructCall, "_06f85967"),
    CLASS_NAME(Bugle, "_04ec3e0f"),
    CALL_NAME(BugleConstructCall, "_88b0d0b7"),
    CALL_NAME(BugleHitCall, "_6c3e31e1"),
    CALL_NAME(BugleAttackCall, "_edd7526a"),
    CALL_NAME(BugleDieCall, "_cd0f90d5"),
    CALL_NAME(BugleStateChangeCall, "_b4a92ef6"),
    CALL_NAME(BugleZapHitCall, "_f89ce786"),
    CLASS_NAME(Sleigh, "_1f838ac1"),
    CALL_NAME(SleighConstructCall, "_ae74ace9"),
    CALL_NAME(SleighDieCall, "_ef6ab887"),
    CLASS_NAME(Asteroid, "_a71ad4fb"),
    CALL_NAME(AsteroidConstructCall, "_9af6a423"),
    CALL_NAME(AsteroidDieCall, "_eeb19941"),
    CLASS_NAME(Comet, "_04fb24f8"),
    CALL_NAME(CometConstructCall, "_1e782ee0"),
    CALL_NAME(CometDieCall, "_cde750be"),
    CLASS_NAME(PlayerInfo, "_42d74159"),
    CALL_NAME(PlayerInfoConstructCall, "_f61b8701"),
    CALL_NAME(PlayerInfoSetInputCall, "_dd4682b6"),
    CALL_NAME(PlayerInfoSendChatMessageCall, "_486a9aeb"),
    CALL_NAME(PlayerInfoSetPointerCall, "_2d0448fb"),
    CALL_NAME(PlayerInfoSetPingCall, "_9527e776"),
    CALL_NAME(PlayerInfoSetLivesCall, "_39dc966b"),
    CALL_NAME(PlayerInfoSetExtraLifeCall, "_473fd708"),
    CALL_NAME(PlayerInfoAddScoreCall, "_2b6a1ce1"),
    CALL_NAME(PlayerInfoSetScoreCall, "_3a57db84"),
    CALL_NAME(PlayerInfoGiveBonusCall, "_8221712e"),
    CALL_NAME(PlayerInfoSetFoodCall, "_95228550"),
    CALL_NAME(PlayerInfoSetSuperWeaponCountCall, "_1fd7388a"),
    CLASS_NAME(PlayerObject, "_62d4dd84"),
    CALL_NAME(PlayerObjectSetOwnerCall, "_40a3bdec"),
    CALL_NAME(PlayerObjectCollideCall, "_0279228f"),
    CALL_NAME(PlayerObjectKickbackCall, "_841a31c6"),
    CALL_NAME(PlayerObjectSayCall, "_2519647c"),
    CALL_NAME(PlayerObjectMoveCall, "_b28b68c7"),
    CALL_NAME(PlayerObjectSendStateChangeCall, "_da09aeab"),
    CALL_NAME(PlayerObjectSetRefPositionCall, "_7c2cf485"),
    CALL_NAME(PlayerObjectSetBlasterCall, "_c2afc840"),
    CALL_NAME(PlayerObjectSetBlasterRechargeRateCall, "_4a7ffa0d"),
    CALL_NAME(PlayerObjectSetBlasterRechargingCall, "_bc5dc25a"),
    CALL_NAME(PlayerObjectSetWeaponCall, "_90a00ca8"),
    CLASS_NAME(WeaponUtensilPoker, "_91f7945c"),
    CLASS_NAME(BulletUtensilFork, "_60e4ec1a"),
    CLASS_NAME(BulletUtensilForkStrong, "_7d826f8c"),
    CALL_NAME(BulletUtensilForkConstructCall, "_e3aa5702"),
    CALL_NAME(WeaponUtensilPokerFireCall, "_80fe2205"),
    CLASS_NAME(WeaponLaserCannon, "_d14f0981"),
    CLASS_NAME(BulletLaserCannon, "_7de758ff"),
    CLASS_NAME(BulletLaserCannon1, "_3ad27911"),
    CLASS_NAME(BulletLaserCannon2, "_3ad27912"),
    CLASS_NAME(BulletLaserCannon3, "_3ad27913"),
    CALL_NAME(BulletLaserCannonConstructCall, "_e1d7b2a7"),
    CALL_NAME(BulletLaserCannonSetImpactCall, "_5a35049a"),
    CALL_NAME(WeaponLaserCannonSetPowerLevelCall, "_9e538eb5"),
    CALL_NAME(WeaponLaserCannonFireCall, "_a46992ca"),
    CLASS_NAME(WeaponBeam, "_38dfc6c1"),
    CLASS_NAME(BulletAttached, "_433c85c5"),
    CLASS_NAME(BulletBeam, "_f1eb74ff"),
    CALL_NAME(WeaponBeamBeamsOnCall, "_be0d5dd5"),
    CALL_NAME(WeaponBeamBeamsOffCall, "_9a8ad3cd"),
    CALL_NAME(BulletBeamConstructCall, "_16933d27"),
    CALL_NAME(BulletBeamSetLockedTargetCall, "_8e2a2667"),
    CALL_NAME(BulletBeamSetFiringCall, "_87e6056d"),
    CALL_NAME(BulletBeamImpactCall, "_8c0d17b0"),
    CLASS_NAME(WeaponLightningFrier, "_5a7f79ce"),
    CLASS_NAME(BulletLightning, "_318f584c"),
    CALL_NAME(WeaponLightningFrierSetPowerLevelCall, "_a4a7d3c2"),
    CLASS_NAME(WeaponPlasmaRifle, "_05424628"),
    CLASS_NAME(BulletPlasma, "_44e48566"),
    CALL_NAME(WeaponPlasmaRifleSetPowerLevelCall, "_0932001c"),
    CLASS_NAME(BulletTaperBeam, "_7e781044"),
    CLASS_NAME(BulletTaperBeamGreen, "_3fe5e4d5"),
    CLASS_NAME(BulletTaperBeamRed, "_9464c3ff"),
    CLASS_NAME(BulletTaperBeamYolk, "_21014683"),
    CALL_NAME(BulletTaperBeamConstructCall, "_0df6042c"),
    CLASS_NAME(ShipAttachment, "_91fd4ac6"),
    CLASS_NAME(InvincibilityRing, "_d42693c2"),
    CALL_NAME(ShipAttachmentConstructCall, "_28128eae"),
    CALL_NAME(InvincibilityRingConstructCall, "_e9857d2a"),
    CLASS_NAME(EnergyOrbiter, "_099659b3"),
    CLASS_NAME(FryingPanOrbiter, "_83c84a5e"),
    CALL_NAME(EnergyOrbiterConstructCall, "_0b3057db"),
    CALL_NAME(FryingPanOrbiterConstructCall, "_e5f3ec46"),
    CALL_NAME(EnergyOrbiterSetAngleCall, "_be983a33"),
    CALL_NAME(FryingPanOrbiterSetAngleCall, "_90b79fbe"),
    CALL_NAME(EnergyOrbiterCollideCall, "_a293f43e"),
    CALL_NAME(FryingPanOrbiterCollideCall, "_3c8e4f69"),
    CLASS_NAME(SuperWeapon, "_5c0828d9"),
    CLASS_NAME(SuperWeaponMissile, "_7596b9be"),
    CALL_NAME(SuperWeaponConstructCall, "_6f799b01"),
    CALL_NAME(SuperWeaponFireCall, "_e7f40922"),
    CALL_NAME(SuperWeaponMissileFireCall, "_7a7998a7"),
    CLASS_NAME(SuperMissile, "_e5e2cbc5"),
    CLASS_NAME(SuperMine, "_5fbd79f8"),
    CALL_NAME(SuperMissileConstructCall, "_c4fd316d"),
    CALL_NAME(SuperMineConstructCall, "_083e15e0"),
    CALL_NAME(SuperMissileExplodeCall, "_12edc919"),
    CALL_NAME(SuperMineExplodeCall, "_07b4f4cc"),
    CLASS_NAME(ContextOverlay, "_7ecaa5e7"),
    CLASS_NAME(OverlayStack, "_02613118"),
    CALL_NAME(OverlayStackSetTypeCall, "_e78c9a80"),
    CLASS_NAME(ContextHud, "_eabb58a6"),
    CLASS_NAME(ContextBackground, "_1cef93a5"),
    CALL_NAME(ContextBackgroundSetVelocityCall, "_b364b2e3"),
    CLASS_NAME(OverlayPauseMenu, "_058a88f5"),
};

#undef CLASS_NAME
#undef CALL_NAME

// Collects every registry entry with the given name instead of stopping at the first, so the
// caller can tell a missing name (empty result) from a duplicated one (two or more). The pointers
// refer to the registry's own entries, not to copies, which is what lets the test compare them by
// address with a class descriptor.
std::vector<const RuntimeClass*> registeredAs(const std::string& name) {
    std::vector<const RuntimeClass*> found;
    // The registry is an intrusive singly linked list: each descriptor carries the pointer to the
    // next one, and null ends the walk. With an empty list the loop body does not run and the
    // result is empty.
    for (const RuntimeClass* c = RuntimeClassManager::getInstance()->head; c; c = c->next) {
        // The comparison is of contents, since the left side is a std::string, and it is case
        // sensitive. The table's lower-case digits must therefore match the registered spelling
        // exactly.
        if (name == c->name.c_str()) found.push_back(c);
    }
    return found;
}

// The call class that the registry creates under a name, as the source
// names it.
std::string createdCallName(const RuntimeClass& registered) {
    // The cast is unchecked, so the entry passed in must describe a class derived from RPC. The
    // caller tests isKindOf on the same entry before it calls this function. The unique_ptr owns
    // the new call and deletes it on each return path, so the instance lives only long enough to
    // have its type read.
    std::unique_ptr<RPC> call(static_cast<RPC*>(registered.create()));
    // A null result from create() becomes a text that cannot be a C++ class name. The caller's
    // comparison then fails with a readable message, and the dereference below is not reached.
    if (!call) return "(no factory)";
    // Applied to a reference to a polymorphic class, typeid gives the type of the object itself.
    // The name read here is therefore that of the concrete call class and not plain RPC.
    const RPC& made = *call;
    // The string belongs to the type information and has static lifetime, so it is neither freed
    // nor affected when the call object is destroyed.
    const char* mangled = typeid(made).name();
    // Set by the demangler: zero means success, and a negative value means that the name could not
    // be converted.
    int status = 0;
    // Given a null buffer, __cxa_demangle allocates the result with malloc, so it has to be
    // released with std::free and not with delete. When it fails it returns null, and a unique_ptr
    // holding null does not call its deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // The status is tested before the pointer is used, because building a std::string from null is
    // undefined. On failure the mangled name is kept, so a mismatch still prints something that
    // identifies the type.
    std::string name = status == 0 ? demangled.get() : mangled;
    // The spelling the demangler gives to an unnamed namespace. The table holds bare class names,
    // so this prefix has to go before the two can be equal.
    const std::string local = "(anonymous namespace)::";
    // Only a leading prefix is removed: "(anonymous namespace)::BugleHitCall" becomes
    // "BugleHitCall", while a name without the prefix is left as it is. A name shorter than the
    // prefix is handled too, since compare() limits the range to the characters present and then
    // reports a difference. A named namespace would stay in the result and make the comparison
    // fail, because the table's owners are unqualified.
    if (name.compare(0, local.size(), local) == 0) name.erase(0, local.size());
    return name;
}

// The check runs from the table to the registry only. A registered class that has no row here is
// not reported, so a newly registered name is covered only once a row is added for it. The order
// of the rows does not matter, as each one is looked up by its own walk through the whole list.
TEST(RegisteredNamesTest, EveryGivenNameIsRegisteredForItsClassOrCall) {
    for (const GivenName& given : kGivenNames) {
        // Adds the row to any failure raised in this pass of the loop, for example "Bugle as
        // _04ec3e0f". Without it, a failed check would not say which of the many rows it came
        // from.
        SCOPED_TRACE(std::string(given.owner) + " as " + given.name);
        const std::vector<const RuntimeClass*> found = registeredAs(given.name);
        // Exactly one entry is required. With none, front() below would be undefined behaviour,
        // and with several it would be arbitrary which one got checked. ADD_FAILURE does not end
        // the test, so after continue the remaining rows are still examined and one run lists
        // every bad name.
        if (found.size() != 1) {
            ADD_FAILURE() << found.size() << " classes registered under the name";
            continue;
        }
        const RuntimeClass& registered = *found.front();
        // Skips the underscore and reads the rest in base 16, so "_00329c6b" gives 0x00329c6b,
        // which is 3316843. Eight hexadecimal digits fit in 32 bits, so the value cannot overflow
        // an unsigned long. A name and a hash that disagree fail here even when the name itself
        // was found.
        EXPECT_EQ(std::strtoul(given.name + 1, nullptr, 16), registered.hash);
        if (given.classInfo) {
            // Compares addresses, not names. The lookup has already shown that the name exists,
            // and this shows that it belongs to this very class and was not given to another one.
            EXPECT_EQ(given.classInfo, &registered);
        } else {
            // Confirms that the entry is a remote call at all, which the cast inside
            // createdCallName depends on.
            EXPECT_TRUE(registered.isKindOf(&RPC::classInfo));
            // One side is a C string and the other a std::string, so the comparison is by
            // contents. This catches two calls whose names were swapped: both names would still be
            // found, with matching hashes, but each would create the other's class.
            EXPECT_EQ(given.owner, createdCallName(registered));
        }
    }
}

}  // namespace
