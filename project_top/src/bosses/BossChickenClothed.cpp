/*
 * Turns the plain boss into a sequence of stages, each with its own health and one piece of
 * clothing fewer. When the health runs out, local_die asks for the next stage instead of dying,
 * and local_setStage refills the health, throws the lost piece and dresses the boss again. The
 * stage number alone decides what is worn, so replicating it is enough to rebuild the look. The
 * order of the pieces is written down in kDebrisSkins, wearerOf and updateClothes, which must
 * agree.
 */
#include "bosses/BossChickenClothed.h"

#include <algorithm>

#include "audio/Sound.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "effects/EffectDebris.h"
#include "enemies/Egg.h"
#include "files/Resources.h"
#include "gfx/Colours.h"
#include "gfx/Skin.h"
#include "gfx/Texture.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "particles/Smoke.h"
#include "world/PlayField.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(BossChickenClothed, 0xc17a1ac9u, BossChicken, Creation::NONE);

using ClothingStageArg = CallArg::Index<BossChickenClothed::MAX_STAGE + 1>;

JEX_DECLARE_REMOTE_CALL(BossChickenClothedConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BossChickenClothed::local_construct);
JEX_REGISTER_REMOTE_CALL(BossChickenClothedConstructCall, 0x63b6b8f1u);
// The stage argument has 12 possible values, 0 to 11, and the same type serializes the stage in
// the state.
JEX_DECLARE_REMOTE_CALL(BossChickenClothedSetStageCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BossChickenClothed::local_setStage, ClothingStageArg);
JEX_REGISTER_REMOTE_CALL(BossChickenClothedSetStageCall, 0x054b4bc3u);
// Registered so that every peer's registry holds them; deaths and attacks
// arrive through the enemy's own calls.
JEX_DECLARE_REMOTE_CALL(BossChickenClothedDieCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Enemy::local_die, CallArg::Object<GameObject>);
JEX_REGISTER_REMOTE_CALL(BossChickenClothedDieCall, 0xb72a228fu);
JEX_DECLARE_REMOTE_CALL(BossChickenClothedAttackCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Enemy::local_attackFrom, CallArg::Vector2Half, CallArg::Int);
JEX_REGISTER_REMOTE_CALL(BossChickenClothedAttackCall, 0xdda994e4u);

namespace {

constexpr int kEggsPerBurst = 10;

// The skin each lost piece flies away as, by the stage reached (1 to 11).
const char* const kDebrisSkins[BossChickenClothed::MAX_STAGE] = {
    "bossClothesGloves_0:1",    "bossClothesGloves_0:1",    "bossClothesScarf_0:0",
    "bossClothesBoots_0:0",     "bossClothesBoots_0:0",     "bossClothesCap_0:0",
    "bossClothesPants_0:0",     "bossClothesCoat_0:0",      "bossClothesShirt_0:0",
    "bossClothesUnderwear_0:0", "bossClothesUndershirt_0:0"};

}  // namespace

BossChickenClothed::BossChickenClothed() {
    _weakMask = DAMAGE_LIGHTNING | DAMAGE_FORK;
    _resistMask = DAMAGE_SHOT;
    setDrop(DROP_ATOM, 1.0f, 1);
    setDrop(DROP_FOOD8, 1.0f, 1);
    setDrop(DROP_FOOD7, 1.0f, 1);
    setDrop(DROP_FOOD6, 1.0f, 1);
    setDrop(DROP_FOODSMALL, 1.0f, 5);
    setDrop(DROP_FOOD0, 1.0f, 10);
    _headTexture = findResource<Texture>("chickenBossHead");
    // The base constructor took its head skin from another texture, so the sprite is pointed at
    // this one's first frame; later frames are picked from _headTexture as well.
    if (!_headTexture->skins.empty()) _headSprite.skin = _headTexture->skins.front().get();
    _headSprite.updateVisuals();
    _bodySprite.skin = findResource<Skin>("bossClothesNaked:0");
    _bodySprite.updateVisuals();
    const std::pair<Renderable*, const char*> clothes[] = {
        {&_scarfSprite, "bossClothesScarf:0"},
        {&_capSprite, "bossClothesCap:0"},
        {&_pantsSprite, "bossClothesPants:0"},
        {&_coatSprite, "bossClothesCoat:0"},
        {&_shirtSprite, "bossClothesShirt:0"},
        {&_underwearSprite, "bossClothesUnderwear:0"},
        {&_undershirtSprite, "bossClothesUndershirt:0"}};
    // Which of these are visible is not decided here but by updateClothes, once a stage is set or
    // replicated.
    for (const auto& [sprite, skinName] : clothes) {
        sprite->skin = findResource<Skin>(skinName);
        sprite->bSkipVisibility = true;
        sprite->updateVisuals();
    }
}

