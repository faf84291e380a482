#pragma once

#include <cstdint>

#include "core/Packet.h"
#include "core/RemoteCall.h"
#include "enemies/EnemyGroup.h"

// The yolk star, the campaign's last boss: a giant star whose lower surface
// hangs across the top of the view, with four ray guns sliding beneath it.
// It lives through five stages; each spent stage cracks it, refills its
// health and releases chickens, gifts and atoms. The fifth breaks it for
// good: atoms, the yolk egg, its points and coins, and explosions.
class BossYolkStar : public EnemyGroup {
    JEX_DECLARE_CLASS()

public:
    static constexpr int STAGES = 5;
    // A stage from a peer: one outside the table fails the message.
    using StageArg = CallArg::Index<STAGES>;
    static constexpr int STAGE_HEALTH = 80000;
    static constexpr int RAYGUNS = 4;
    // Seconds of the glide down into place.
    static constexpr float ENTRY_SECONDS = 10.0f;

    // Points, coins, statistics, the group's finish rule and the skin.
    BossYolkStar();

    // The enemy's state, then the stage; a stage out of range fails the packet.
    void serializeState(Packet& packet) override;
    void local_hit(float x, float y, float z, bool bLethal) override;
    // A spent stage before the last starts the next; the last one kills.
    void local_die(GameObject* fromObject) override;

    // Replicated operations: each runs here and on every peer.
    void construct();
    void setStage(int stage);
    void local_construct();
    void local_setStage(int stage);

    // The stretch of ray gun i (0 to 3) for a view width: [a, b) x width / 2.
    static void raygunStretch(int i, float width, float& xMin, float& xMax);
    // Chickens released on entering a stage, and how many at a time.
    static int chickensForStage(int stage) { return 2 * stage; }
    static int chickenBatchForStage(int stage) { return stage; }

    int32_t _bossStage = 0;
    double _lastCrackTime = 0.0;

private:
    void addRayguns();
    void releaseChickens(int count, int batchSize);
    void throwGift();
    void throwAtom();
    void breakApart();
    void explode();
};
