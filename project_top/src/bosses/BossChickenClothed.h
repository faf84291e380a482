#pragma once

#include <cstdint>

#include "bosses/BossChicken.h"
#include "core/Packet.h"
#include "gfx/Renderable.h"

// The giant chicken boss fully dressed: gloves, boots, scarf, cap, pants and
// coat, and under them shirt, underwear and undershirt. Each time its health
// runs out it loses the next piece, which tumbles away in a puff of smoke,
// and its health is refilled higher than before; once it has lost as many
// pieces as its variant allows, the next depletion kills it. It throws bursts
// of ten big eggs in random directions. Motion, pose, hit reaction and death
// are the plain boss's.
class BossChickenClothed : public BossChicken {
    JEX_DECLARE_CLASS()

public:
    // The last stage there is: every piece lost.
    static constexpr int MAX_STAGE = 11;

    // Masks, drops, the naked body, the head frames of "chickenBossHead"
    // and the clothing sprites.
    BossChickenClothed();
    ~BossChickenClothed() override;

    // The plain boss, then the clothing from the innermost layer out.
    void draw() override;
    // The plain boss's state, then the stage. A stage outside 0 to 11 fails
    // the packet.
    void serializeState(Packet& packet) override;
    // Dresses the boss for its stage, without debris or sound, so that a
    // late joiner sees what it wears.
    void netPostReplicate() override;
    void updateVisuals() override;
    // The next stage, or the plain boss's death at the last one.
    void local_die(GameObject* fromObject) override;
    // Ten big eggs from the attack position in random directions.
    void local_attack(float x, float y, float z, int attackType) override;

    // Replicated operations: each runs here and on every peer.
    void construct();
    void setStage(int stage);

    void local_construct();
    // The stage, its health and its clothing; on clients the debris of the
    // piece lost, smoke and a sound.
    void local_setStage(int stage);
    // Wings, feet and clothing sprites as the stage says; a stage above 10
    // is fully undressed.
    void updateClothes();

    // The health a stage starts with.
    int32_t stageHealth(int stage) const { return stage * _healthPerPiece + 1000; }

    int32_t _pieceCount = 0;
    int32_t _healthPerPiece = 0;
    int32_t _bossStage = 0;
    Renderable _scarfSprite;
    Renderable _capSprite;
    Renderable _pantsSprite;
    Renderable _coatSprite;
    Renderable _shirtSprite;
    Renderable _underwearSprite;
    Renderable _undershirtSprite;

private:
    // The sprite that wore the piece lost on reaching the stage (1 to 11).
    Renderable& wearerOf(int stage);
    void throwPiece(int stage);
};