// The clothing goes from the undershirt to the scarf, then the plain boss.
BossChickenClothed::~BossChickenClothed() = default;

void BossChickenClothed::construct() {
    BossChickenClothedConstructCall(this).executeEverywhere();
}

void BossChickenClothed::setStage(int stage) {
    BossChickenClothedSetStageCall(this, stage).executeEverywhere();
}

void BossChickenClothed::local_construct() {
    BossChicken::local_construct(0.0f);
    // Stage 0 replaces the health that the plain boss's construct work set: the fight starts with
    // stageHealth(0), which is 1000.
    setStage(0);
}

void BossChickenClothed::local_setStage(int stage) {
    // The clamp also keeps the stage within kDebrisSkins, which throwPiece indexes with stage - 1.
    _bossStage = std::clamp(stage, 0, MAX_STAGE);
    // Each stage starts with more health than the last if the health per piece is positive: at 500
    // per piece, stage 3 starts with 3 * 500 + 1000 = 2500.
    setHealth(stageHealth(_bossStage));
    // Stage 0 is the fully dressed start, where nothing has been lost yet.
    if (_bossStage >= 1) throwPiece(_bossStage);
    updateClothes();
}

// The piece flies from where it was worn, before the clothes change.
void BossChickenClothed::throwPiece(int stage) {
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    // The sprite's own origin, carried through its world matrix, is the point where the piece was
    // worn; for a glove that is the root of the wing.
    const Vec3 p = Vec3().transform(wearerOf(stage).xform);
    JexBase* layer = playField()->topEffectLayer;
    layer->addLast(new EffectDebris(findResource<Skin>(kDebrisSkins[stage - 1]), p.x, p.y, p.z));
    layer->addLast(
        new Smoke(5, p.x, p.y, p.z, 10.0f, 50.0f, 0.0f, kTwoPi, 1.0, 2.0, 2.0f, 5.0f, kWhite));
    // Shifts the sound's last two arguments upwards as pieces go: about -0.2 and -0.15 at stage 1,
    // 0.25 and 0.3 at stage 11.
    const float q = 0.5f * std::clamp(float(stage) / float(MAX_STAGE), 0.0f, 1.0f);
    playSoundAt(findResource<Sound>("loseClothing"), position, q - 0.25f, q - 0.2f);
}

// Must name the sprite that updateClothes changes on reaching the same stage, or the debris would
// start from the wrong place. Stage 11 falls to the default.
Renderable& BossChickenClothed::wearerOf(int stage) {
    switch (stage) {
        case 1:
            return _wingSprites[1];
        case 2:
            return _wingSprites[0];
        case 3:
            return _scarfSprite;
        case 4:
            return _footSprites[1];
        case 5:
            return _footSprites[0];
        case 6:
            return _capSprite;
        case 7:
            return _pantsSprite;
        case 8:
            return _coatSprite;
        case 9:
            return _shirtSprite;
        case 10:
            return _underwearSprite;
        default:
            return _undershirtSprite;
    }
}

