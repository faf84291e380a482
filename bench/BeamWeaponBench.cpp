#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "audio/Sound.h"
#include "core/Jex.h"
#include "core/RuntimeClassManager.h"
#include "game/GameController.h"
#include "game/GameObject.h"
#include "game/MyRootObject.h"
#include "game/PlayerInfo.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "players/Weapon.h"
#include "support/EffectTextures.h"
#include "support/HudResources.h"

namespace {

constexpr int kWeapons = 4;
constexpr int kEnemyCircles = 50;

struct EngineSlot {
    EngineSlot() { JEX = &engine; }
    Jex engine;
};

// A server with four level-20 Lightning Friers (three beams each) of four
// players without ships, so their beams start at their offsets, and 50
// enemy circles in a column above them, inside every beam's cone: every
// pulse walks the list and strikes the nearest circle.
class BeamField {
public:
    BeamField() {
        JEX = &_slot.engine;
        _slot.engine._network = &_network;
        _textures = std::make_unique<EffectTextures>();
        _hud = std::make_unique<HudResources>(*_textures);
        for (const char* name : {"lightningMiss", "lightningHit"}) {
            _sounds.push_back(
                std::make_unique<Sound>((std::string(name) + ".ogg").c_str(), false, 1));
            _textures->resources.addResource(name, _sounds.back().get());
        }
        RuntimeClassManager::getInstance()->buildIndex();
        role = std::make_unique<NetRole>(true);
        THEROLE = role.get();
        auto* root = new MyRootObject;
        role->registerObject(root, 1);
        controller = new GameController;
        role->registerObject(controller, 0);
        controller->construct();
        root->addChild(controller);
        root->gameController = controller;
        role->bExecutesOnServer = true;
        role->bExecutesOnClient = true;
        for (int i = 0; i < kEnemyCircles; ++i) {
            auto* enemy = new GameObject;
            role->registerObject(enemy, 0);
            const Vec3 at(float(i % 5) * 8.0f - 16.0f, float(i / 5) * 20.0f + 80.0f, 0.0f);
            enemy->set(nullptr, &at, nullptr, nullptr);
            controller->waveLayer->netAddChild(enemy);
            enemy->addHitCircle(0.0f, 0.0f, 16.0f);
            enemy->registerHitCircles(&controller->enemyCircles);
        }
        for (int i = 0; i < kWeapons; ++i) {
            auto* player = new PlayerInfo;
            role->registerObject(player, 0);
            root->addChild(player);
            Weapon* weapon = Weapon::createByType(Weapon::LIGHTNING_FRIER);
            role->registerObject(weapon, 0);
            weapon->setOwner(player);
            weapon->setPowerLevel(20);
            weapons.push_back(weapon);
        }
        role->bExecutesOnServer = false;
        role->bExecutesOnClient = false;
        role->clearCommands();
    }
    ~BeamField() {
        for (Weapon* weapon : weapons) weapon->release();
        THEROLE = nullptr;
        role.reset();
        _hud.reset();
        _textures.reset();
        _sounds.clear();
        _slot.engine._network = nullptr;
    }

private:
    EngineSlot _slot;
    JexNetwork _network;
    std::unique_ptr<EffectTextures> _textures;
    std::unique_ptr<HudResources> _hud;
    std::vector<std::unique_ptr<Sound>> _sounds;

public:
    std::unique_ptr<NetRole> role;
    GameController* controller = nullptr;
    std::vector<Weapon*> weapons;
};

// One shot of every weapon on the server: each beam pulses, locks and
// strikes, and the calls are queued for the clients.
void BM_FourTopLevelBeamWeaponsOnFiftyEnemies(benchmark::State& state) {
    BeamField field;
    THEROLE = field.role.get();
    const long before = allocationCount();
    for (auto _ : state) {
        for (Weapon* weapon : field.weapons) weapon->shoot();
        field.role->clearCommands();
    }
    const long allocations = allocationCount() - before;
    state.counters["allocs/frame"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kWeapons * 3 * kEnemyCircles);
    THEROLE = nullptr;
}
BENCHMARK(BM_FourTopLevelBeamWeaponsOnFiftyEnemies);

}  // namespace