// Piece n is gone once the stage reaches n, written as s > n - 1. Calling this again for the same
// stage changes nothing, so replication can use it freely.
void BossChickenClothed::updateClothes() {
    const int s = _bossStage;
    setWingTexture(1, s > 0 ? "chickenBossWing:0" : "bossClothesGloves:0");
    setWingTexture(0, s > 1 ? "chickenBossWing:0" : "bossClothesGloves:0");
    _scarfSprite.bHidden = s > 2;
    setFootSkin(1, s > 3 ? "chickenBoss:1" : "bossClothesBoots:0");
    setFootSkin(0, s > 4 ? "chickenBoss:1" : "bossClothesBoots:0");
    _capSprite.bHidden = s > 5;
    _pantsSprite.bHidden = s > 6;
    _coatSprite.bHidden = s > 7;
    // An inner layer shows only after the one above it has gone, so the outer flags must be set
    // first. The shirt shows at stage 8 alone, and the underwear from 7 to 9.
    _shirtSprite.bHidden = !_coatSprite.bHidden || s > 8;
    _underwearSprite.bHidden = !_pantsSprite.bHidden || s > 9;
    // The coat is tested too, because the shirt also counts as hidden while the coat covers it.
    // The undershirt shows at stages 9 and 10.
    _undershirtSprite.bHidden = !_shirtSprite.bHidden || !_coatSprite.bHidden || s > 10;
}

void BossChickenClothed::draw() {
    BossChicken::draw();
    for (Renderable* sprite : {&_undershirtSprite, &_underwearSprite, &_shirtSprite, &_pantsSprite,
                               &_coatSprite, &_capSprite, &_scarfSprite}) {
        if (!sprite->bHidden) sprite->draw();
    }
}

void BossChickenClothed::serializeState(Packet& packet) {
    BossChicken::serializeState(packet);
    ClothingStageArg::serialize(packet, _bossStage);
}

void BossChickenClothed::netPostReplicate() {
    Enemy::netPostReplicate();
    // The packet carries the stage but no textures or hidden flags, so they are derived from it
    // here.
    updateClothes();
}

void BossChickenClothed::updateVisuals() {
    BossChicken::updateVisuals();
    // Hidden pieces get the matrix as well, so that they are in place when they appear. A new
    // piece belongs in this list, in draw and in the constructor.
    for (Renderable* sprite : {&_scarfSprite, &_capSprite, &_pantsSprite, &_coatSprite,
                               &_shirtSprite, &_underwearSprite, &_undershirtSprite}) {
        sprite->setParentMatrix(xform);
    }
}

void BossChickenClothed::local_die(GameObject* fromObject) {
    // While pieces remain, the base death is not reached, so the boss lives on. With a piece count
    // of 3, the first three depletions lead to stages 1 to 3 and the fourth kills. The count must
    // not exceed MAX_STAGE: the clamp would hold the stage at 11, and death would never come.
    if (_bossStage >= _pieceCount) {
        BossChicken::local_die(fromObject);
        return;
    }
    setStage(_bossStage + 1);
}

void BossChickenClothed::local_attack(float x, float y, float z, int attackType) {
    NetRole* role = JexNetwork::currentRole();
    JexBase* layer = playField()->enemyShotLayer;
    for (int i = 0; i < kEggsPerBurst; ++i) {
        auto* egg = ReplicatedSpawn::make<Egg>();
        // Speed and then heading are drawn for each egg, in separate statements, so that peers use
        // up the shared numbers in the same order.
        const float speed = _eggSpeedMin + role->netRandom.getF(_eggSpeedMax - _eggSpeedMin);
        const float heading = role->netRandom.getF(kTwoPi);
        egg->launch(x, y, z, heading, speed, false, true);
        ReplicatedSpawn::place(egg, layer);
    }
    playSoundAt(findResource<Sound>("eggDrop"), Vec3(x, y, z), -0.25f, 0.25f);
}
